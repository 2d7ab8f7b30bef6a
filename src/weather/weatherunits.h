#pragma once
// The units the weather page shows, kept in the configuration store ("degrees_system",
// "wind_speed"), and the conversions of the stored texts into them.
#include <QString>

class TDataManager;

enum class EDegreesSystem
{
    NotChosen = -1,
    Celsius = 0,
    Fahrenheit = 1,
};

enum class EWindSpeedUnit
{
    NotChosen = -1,
    MetresPerSecond = 0,
    KilometresPerHour = 1,
    MilesPerHour = 2,
};

struct TWeatherUnits
{
    EDegreesSystem Degrees = EDegreesSystem::NotChosen;
    EWindSpeedUnit Wind = EWindSpeedUnit::NotChosen;
};

// Reads both settings; unknown stored values read as not chosen.
TWeatherUnits LoadWeatherUnits(TDataManager& db);
// Store one setting at once (the unit commands).
void StoreDegreesSystem(TDataManager& db, EDegreesSystem degrees);
void StoreWindSpeedUnit(TDataManager& db, EWindSpeedUnit wind);

// Settings not chosen yet follow the unit system of the newest city ("US": Fahrenheit and
// miles per hour, else Celsius and metres per second) and are stored.
TWeatherUnits ResolveWeatherUnits(TDataManager& db, TWeatherUnits units, const QString& unitSystem);

// The first whole number of a stored temperature in the chosen degrees: the stored value is
// Fahrenheit for unit system "US", else Celsius; converted values are rounded to the nearest
// integer, ties to the even one. A text without a number comes back unchanged.
QString FormatTemperature(const QString& text, const QString& unitSystem, EDegreesSystem degrees);

// A stored wind text ("Wind: N at 4 mph") with its speed in the chosen unit and the unit's
// translated name; texts of another shape come back unchanged. "km/h" and "mph" are read as
// such, any other unit as metres per second; a mile counts 1598 metres, as the stored texts
// have always been converted. A "," in the number is a decimal comma.
QString FormatWind(const QString& text, EWindSpeedUnit wind);
