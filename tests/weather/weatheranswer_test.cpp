// The answer document: which values are read, in which unit, and which answers are refused.
#include "weather/weatheranswer.h"
#include "weather/weathererror.h"

#include <gtest/gtest.h>

namespace {

// Reply puts the given groups inside the xml_api_reply and weather envelope that ReadWeatherAnswer
// reads.
QByteArray Reply(const QByteArray& groups)
{
    return "<?xml version=\"1.0\"?><xml_api_reply version=\"1\"><weather>" + groups +
           "</weather></xml_api_reply>";
}

QByteArray Information(const char* city, const char* unit)
{
    return QByteArray("<forecast_information><city data=\"") + city + "\"/><unit_system data=\"" + unit +
           "\"/></forecast_information>";
}

// Current carries both temp_f and temp_c, so the tests can see which one the reader keeps for the
// unit it has seen so far. Each value sits in a data attribute, like every other field in these
// replies.
QByteArray Current(const char* tempF, const char* tempC, const char* humidity = "Humidity: 57%")
{
    return QByteArray("<current_conditions><condition data=\"Cloudy\"/><temp_f data=\"") + tempF +
           "\"/><temp_c data=\"" + tempC + "\"/><humidity data=\"" + humidity +
           "\"/><icon data=\"/ig/images/weather/cloudy.gif\"/><wind_condition data=\"Wind: N at 4 mph\"/>"
           "</current_conditions>";
}

QByteArray Day(const char* name, const char* low, const char* high)
{
    return QByteArray("<forecast_conditions><day_of_week data=\"") + name + "\"/><low data=\"" + low +
           "\"/><high data=\"" + high +
           "\"/><icon data=\"sunny\"/><condition data=\"Sunny\"/></forecast_conditions>";
}

// Returns the EWeatherError message, or an empty string when the document is accepted.
QString RefusalOf(const QByteArray& document)
{
    try {
        ReadWeatherAnswer(document);
    } catch (const EWeatherError& error) {
        return error.Message();
    }
    return {};
}

} // namespace

// Under the US unit, the current temperature is taken from temp_f, while the text fields are kept
// as written, with no conversion.
TEST(WeatherAnswer, ReadsGroupsInTheirUnit)
{
    const TWeatherAnswerRecord us =
        ReadWeatherAnswer(Reply(Information("New York, NY", "US") + Current("55", "13") +
                                Day("Mon", "41", "60") + Day("Tue", "45", "62")));
    EXPECT_TRUE(us.HasInformation && us.HasCurrent && us.HasForecast);
    EXPECT_EQ(us.City, QStringLiteral("New York, NY"));
    EXPECT_EQ(us.UnitSystem, QStringLiteral("US"));
    EXPECT_EQ(us.Current.Temperature, QStringLiteral("55")) << "temp_f under US";
    EXPECT_EQ(us.Current.Humidity, QStringLiteral("Humidity: 57%"));
    EXPECT_EQ(us.Current.Wind, QStringLiteral("Wind: N at 4 mph"));
    EXPECT_EQ(us.Current.Icon, QStringLiteral("/ig/images/weather/cloudy.gif"));
    ASSERT_EQ(us.Forecast.size(), 2);
    EXPECT_EQ(us.Forecast[1].DayOfWeek, QStringLiteral("Tue"));
    EXPECT_EQ(us.Forecast[1].High, QStringLiteral("62"));

    // The unit applies from the information group on: current conditions before it are Celsius.
    const TWeatherAnswerRecord early = ReadWeatherAnswer(Reply(Current("55", "13") + Information("X", "US")));
    EXPECT_EQ(early.Current.Temperature, QStringLiteral("13"));

    // Missing elements and attributes read as empty text; a reply without groups finds nothing.
    const TWeatherAnswerRecord sparse =
        ReadWeatherAnswer(Reply("<forecast_information><city/></forecast_information><current_conditions/>"));
    EXPECT_TRUE(sparse.HasInformation);
    EXPECT_TRUE(sparse.City.isEmpty());
    EXPECT_TRUE(sparse.Current.Conditions.isEmpty());
    // A reply that holds only a problem_cause has none of the three groups, so Found() is false.
    EXPECT_FALSE(ReadWeatherAnswer(Reply("<problem_cause data=\"\"/>")).Found());
}

// manyDays holds one day more than MaxWeatherForecastDays, so it only just goes past the limit.
TEST(WeatherAnswer, RefusesWhatNoWeatherLooksLike)
{
    QByteArray manyDays;
    for (int i = 0; i < MaxWeatherForecastDays + 1; ++i)
        manyDays += Day("Mon", "1", "2");
    struct TCase
    {
        const char* Name;
        QByteArray Document;
        const char* Message;
    } cases[] = {
        {"not XML", "<html><body>Bad gateway", "not readable XML"},
        {"empty", "", "not readable XML"},
        {"cut in half", Reply(Information("Kyiv", "SI")).left(60), "not readable XML"},
        {"ten thousand degrees", Reply(Information("Kyiv", "SI") + Current("50032", "10000")), "temperature"},
        {"hot Fahrenheit", Reply(Information("NY", "US") + Current("200", "93")), "temperature"},
        {"a forecast at absolute zero", Reply(Information("Kyiv", "SI") + Day("Mon", "-300", "2")),
         "temperature"},
        {"overflowing number", Reply(Current("1", "123456789012345678901234567890")), "temperature"},
        {"negative humidity", Reply(Current("50", "10", "Humidity: -5%")), "humidity"},
        {"humidity above 100", Reply(Current("50", "10", "Humidity: 140%")), "humidity"},
        {"long text", Reply(Information(QByteArray(300, 'x').constData(), "SI")), "300 characters"},
        {"too many days", Reply(manyDays), "forecast days"},
        {"huge", Reply(Information("Kyiv", "SI")) + QByteArray(MaxWeatherAnswerBytes, ' '), "too large"},
    };
    // RefusalOf is called a second time only to print the message when the check fails.
    for (const TCase& c : cases)
        EXPECT_TRUE(RefusalOf(c.Document).contains(QLatin1String(c.Message)))
            << c.Name << ": " << RefusalOf(c.Document).toStdString();
}

// An accepted answer must never carry a file's contents or an expansion that grows without bound
// out of a DOCTYPE.
TEST(WeatherAnswer, EntitiesAreNeitherLoadedNorExpanded)
{
    // A file entity in an attribute is not well-formed: refused, nothing read.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY file SYSTEM \"file:///etc/passwd\">]>"
        "<r><weather><forecast_information><city data=\"&file;\"/></forecast_information>"
        "</weather></r>";
    EXPECT_TRUE(RefusalOf(external).contains(QLatin1String("not readable XML")));

    // Nested entities (a billion laughs) are refused or stay a reference; they never explode.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<r><weather><forecast_information><city data=\"&d;\"/></forecast_information></weather></r>";
    // city receives either the value that was read or the refusal message, so the single check
    // below accepts both allowed outcomes.
    QString city;
    try {
        city = ReadWeatherAnswer(laughs).City;
    } catch (const EWeatherError& error) {
        city = error.Message();
    }
    // Only the first 80 characters are printed, so that an expanded value cannot flood the failure
    // output.
    EXPECT_TRUE(city == QStringLiteral("&d;") || city.contains(QLatin1String("not readable XML")))
        << city.left(80).toStdString();
}
