#pragma once
// Dates of the item rows are day numbers: days since 1899-12-30 in local time, the fraction
// being the time of day (before that day the fraction counts away from zero).
#include <QDateTime>
#include <QString>

// Conversions between day numbers and date-times live in util/daynumber.h.
namespace ItemDates {
// The day number as "yyyy-mm-dd-hh-nn-ss" (the sort key of feed articles); empty when the
// number is not positive or past the year 9999.
QString Key(double dayNumber);
// The same key as a count of whole seconds, ordered as the texts are; -1 for the empty key.
qint64 KeySecond(double dayNumber);
} // namespace ItemDates
