/*
 * Stores a feed date as a day number plus zone text, flags writes that change either value, and
 * formats both as RFC 822 text.
 */
#include "feeds/rfc822datetime.h"

#include "util/daynumber.h"

#include <QLocale>

TRFC822DateTime::TRFC822DateTime() : FDateTime(NowDayNumber()), FTimeZone(QStringLiteral("GMT"))
{
}

void TRFC822DateTime::SetDateTime(double value)
{
    // Exact comparison: writing the same value again leaves Changed as it was.
    if (value != FDateTime)
        FChanged = true;
    FDateTime = value;
}

void TRFC822DateTime::SetTimeZone(const QString& value)
{
    if (value != FTimeZone)
        FChanged = true;
    FTimeZone = value;
}

QString TRFC822DateTime::Text() const
{
    const QDateTime moment = DateTimeFromDayNumber(FDateTime);
    // QLocale::c() gives English day and month names whatever the user's locale.
    return QLocale::c().toString(moment, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + QLatin1Char(' ') +
           FTimeZone;
}
