/*
 * Turns the span between two local times into a phrase. RelativeTime measures the span in
 * wall-clock milliseconds and tests buckets from years down to seconds. It then returns either a
 * fixed phrase through Text or a pattern chosen by PluralPattern and filled by Filled. Both paths
 * go through Translate and TranslationLanguageCode, so the result depends on the installed
 * translator.
 */
#include "util/relativetime.h"

#include "util/translate.h"

#include <QLocale>
#include <algorithm>
#include <climits>

namespace {
constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;

// Wall-clock milliseconds, so a span across a daylight-saving change counts the hours the
// clock shows, as the calendar comparisons below do.
qint64 WallClockMs(const QDateTime& local)
{
    // Reading the local date and time as UTC drops the zone offset: from 01:00 to 04:00 across a
    // spring-forward night counts 3 hours, not 2.
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

QString Filled(ETimeUnit unit, qint64 n)
{
    // n is clamped to int only to choose the plural key; the text still shows the full 64-bit
    // value.
    const QString pattern = Translate(
        PluralPattern(unit, int(std::clamp<qint64>(n, INT_MIN, INT_MAX)), TranslationLanguageCode()));
    QString text = pattern;
    // Only the first "%d" is replaced; a translation without one is returned as it is.
    const qsizetype at = text.indexOf(QLatin1String("%d"));
    if (at >= 0)
        text.replace(at, 2, QString::number(n));
    return text;
}

QString Text(const char* text)
{
    return Translate(QString::fromLatin1(text));
}

bool InRange(qint64 n, qint64 low, qint64 high)
{
    return n >= low && n <= high;
}

// Steps forward from the moment's month of the year to now's, less one when now's day of
// the month has not reached the moment's.
int MonthSteps(const QDate& moment, const QDate& now)
{
    // Example: moment on the 20th of month 3, now on the 5th of month 5 gives (5 - 3 + 12) % 12 =
    // 2, less one because 5 < 20, so 1. The same month with an earlier day of the month gives 0 -
    // 1 = -1, which RelativeTime treats as a nonzero month count.
    int steps = (now.month() - moment.month() + 12) % 12;
    if (now.day() < moment.day())
        --steps;
    return steps;
}
} // namespace

QString PluralPattern(ETimeUnit unit, int n, const QString& languageCode)
{
    static const char* const plural[] = {UI_TEXT("%d years ago"), UI_TEXT("%d months ago"),
                                         UI_TEXT("%d days ago"), UI_TEXT("%d hours ago"),
                                         UI_TEXT("%d minutes ago")};
    static const char* const singular[] = {UI_TEXT("%d year ago"), UI_TEXT("%d month ago"),
                                           UI_TEXT("%d day ago"), UI_TEXT("%d hour ago"),
                                           UI_TEXT("%d minute ago")};
    static const char* const paucal[] = {UI_TEXT("%d years ago 1"), UI_TEXT("%d months ago 1"),
                                         UI_TEXT("%d days ago 1"), UI_TEXT("%d hours ago 1"),
                                         UI_TEXT("%d minutes ago 1")};
    const int index = static_cast<int>(unit);
    // Other languages always get the plural key, even for n = 1; RelativeTime shows a single unit
    // with its own fixed phrases instead.
    if (languageCode != QLatin1String("rus") && languageCode != QLatin1String("ukr"))
        return QString::fromLatin1(plural[index]);
    // Minutes follow the last digit up to 59: 21 takes the singular key, 23 the paucal, and 12 to
    // 14 or 25 the plural. Tens above 5 always give the plural.
    if (unit == ETimeUnit::Minutes) {
        const int tens = n / 10;
        const int ones = n % 10;
        if (InRange(tens, 0, 5) && n >= 1) {
            if (ones == 1 && n != 11)
                return QString::fromLatin1(singular[index]);
            if (InRange(ones, 2, 4) && !InRange(n, 12, 14))
                return QString::fromLatin1(paucal[index]);
        }
        return QString::fromLatin1(plural[index]);
    }
    // Other units look at n itself only: 1 is singular, 2 to 4 paucal, and anything else plural,
    // so 21 days takes the plural key.
    if (n == 1)
        return QString::fromLatin1(singular[index]);
    if (InRange(n, 2, 4))
        return QString::fromLatin1(paucal[index]);
    return QString::fromLatin1(plural[index]);
}

QString RelativeTime(const QDateTime& moment, const QDateTime& now)
{
    if (!moment.isValid() || !now.isValid())
        return {};
    const QDateTime then = moment.toLocalTime();
    const QDateTime current = now.toLocalTime();
    const qint64 signedMs = WallClockMs(current) - WallClockMs(then);
    if (signedMs < 0)
        return QLocale().toString(then, QStringLiteral("dddd, dd.MM.yyyy, hh:mm:ss"));

    const QDate thenDate = then.date();
    const QDate nowDate = current.date();
    const qint64 ms = signedMs;
    // years = whole part of span / 365.25, kept in integers: span * 4 / 1461.
    const qint64 years = ms / (1461 * DayMs / 4);
    // Month steps are computed only under a year; from a year on, months stays 0 and only the year
    // branches apply.
    const int months = years == 0 ? MonthSteps(thenDate, nowDate) : 0;
    const qint64 days = ms / DayMs;
    const qint64 hours = ms / HourMs;
    const qint64 minutes = ms / MinuteMs;

    if (years >= 2)
        return Filled(ETimeUnit::Years, years);
    // With a one-year span, "In past year" is chosen when now's calendar year directly follows the
    // moment's. A moment late in one year seen late in the year after next still spans under 730.5
    // days, and reads "1 year ago".
    if (years == 1)
        return nowDate.year() == thenDate.addYears(1).year() ? Text(UI_TEXT("In past year"))
                                                             : Text(UI_TEXT("1 year ago"));
    if (months == 6)
        return nowDate.year() == thenDate.year() ? Text(UI_TEXT("Half year ago"))
                                                 : Text(UI_TEXT("In past year"));
    if (months != 0) {
        // A moment on the 10th of one month seen on the 20th of the next has one step and the
        // months are adjacent, so it reads "In past month". One on the 20th seen on the 10th two
        // months later also has one step but skips a month, and falls through to "1 month ago".
        if (thenDate.addMonths(1).month() == nowDate.month())
            return Text(UI_TEXT("In past month"));
        if (nowDate.year() != thenDate.year())
            return Text(UI_TEXT("In past year"));
        if (months == 1)
            return Text(UI_TEXT("1 month ago"));
        return Filled(ETimeUnit::Months, months);
    }
    // Eight or more days with no month step reads "In this month" when both fall in the same
    // calendar month, else "In past month".
    if (days >= 8)
        return thenDate.month() == nowDate.month() ? Text(UI_TEXT("In this month"))
                                                   : Text(UI_TEXT("In past month"));
    // Only one day number is compared: a 30-hour span from 23:00 to 05:00 two days later has days
    // = 1 but skips a day, so it reads "1 day ago".
    if (days == 1)
        return thenDate.addDays(1).day() == nowDate.day() ? Text(UI_TEXT("Yesterday"))
                                                          : Text(UI_TEXT("1 day ago"));
    if (InRange(days, 2, 7))
        return thenDate.dayOfWeek() == Qt::Sunday ? Text(UI_TEXT("This weekend"))
                                                  : Filled(ETimeUnit::Days, days);
    // The span is under 24 hours here, so a different day number can only mean the previous day.
    if (hours >= 7)
        return thenDate.day() == nowDate.day() ? Text(UI_TEXT("Today")) : Text(UI_TEXT("Yesterday"));
    if (hours == 1)
        return Text(UI_TEXT("1 hour ago"));
    if (InRange(hours, 2, 6))
        return Filled(ETimeUnit::Hours, hours);
    // Every span of 30 to 59 minutes reads "Half an hour ago".
    if (minutes >= 30)
        return Text(UI_TEXT("Half an hour ago"));
    if (InRange(minutes, 6, 29))
        return Filled(ETimeUnit::Minutes, minutes);
    if (InRange(minutes, 1, 5))
        return Text(UI_TEXT("Couple minutes ago"));
    return Text(UI_TEXT("Couple seconds ago"));
}

QString RelativeTime(const QDateTime& moment)
{
    return RelativeTime(moment, QDateTime::currentDateTime());
}
