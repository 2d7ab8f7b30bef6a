/*
 * Turns day numbers counted from DayZero into a sortable "yyyy-MM-dd-hh-mm-ss" text and a
 * whole-second key.
 */
#include "items/itemdates.h"

#include "util/daynumber.h"

#include <cmath>

namespace {
const QDate DayZero(1899, 12, 30);
constexpr double FirstDayOfYear10000 = 2958466;
} // namespace

QString ItemDates::Key(double dayNumber)
{
    // Zero, negative and NaN values (which fail "> 0") and values at FirstDayOfYear10000 or beyond
    // give no key.
    if (!(dayNumber > 0) || dayNumber >= FirstDayOfYear10000)
        return {};
    qint64 days = 0;
    qint64 ms = 0;
    SplitDayNumber(dayNumber, days, ms);
    // Wall-clock texts straight from the numbers: no time zone may shift them.
    return DayZero.addDays(days).toString(QStringLiteral("yyyy-MM-dd-")) +
           QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("hh-mm-ss"));
}

qint64 ItemDates::KeySecond(double dayNumber)
{
    if (!(dayNumber > 0) || dayNumber >= FirstDayOfYear10000)
        return -1;
    qint64 days = 0;
    qint64 ms = 0;
    SplitDayNumber(dayNumber, days, ms);
    // Milliseconds are truncated to whole seconds.
    return days * 86400 + ms / 1000;
}
