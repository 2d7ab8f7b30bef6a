#pragma once
// The name filters of the two lists and the country and language filters of the station
// lists. Pure functions of the items' fields; the caller holds the lists' locks.
#include "shell/common/workmode.h"

#include <QString>
#include <QStringList>

class TPloxaCustomItem;

// A filter text prepared once per render: the blank-separated words, lower-cased.
// An empty text matches everything; a text of blanks only is not empty but holds no word,
// so it matches nothing.
class TTextFilter
{
public:
    TTextFilter() = default;
    explicit TTextFilter(const QString& filter);

    bool IsEmpty() const { return Empty; }
    // True when one of the words occurs in text, ignoring case; HTML is read as plain text.
    bool Matches(const QString& text) const;

private:
    bool Empty = true;
    QStringList Words;
};

// The one-shot form: MatchesFilter(text, filter).
bool MatchesFilter(const QString& text, const QString& filter);

// Category filter: a category passes when its name matches.
bool CategoryPassesFilter(const TPloxaCustomItem* category, const TTextFilter& filter);

struct TItemFilter
{
    EWorkMode Mode = EWorkMode::Radio;
    int CountryId = -1; // -1: none chosen
    int LanguageId = -1;
    TTextFilter Text;
};

// Country and language (stations in the Radio and Internet TV modes), then the text filter
// over the fields of the item's kind.
bool ItemPassesFilters(const TPloxaCustomItem* item, const TItemFilter& filter);
