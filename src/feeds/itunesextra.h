#pragma once
// Podcast ("iTunes") extras of a channel and of an item.
#include "feeds/ownedlist.h"

#include <QString>

struct TiTunesCategory
{
    QString Category;
    QString SubCategory;
};

struct TiTunesOwner
{
    QString Name;
    QString EmailAddress;
};

struct TiTunesKeyword
{
    QString Value;
};

class TiTunesKeywords : public TOwnedList<TiTunesKeyword>
{
public:
    // Replaces the keywords: the text is trimmed and split at every single blank, so two
    // blanks in a row give an empty keyword. Only the first ITunesKeywordLimit are kept.
    void SetText(const QString& text);
    // The values joined with one blank.
    QString Text() const;
};

// Hour, Minute and Second with their text form.
class TiTunesDuration
{
public:
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // "1:5:07": hours and minutes unpadded, seconds with a leading 0 when below 10.
    QString Duration() const;
    // "h:m:s", each part a decimal integer; a missing or non-numeric part throws EConvertError
    // and leaves the values unchanged.
    void SetDuration(const QString& text);
};

// More keywords than this are dropped: a long run of blanks must not become millions of them.
constexpr int ITunesKeywordLimit = 1000;

// Summaries longer than this are cut; podcast directories show no more.
constexpr int ITunesSummaryLimit = 4000;

// Fields shared by the channel and item extras.
class TiTunesExtraBase
{
public:
    QString Author;
    QString Subtitle;
    bool Explict = false;
    bool Block = false;
    TiTunesCategory Category;
    TiTunesKeywords KeyWords;

    const QString& Summary() const { return FSummary; }
    // Keeps at most ITunesSummaryLimit characters.
    void SetSummary(const QString& value);

    // "yes" or "no".
    QString ExplictText() const;

private:
    QString FSummary;
};

class TiTunesChannelExtra : public TiTunesExtraBase
{
public:
    QString Image;
    TiTunesOwner Owner;
};

class TiTunesItemExtra : public TiTunesExtraBase
{
public:
    TiTunesDuration Duration;
};
