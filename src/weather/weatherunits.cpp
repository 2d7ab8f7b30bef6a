/*
 * Keeps the two unit choices as configuration integers and converts stored temperature and wind
 * texts for display. LoadWeatherUnits maps stored integers back to the enums, reading any
 * out-of-range value as NotChosen. ResolveWeatherUnits fills unset choices from a unit system and
 * writes them back, so the next load sees them. FormatTemperature and FormatWind take the number
 * out of a stored text, convert it through a base unit and round it with Nearest.
 */
#include "weather/weatherunits.h"

#include "storage/datamanager.h"
#include "util/translate.h"
#include "weather/weatheranswer.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString DegreesKey = QStringLiteral("degrees_system");
const QString WindKey = QStringLiteral("wind_speed");
constexpr double MetresPerMile = 1598;

// Ties go to the even neighbour (the default rounding mode); no "-0".
QString Nearest(double value)
{
    // With the default rounding mode ties go to even: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Values of 1e15 or more, and infinities or NaN, print with 'f' instead of going through
    // qint64; comparing with 0 turns -0 into "0", e.g. for -0.4.
    if (!(std::fabs(rounded) < 1e15))
        return QString::number(rounded, 'f', 0);
    return QString::number(rounded == 0 ? 0 : qint64(rounded));
}

bool IsUs(const QString& unitSystem)
{
    return unitSystem == QStringLiteral("US");
}

} // namespace

TWeatherUnits LoadWeatherUnits(TDataManager& db)
{
    TWeatherUnits units;
    // -1 stands for a missing setting; only 0 and 1 are accepted as degrees.
    const int degrees = db.GetConfigInt(DegreesKey, -1);
    if (degrees == 0 || degrees == 1)
        units.Degrees = EDegreesSystem(degrees);
    const int wind = db.GetConfigInt(WindKey, -1);
    if (wind >= 0 && wind <= 2)
        units.Wind = EWindSpeedUnit(wind);
    return units;
}

void StoreDegreesSystem(TDataManager& db, EDegreesSystem degrees)
{
    db.SetConfigInt(DegreesKey, int(degrees));
}

void StoreWindSpeedUnit(TDataManager& db, EWindSpeedUnit wind)
{
    db.SetConfigInt(WindKey, int(wind));
}

TWeatherUnits ResolveWeatherUnits(TDataManager& db, TWeatherUnits units, const QString& unitSystem)
{
    if (units.Degrees == EDegreesSystem::NotChosen) {
        units.Degrees = IsUs(unitSystem) ? EDegreesSystem::Fahrenheit : EDegreesSystem::Celsius;
        StoreDegreesSystem(db, units.Degrees);
    }
    if (units.Wind == EWindSpeedUnit::NotChosen) {
        units.Wind = IsUs(unitSystem) ? EWindSpeedUnit::MilesPerHour : EWindSpeedUnit::MetresPerSecond;
        StoreWindSpeedUnit(db, units.Wind);
    }
    return units;
}

QString FormatTemperature(const QString& text, const QString& unitSystem, EDegreesSystem degrees)
{
    qint64 number = 0;
    // A text with no whole number is shown as stored.
    if (!FirstWholeNumber(text, number))
        return text;
    // Example: stored "50" with system "US" and Celsius chosen gives (50 - 32) * 5 / 9 = 10;
    // stored "10" elsewhere with Fahrenheit gives 10 * 9 / 5 + 32 = 50.
    if (degrees == EDegreesSystem::Celsius && IsUs(unitSystem))
        return Nearest((double(number) - 32) * 5 / 9);
    if (degrees == EDegreesSystem::Fahrenheit && !IsUs(unitSystem))
        return Nearest(double(number) * 9 / 5 + 32);
    // Matching systems print the number alone, so any text around it is dropped.
    return QString::number(number);
}

QString FormatWind(const QString& text, EWindSpeedUnit wind)
{
    // Splits e.g. "Wind: N at 4 mph" into "Wind: N at ", "4" and " mph"; the unit must be the last
    // word.
    static const QRegularExpression shape(QStringLiteral("(.+ )([\\d\\,]+)( [^ ]+)$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch() || wind == EWindSpeedUnit::NotChosen)
        return text;
    bool ok = false;
    // "3,5" reads as 3.5; a number with more than one comma fails to parse and the text stays.
    double speed = match.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return text;
    const QString unit = match.captured(3).mid(1);
    // Speeds go to metres per second first: 36 km/h gives 10, 4 mph gives 4 * 1598 / 3600, about
    // 1.78.
    if (unit == QStringLiteral("km/h"))
        speed = speed * 1000 / 3600;
    else if (unit == QStringLiteral("mph"))
        speed = speed * MetresPerMile / 3600;
    // Converting back uses the same factors, so 4 mph shown in miles per hour is again 4.
    switch (wind) {
    case EWindSpeedUnit::KilometresPerHour:
        return match.captured(1) + Nearest(speed * 3600 / 1000) + QLatin1Char(' ') +
               Translate(QStringLiteral("kmph"));
    case EWindSpeedUnit::MilesPerHour:
        return match.captured(1) + Nearest(speed * 3600 / MetresPerMile) + QLatin1Char(' ') +
               Translate(QStringLiteral("mph"));
    case EWindSpeedUnit::MetresPerSecond:
    // NotChosen already returned unchanged above; it is listed so the switch names every
    // enumerator.
    case EWindSpeedUnit::NotChosen:
        break;
    }
    return match.captured(1) + Nearest(speed) + QLatin1Char(' ') + Translate(QStringLiteral("mps"));
}
