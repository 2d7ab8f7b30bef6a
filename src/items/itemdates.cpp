#include "items/itemdates.h"

#include <cmath>

namespace {
const QDate DayZero(1899, 12, 30);
constexpr qint64 MsPerDay = 86400000;
constexpr double FirstDayOfYear10000 = 2958466;

// Whole days and rounded milliseconds of the time of day, as the date texts show them.
void SplitDayNumber(double dayNumber, qint64& days, qint64& ms)
{
    const double whole = std::trunc(dayNumber);
    ms = std::llround(std::fabs(dayNumber - whole) * double(MsPerDay));
    days = qint64(whole);
    if (ms >= MsPerDay) {
        ms -= MsPerDay;
        days += dayNumber >= 0 ? 1 : -1;
    }
}
} // namespace

double ItemDates::DayNumberOf(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const double days = double(DayZero.daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // Before day zero the fraction counts away from zero, as the stored numbers do.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime ItemDates::DateTimeOf(double dayNumber)
{
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return {};
    qint64 days = 0;
    qint64 ms = 0;
    SplitDayNumber(dayNumber, days, ms);
    return QDateTime(DayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double ItemDates::Now()
{
    return DayNumberOf(QDateTime::currentDateTime());
}

QString ItemDates::Key(double dayNumber)
{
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
    return days * 86400 + ms / 1000;
}
