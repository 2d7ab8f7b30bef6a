#pragma once
// Day numbers: dates as the database stores them, days since 30 December 1899 with the time of
// day as the fraction. Feed dates are local wall-clock times in this form. Before the epoch the
// whole part counts days back and the fraction still adds the time of day, as the stored values
// have always been encoded.
#include <QDate>
#include <QDateTime>
#include <QTime>

double DayNumberFromLocal(const QDate& date, const QTime& time);

// The day number of a moment's local wall-clock time.
double DayNumberFromDateTime(const QDateTime& moment);

// The local date-time a day number stands for (invalid for NaN or out-of-range values).
QDateTime DateTimeFromDayNumber(double dayNumber);

double NowDayNumber();

// Whole days since the epoch and the rounded milliseconds of the time of day a number stands
// for (before the epoch the fraction counts away from zero).
void SplitDayNumber(double dayNumber, qint64& days, qint64& msecs);
