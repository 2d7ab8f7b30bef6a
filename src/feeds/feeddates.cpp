#include "feeds/feeddates.h"

#include "feeds/rfc822datetime.h"
#include "util/daynumber.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <ctime>

namespace {
// Dates are read for every item of every refresh: the words are views into the text, so a
// date costs no allocation.
using TWords = QVarLengthArray<QStringView, 16>;

int MonthOf(QStringView word)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() < 3)
        return 0;
    // ASCII letters only: a month name in another script is no month here anyway.
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    };
    const char16_t a = lower(word[0]), b = lower(word[1]), c = lower(word[2]);
    for (int i = 0; i < 12; ++i)
        if (a == char16_t(months[i][0]) && b == char16_t(months[i][1]) && c == char16_t(months[i][2]))
            return i + 1;
    return 0;
}

bool IsDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The value of a short run of ASCII digits (IsDigits holds); cheaper than QString's parser,
// which every date calls half a dozen times.
int DigitsValue(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The parts between the separators, empty ones kept.
TWords SplitAt(QStringView text, QChar separator)
{
    TWords parts;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == separator) {
            parts.append(text.mid(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

std::optional<QTime> TimeOf(QStringView token)
{
    const TWords parts = SplitAt(token, QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QStringView part = parts[i];
        // Seconds sometimes carry a fraction ("05.123"); the whole seconds are enough.
        if (i == 2) {
            const qsizetype dot = part.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                part = part.left(dot);
        }
        if (!IsDigits(part) || part.size() > 2)
            return std::nullopt;
        values[i] = DigitsValue(part);
    }
    const QTime time(values[0], values[1], values[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<int> OffsetOf(QStringView token)
{
    const QStringView digits = token.mid(1);
    if (!IsDigits(digits) || digits.size() > 4)
        return std::nullopt;
    const int hours = digits.size() <= 2 ? DigitsValue(digits) : DigitsValue(digits.left(digits.size() - 2));
    const int minutes = digits.size() <= 2 ? 0 : DigitsValue(digits.right(2));
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return token.startsWith(QLatin1Char('-')) ? -seconds : seconds;
}

// Decimal text to integer, 0 for anything that is not one.
int NumberOrZero(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (IsDigits(trimmed) && trimmed.size() <= 9)
        return DigitsValue(trimmed);
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : 0;
}
bool IsAsciiSpaceOrComma(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == ',' || (u >= '\t' && u <= '\r');
}

// The text split at runs of ASCII white space and commas, without empty parts.
TWords SplitOnBlanksAndCommas(QStringView text)
{
    TWords parts;
    qsizetype start = -1;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool separator = at == text.size() || IsAsciiSpaceOrComma(text[at]);
        if (separator && start >= 0) {
            parts.append(text.mid(start, at - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = at;
        }
    }
    return parts;
}

// The day number of a moment's local wall-clock time, as DayNumberFromDateTime gives it. Qt
// converts through localtime_r as well, but first has the C library re-read the system's zone
// (a stat of /etc/localtime) on every call: most of what a feed date cost. Here the zone is
// re-read at most once a second per thread. Moments outside the plain 32-bit time_t range,
// where Qt applies rules of its own, still go through Qt.
double LocalDayNumber(const QDateTime& moment)
{
    constexpr qint64 LastSecond = 2145916799; // 2037-12-31 23:59:59 UTC
    const qint64 msecs = moment.toMSecsSinceEpoch();
    if (msecs < 0 || msecs / 1000 > LastSecond)
        return DayNumberFromDateTime(moment);
    thread_local qint64 zoneReadAt = -1;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != zoneReadAt) {
        tzset();
        zoneReadAt = now;
    }
    const time_t seconds = time_t(msecs / 1000);
    tm local = {};
    if (localtime_r(&seconds, &local) == nullptr)
        return DayNumberFromDateTime(moment);
    return DayNumberFromLocal(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                              QTime(local.tm_hour, local.tm_min, local.tm_sec, int(msecs % 1000)));
}

// The text ends in a blank, a sign and at least two ASCII digits (" +0300").
bool EndsWithNumericZone(const QString& text)
{
    qsizetype at = text.size();
    while (at > 0 && text.at(at - 1) >= QLatin1Char('0') && text.at(at - 1) <= QLatin1Char('9'))
        --at;
    return text.size() - at >= 2 && at >= 2 &&
           (text.at(at - 1) == QLatin1Char('+') || text.at(at - 1) == QLatin1Char('-')) &&
           text.at(at - 2) == QLatin1Char(' ');
}
} // namespace

std::optional<TInternetDate> ParseInternetDate(const QString& text)
{
    TWords tokens;
    for (QStringView token : SplitOnBlanksAndCommas(text)) {
        // "10-Jun-2003" style dates split into their parts; a leading sign stays an offset.
        const TWords dashed = SplitAt(token, QLatin1Char('-'));
        if (dashed.size() > 1 && !token.startsWith(QLatin1Char('-')) && MonthOf(dashed[1]) > 0) {
            for (QStringView part : dashed)
                if (!part.isEmpty())
                    tokens.append(part);
        } else {
            tokens.append(token);
        }
    }

    int month = 0;
    TWords numbers;
    std::optional<QTime> time;
    TInternetDate result;
    for (QStringView token : tokens) {
        if (token.contains(QLatin1Char(':'))) {
            if (time)
                return std::nullopt;
            time = TimeOf(token);
            if (!time)
                return std::nullopt;
        } else if (IsDigits(token)) {
            numbers.append(token);
        } else if ((token.startsWith(QLatin1Char('+')) || token.startsWith(QLatin1Char('-'))) && time) {
            result.OffsetSeconds = OffsetOf(token);
            if (!result.OffsetSeconds)
                return std::nullopt;
        } else if (month == 0 && MonthOf(token) > 0 && token.size() <= 9) {
            month = MonthOf(token);
        }
        // Anything else is a day name or a zone name; neither changes the clock time.
    }
    if (month == 0 || numbers.size() != 2)
        return std::nullopt;
    const QStringView dayText = numbers[0];
    const QStringView yearText = numbers[1];
    if (dayText.size() > 2 || yearText.size() > 4)
        return std::nullopt;
    int year = DigitsValue(yearText);
    if (yearText.size() <= 2)
        year += year < 50 ? 2000 : 1900;
    else if (yearText.size() == 3)
        year += 1900;
    result.Date = QDate(year, month, DigitsValue(dayText));
    result.Time = time.value_or(QTime(0, 0));
    if (!result.Date.isValid())
        return std::nullopt;
    return result;
}

void ReadRfc822Date(const QString& text, TRFC822DateTime& target)
{
    const QString trimmed = text.trimmed();
    const std::optional<TInternetDate> date = ParseInternetDate(trimmed);
    if (!date) {
        target.SetDateTime(NowDayNumber());
        return;
    }
    if (EndsWithNumericZone(trimmed) && date->OffsetSeconds) {
        const QDateTime moment(date->Date, date->Time, Qt::OffsetFromUTC, *date->OffsetSeconds);
        target.SetDateTime(LocalDayNumber(moment));
    } else {
        target.SetDateTime(DayNumberFromLocal(date->Date, date->Time));
    }
}

void ReadIso8601Date(const QString& text, TRFC822DateTime& target)
{
    QStringView rest = text;
    // Takes the text up to the delimiter; without the delimiter the whole rest.
    auto take = [&rest](QChar delimiter) {
        const qsizetype at = rest.indexOf(delimiter);
        QStringView part = rest;
        if (at < 0) {
            rest = {};
        } else {
            part = rest.left(at);
            rest = rest.mid(at + 1);
        }
        return NumberOrZero(part);
    };
    const int year = take(QLatin1Char('-'));
    const int month = take(QLatin1Char('-'));
    const int day = take(QLatin1Char('T'));
    const int hour = take(QLatin1Char(':'));
    const int minute = take(QLatin1Char(':'));
    const int second = NumberOrZero(rest.left(2));
    rest = rest.size() > 2 ? rest.mid(2) : QStringView();
    if (!rest.isEmpty())
        target.SetTimeZone(rest.toString());

    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (year < 1 || year > 9999 || !date.isValid() || !time.isValid())
        target.SetDateTime(NowDayNumber());
    else
        target.SetDateTime(DayNumberFromLocal(date, time));
}
