#pragma once
// The values of the two tag editors (one file, several files): what they show first, their
// checks and the fields they save. Plain logic on the UI thread; the windows fill the forms.
#include "library/tagedit.h"

#include <QList>
#include <QString>

#include <optional>

class TLookupList;
class TPloxaMediaFile;

struct TSingleTagForm
{
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    std::optional<int> Genre; // none when the file's genre is not in the list
};

// The file's values; an empty title shows the file name without folder and extension.
TSingleTagForm SingleTagFormOf(const TPloxaMediaFile& file, const TLookupList& genres);
// The untranslated refusal of the form, or empty when it may be saved.
QString CheckSingleTagForm(const TSingleTagForm& form);
// All six fields; no genre chosen saves 255 (unclassified).
TTagEditValues SingleTagValues(const TSingleTagForm& form);

struct TManyTagForm
{
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    std::optional<int> Genre;
    bool UseArtist = false;
    bool UseAlbum = false;
    bool UseYear = false;
    bool UseComment = false;
    bool UseGenre = false;
};

// Each field shows the first value any of the files has (in list order) and is chosen when
// there is one; the genre the first that is in the list.
TManyTagForm ManyTagFormOf(const QList<TPloxaMediaFile*>& files, const TLookupList& genres);
// The fields to save: the album only together with the artist. 0 when none is chosen.
int ManyTagFields(const TManyTagForm& form);
TTagEditValues ManyTagValues(const TManyTagForm& form);
