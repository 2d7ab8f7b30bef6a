#include "util/daynumber.h"

#include <cmath>

namespace {
constexpr double MsecsPerDay = 86400000.0;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}
} // namespace

double DayNumberFromLocal(const QDate& date, const QTime& time)
{
    const double days = double(Epoch().daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / MsecsPerDay : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

double DayNumberFromDateTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return DayNumberFromLocal(local.date(), local.time());
}

QDateTime DateTimeFromDayNumber(double dayNumber)
{
    // Beyond year 9999 either way there is no calendar date to show.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3000000.0)
        return QDateTime();
    qint64 days = 0;
    qint64 msecs = 0;
    SplitDayNumber(dayNumber, days, msecs);
    return QDateTime(Epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::LocalTime);
}

void SplitDayNumber(double dayNumber, qint64& days, qint64& msecs)
{
    const double whole = std::trunc(dayNumber);
    msecs = qint64(std::llround(std::fabs(dayNumber - whole) * MsecsPerDay));
    days = qint64(whole);
    if (msecs >= qint64(MsecsPerDay)) {
        msecs -= qint64(MsecsPerDay);
        days += dayNumber >= 0 ? 1 : -1;
    }
}

double NowDayNumber()
{
    // Every new feed date starts as "now", thousands per parse; the conversion to local time
    // is the expensive part, so it is redone only when the clock moved on to another second.
    thread_local qint64 cachedSecond = -1;
    thread_local double cachedDayNumber = 0;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs / 1000;
    if (second != cachedSecond) {
        cachedSecond = second;
        cachedDayNumber = DayNumberFromDateTime(QDateTime::fromMSecsSinceEpoch(second * 1000));
    }
    return cachedDayNumber + double(msecs % 1000) / MsecsPerDay;
}
