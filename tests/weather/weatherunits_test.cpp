// Temperatures and wind texts in the units the page shows.
#include "weather/weatherunits.h"

#include <gtest/gtest.h>

// Each case gives a stored text, the unit system it was stored in, the degrees chosen and the text
// expected on the page. For example "41" in US shown in Celsius is (41-32)*5/9 = 5. "2" in SI
// shown in Fahrenheit is 35.6 and rounds to 36. "33" and "31" give 0.56 and -0.56, which round
// away from zero to 1 and -1.
TEST(WeatherUnits, TemperatureInChosenDegrees)
{
    struct TCase
    {
        const char* Stored;
        const char* UnitSystem;
        EDegreesSystem Degrees;
        const char* Shown;
    } cases[] = {
        {"41", "US", EDegreesSystem::Celsius, "5"},
        {"-40", "US", EDegreesSystem::Celsius, "-40"},
        {"2", "SI", EDegreesSystem::Fahrenheit, "36"}, // 35.6
        {"33", "US", EDegreesSystem::Celsius, "1"},    // 0.56
        {"31", "US", EDegreesSystem::Celsius, "-1"},   // -0.56
        {"32", "US", EDegreesSystem::Celsius, "0"},
        {"2", "SI", EDegreesSystem::Celsius, "2"},
        {"41", "US", EDegreesSystem::Fahrenheit, "41"},
        {"-0", "SI", EDegreesSystem::Celsius, "0"},
        {"High: 20 C", "SI", EDegreesSystem::Celsius, "20"}, // the first number only
        {"17", "", EDegreesSystem::Fahrenheit, "63"},        // anything but "US" is Celsius
        {"12", "SI", EDegreesSystem::NotChosen, "12"},
        {"n/a", "US", EDegreesSystem::Celsius, "n/a"},
        {"", "SI", EDegreesSystem::Fahrenheit, ""},
        {"99999999999999999999999", "US", EDegreesSystem::Celsius, "99999999999999999999999"},
    };
    // Each failure message names the stored text and the unit system, so the failing case can be
    // found in the table.
    for (const TCase& c : cases)
        EXPECT_EQ(
            FormatTemperature(QString::fromUtf8(c.Stored), QString::fromLatin1(c.UnitSystem), c.Degrees),
            QString::fromUtf8(c.Shown))
            << c.Stored << " " << c.UnitSystem;
}

// Wind cases cover several conversions. "4 mph" is 1.78 m/s, shown as 2, and 6.39 km/h, shown as
// 6. "9 km/h" is exactly 2.5 m/s and rounds to even, giving 2. "2,5 m/s" is read with a decimal
// comma and becomes 9 km/h. Texts without a number are unchanged, and so is any text when no unit
// is chosen.
TEST(WeatherUnits, WindInChosenUnit)
{
    struct TCase
    {
        const char* Stored;
        EWindSpeedUnit Unit;
        const char* Shown;
    } cases[] = {
        {"Wind: N at 4 mph", EWindSpeedUnit::MetresPerSecond, "Wind: N at 2 mps"}, // 1.78
        {"Wind: N at 4 mph", EWindSpeedUnit::MilesPerHour, "Wind: N at 4 mph"},
        {"Wind: N at 4 mph", EWindSpeedUnit::KilometresPerHour, "Wind: N at 6 kmph"}, // 6.39
        {"Wind: SW at 15 km/h", EWindSpeedUnit::KilometresPerHour, "Wind: SW at 15 kmph"},
        {"Wind: SW at 9 km/h", EWindSpeedUnit::MetresPerSecond, "Wind: SW at 2 mps"},   // 2.5: ties to even
        {"Wind: E at 2,5 m/s", EWindSpeedUnit::KilometresPerHour, "Wind: E at 9 kmph"}, // decimal comma
        {"Wind: E at 3 knots", EWindSpeedUnit::MetresPerSecond, "Wind: E at 3 mps"},    // taken as m/s
        {"Calm", EWindSpeedUnit::MetresPerSecond, "Calm"},
        {"Wind: N at 4 mph", EWindSpeedUnit::NotChosen, "Wind: N at 4 mph"},
        {"", EWindSpeedUnit::MilesPerHour, ""},
    };
    // Each failure message names the stored wind text.
    for (const TCase& c : cases)
        EXPECT_EQ(FormatWind(QString::fromUtf8(c.Stored), c.Unit), QString::fromUtf8(c.Shown)) << c.Stored;
}
