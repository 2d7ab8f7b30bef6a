/*
 * Turns media files into the values the two tag editors first show, checks the single-file form,
 * and turns forms back into the values and field mask that are saved. The genre appears in a form
 * only if the lookup list holds it, and a form without one saves 255. Both functions that read
 * files work only on what they are given and keep no state.
 */
#include "shell/library/tageditform.h"

#include "items/ploxamediafile.h"
#include "storage/lookuplist.h"

#include <QFileInfo>

namespace {
// Gives the id back only when the lookup list has an entry with that id, so an unknown genre shows
// as no choice.
std::optional<int> GenreInList(int id, const TLookupList& genres)
{
    for (const TLookupEntry& entry : genres.Entries())
        if (entry.Id == id)
            return id;
    return std::nullopt;
}

// Reads the field named by the member pointer and returns the first non-empty value in list order.
// When none is filled, including an empty list, it returns a static empty string so the returned
// reference stays valid.
const QString& FirstFilled(const QList<TPloxaMediaFile*>& files, QString TPloxaMediaFile::*field)
{
    static const QString none;
    for (const TPloxaMediaFile* file : files)
        if (!(file->*field).isEmpty())
            return file->*field;
    return none;
}
} // namespace

TSingleTagForm SingleTagFormOf(const TPloxaMediaFile& file, const TLookupList& genres)
{
    TSingleTagForm form;
    // A file named "/music/song.live.mp3" with an empty name shows "song.live".
    form.Title = file.Name.isEmpty() ? QFileInfo(file.FileName).completeBaseName() : file.Name;
    form.Artist = file.Artist;
    form.Album = file.Album;
    form.Year = file.Year;
    form.Comment = file.Comment;
    form.Genre = GenreInList(file.Genre, genres);
    return form;
}

// The title must be filled, and an album needs an artist: album "X" with an empty artist is
// refused, while an artist alone is accepted.
QString CheckSingleTagForm(const TSingleTagForm& form)
{
    if (form.Title.isEmpty())
        return QStringLiteral("Please fill title");
    if (!form.Album.isEmpty() && form.Artist.isEmpty())
        return QStringLiteral("If you filled album you must fill artist too");
    return QString();
}

TTagEditValues SingleTagValues(const TSingleTagForm& form)
{
    TTagEditValues values;
    values.Title = form.Title;
    values.Artist = form.Artist;
    values.Album = form.Album;
    values.Year = form.Year;
    values.Comment = form.Comment;
    // The title is part of the saved values here, unlike in ManyTagValues.
    values.Genre = form.Genre.value_or(255);
    return values;
}

// With no files every value is empty and no field is chosen.
TManyTagForm ManyTagFormOf(const QList<TPloxaMediaFile*>& files, const TLookupList& genres)
{
    TManyTagForm form;
    form.Artist = FirstFilled(files, &TPloxaMediaFile::Artist);
    form.Album = FirstFilled(files, &TPloxaMediaFile::Album);
    form.Year = FirstFilled(files, &TPloxaMediaFile::Year);
    form.Comment = FirstFilled(files, &TPloxaMediaFile::Comment);
    for (const TPloxaMediaFile* file : files)
        if ((form.Genre = GenreInList(file->Genre, genres)))
            break;
    form.UseArtist = !form.Artist.isEmpty();
    form.UseAlbum = !form.Album.isEmpty();
    form.UseYear = !form.Year.isEmpty();
    form.UseComment = !form.Comment.isEmpty();
    form.UseGenre = form.Genre.has_value();
    return form;
}

// UseAlbum counts only inside UseArtist: with UseAlbum set and UseArtist clear, the album is not
// saved. For example, UseArtist and UseGenre give Artist | Genre.
int ManyTagFields(const TManyTagForm& form)
{
    int fields = 0;
    if (form.UseArtist) {
        fields |= TagField::Artist;
        if (form.UseAlbum)
            fields |= TagField::Album;
    }
    if (form.UseYear)
        fields |= TagField::Year;
    if (form.UseComment)
        fields |= TagField::Comment;
    if (form.UseGenre)
        fields |= TagField::Genre;
    return fields;
}

// The title is not set and keeps its default, because the editor for many files does not edit it.
TTagEditValues ManyTagValues(const TManyTagForm& form)
{
    TTagEditValues values;
    values.Artist = form.Artist;
    values.Album = form.Album;
    values.Year = form.Year;
    values.Comment = form.Comment;
    values.Genre = form.Genre.value_or(255);
    return values;
}
