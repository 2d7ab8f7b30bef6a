// Open-Meteo's answers turned into places and into the answer document.
#include "weather/openmeteo.h"
#include "weather/weatheranswer.h"
#include "weather/weathererror.h"
#include "weather/wmocodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Forecast wraps a current and a daily object in the top-level object the Open-Meteo reader takes,
// with a latitude field alongside them.
QByteArray Forecast(const QJsonObject& current, const QJsonObject& daily)
{
    return QJsonDocument(QJsonObject{{"latitude", 50.45}, {"current", current}, {"daily", daily}}).toJson();
}

QJsonObject SampleCurrent(double temperature)
{
    return {{"temperature_2m", temperature}, {"relative_humidity_2m", 57}, {"weather_code", 61},
            {"wind_speed_10m", 15.2},        {"wind_direction_10m", 300},  {"is_day", 0}};
}

// There are three days starting on a Monday. The third day has code 42, which is not a known code,
// and a null maximum, so one row covers both the unknown condition and the missing value.
QJsonObject SampleDaily()
{
    return {{"time", QJsonArray{"2026-03-02", "2026-03-03", "2026-03-04"}},
            {"weather_code", QJsonArray{0, 95, 42}},
            {"temperature_2m_max", QJsonArray{12.5, 13.5, QJsonValue()}},
            {"temperature_2m_min", QJsonArray{-0.4, -7.6, 1}}};
}

// Returns the message of an EWeatherError thrown by work, or an empty string when work finishes
// normally, so an empty result means the input was accepted. Other exceptions are not caught.
QString RefusalOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EWeatherError& error) {
        return error.Message();
    }
    return {};
}

} // namespace

// The converted document is read back through ReadWeatherAnswer, so the Open-Meteo path is checked
// through the same reader as the other answers. The result is SI units, and 13.4 is shown as "13".
TEST(OpenMeteo, ForecastBecomesTheAnswerDocument)
{
    const TWeatherAnswerRecord answer = ReadWeatherAnswer(
        OpenMeteoAnswerDocument(Forecast(SampleCurrent(13.4), SampleDaily()), "Kyiv, Ukraine"));
    EXPECT_EQ(answer.City, QStringLiteral("Kyiv, Ukraine"));
    EXPECT_EQ(answer.UnitSystem, QStringLiteral("SI"));
    EXPECT_EQ(answer.Current.Temperature, QStringLiteral("13"));
    EXPECT_EQ(answer.Current.Humidity, QStringLiteral("Humidity: 57%"));
    EXPECT_EQ(answer.Current.Wind, QStringLiteral("Wind: NW at 15 km/h"));
    EXPECT_EQ(answer.Current.Conditions, QStringLiteral("Light rain"));
    EXPECT_EQ(answer.Current.Icon, QStringLiteral("showers.png"));

    struct TDay
    {
        const char* Name;
        const char* Conditions;
        const char* Icon;
        const char* Low;
        const char* High;
    } days[] = {
        {"Mon", "Clear", "clear.png", "0", "12"},         // -0.4 is no "-0"; 12.5 ties to even
        {"Tue", "Thunderstorm", "storm.png", "-8", "14"}, // 13.5 ties to even
        {"Wed", "Unknown", "", "1", ""},                  // unknown code, missing value
    };
    ASSERT_EQ(answer.Forecast.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const TWeatherForecastRecord& day = answer.Forecast[i];
        EXPECT_EQ(day.DayOfWeek, QLatin1String(days[i].Name));
        EXPECT_EQ(day.Conditions, QLatin1String(days[i].Conditions));
        EXPECT_EQ(day.Icon, QLatin1String(days[i].Icon));
        EXPECT_EQ(day.Low, QLatin1String(days[i].Low));
        EXPECT_EQ(day.High, QLatin1String(days[i].High));
    }
    // With false as the second argument, clear sky is expected to use the night icon, while the
    // daily rows above get clear.png.
    EXPECT_STREQ(WmoCondition(0, false).Icon, "clear-night.png");
}

