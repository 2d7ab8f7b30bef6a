#pragma once
// The two date forms feeds use, read into a TRFC822DateTime.
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class TRFC822DateTime;

// pubDate and lastBuildDate. A numeric zone at the very end (" +0300") is converted to local
// time; any other text is taken as written, without zone conversion ("GMT" and "EST" included).
// Text that is no date gives the current local time. TimeZone is left alone.
void ReadRfc822Date(const QString& text, TRFC822DateTime& target);

// dc:date and Atom dates, read part by part: year-month-dayThour:minute:ss, the rest (if any)
// stored as TimeZone. Parts that are not numbers count 0; no zone conversion; an impossible
// date gives the current local time.
void ReadIso8601Date(const QString& text, TRFC822DateTime& target);

// A lenient Internet date: optional day name, day, month name, 2- or 4-digit year, h:m[:s],
// optional zone. offsetSeconds is set when the zone is numeric. Exposed for tests.
struct TInternetDate
{
    QDate Date;
    QTime Time;
    std::optional<int> OffsetSeconds;
};
std::optional<TInternetDate> ParseInternetDate(const QString& text);
