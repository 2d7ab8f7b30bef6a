#pragma once
// A feed date: a local day number plus the zone text the feed gave. A new value holds the moment
// it was made, so a channel or item without a date reads as the time the document was parsed.
#include <QString>

class TRFC822DateTime
{
public:
    TRFC822DateTime();

    double DateTime() const { return FDateTime; }
    void SetDateTime(double value);

    const QString& TimeZone() const { return FTimeZone; }
    void SetTimeZone(const QString& value);

    // Set whenever either value was written with a different value.
    bool Changed() const { return FChanged; }

    // "ddd, dd mmm yyyy hh:nn:ss" with English names, a blank, then TimeZone.
    QString Text() const;

private:
    double FDateTime;
    QString FTimeZone;
    bool FChanged = false;
};