// Each input must be refused with a message that contains the fragment. The error report case
// expects the service's own reason text to be passed on. 1e300 checks that a value far beyond any
// integer range is refused and not wrapped. The huge case adds MaxWeatherAnswerBytes spaces to a
// valid forecast, so only its size can cause the refusal.
TEST(OpenMeteo, BrokenForecastsAreRefused)
{
    struct TCase
    {
        const char* Name;
        QByteArray Json;
        const char* Message;
    } cases[] = {
        {"malformed", "{\"current\": {\"temperature_2m\": 1", "not readable JSON"},
        {"array", "[1, 2]", "not readable JSON"},
        {"error report", R"({"error": true, "reason": "Latitude must be in range of -90 to 90"})",
         "Latitude must"},
        {"no current conditions", R"({"daily": {}})", "no current conditions"},
        {"ten thousand degrees", Forecast(SampleCurrent(10000), SampleDaily()), "temperature"},
        {"astronomic degrees", Forecast(SampleCurrent(1e300), SampleDaily()), "temperature"},
        {"huge", Forecast(SampleCurrent(1), SampleDaily()) + QByteArray(MaxWeatherAnswerBytes, ' '),
         "too large"},
    };
    for (const TCase& c : cases) {
        const QString message =
            RefusalOf([&] { ReadWeatherAnswer(OpenMeteoAnswerDocument(c.Json, QStringLiteral("Kyiv"))); });
        EXPECT_TRUE(message.contains(QLatin1String(c.Message))) << c.Name << ": " << message.toStdString();
    }
}

// Of the five results, the one at latitude 200 and the one with an empty name are dropped and the
// rest keep their order. DisplayName joins the name, region and country with commas, and it leaves
// out a region equal to the name.
TEST(OpenMeteo, PlacesOfASearch)
{
    const QByteArray search = R"({"results": [
        {"name": "Springfield", "admin1": "Illinois", "country": "United States", "latitude": 39.8, "longitude": -89.6},
        {"name": "Springfield", "admin1": "Missouri", "country": "United States", "latitude": 37.2, "longitude": -93.3},
        {"name": "Nowhere", "latitude": 200, "longitude": 0},
        {"name": "", "latitude": 1, "longitude": 1},
        {"name": "Monaco", "admin1": "Monaco", "country": "Monaco", "latitude": 43.7, "longitude": 7.4}]})";
    const QList<TWeatherPlace> places = ReadGeocodingAnswer(search);
    ASSERT_EQ(places.size(), 3) << "places off the globe or without a name are left out";
    EXPECT_EQ(places[1].DisplayName(), QStringLiteral("Springfield, Missouri, United States"));
    EXPECT_EQ(places[2].DisplayName(), QStringLiteral("Monaco, Monaco")) << "no region equal to the name";

    // PickPlace prefers an exact display-name match, falls back to the first place, and gives
    // nothing for an empty list. GeocodingSearchName is expected to reduce a full display name to
    // the bare "Springfield" that is sent to the search.
    EXPECT_EQ(PickPlace(places, QStringLiteral("Springfield, Missouri, United States"))->Latitude, 37.2);
    EXPECT_EQ(PickPlace(places, QStringLiteral("Springfield"))->Latitude, 39.8) << "else the first";
    EXPECT_FALSE(PickPlace({}, QStringLiteral("Kyiv")));
    EXPECT_EQ(GeocodingSearchName(QStringLiteral("Springfield, Missouri, United States")),
              QStringLiteral("Springfield"));

    // A JSON object without "results" gives no places rather than an error, while text that is not
    // JSON is refused.
    EXPECT_TRUE(ReadGeocodingAnswer(R"({"generationtime_ms": 0.3})").isEmpty());
    EXPECT_FALSE(RefusalOf([] { ReadGeocodingAnswer("<html>"); }).isEmpty());
}
