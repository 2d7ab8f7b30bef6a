// The weather page built from stored rows and a template.
#include "storage/datamanager.h"
#include "storage/weatherstore.h"
#include "support/temphome.h"
#include "weather/weatherpage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The test template: the tests expect it to be repeated once per city with each brace placeholder
// filled. "id" is the row id, and the "dow3" fields stay blank for a city with only two days.
const QByteArray Template =
    "[{id}|{city}|{unit_system}|{current_temp}|{current_wind}|{current_icon}|"
    "{dow1_name} {dow1_low}/{dow1_high} {dow1_icon}|{dow2_name}|{dow3_name}{dow3_low}]";

// Answer builds a record directly, with no parsing. Every forecast day has a low of "50" and a
// high of "68" in the record's unit, so the tests can follow the conversion, for example 50°C and
// 68°C shown as 122 and 154 °F.
TWeatherAnswerRecord Answer(const char* city, const char* unit, const char* temperature, const char* wind,
                            int days, const char* icon = "clear.png")
{
    TWeatherAnswerRecord answer;
    answer.HasInformation = true;
    answer.City = QString::fromUtf8(city);
    answer.UnitSystem = QString::fromLatin1(unit);
    answer.HasCurrent = true;
    answer.Current = {QStringLiteral("Clear"), QStringLiteral("Humidity: 50%"), QString::fromUtf8(wind),
                      QString::fromLatin1(temperature), QString::fromUtf8(icon)};
    answer.HasForecast = days > 0;
    for (int i = 0; i < days; ++i)
        answer.Forecast.append({QStringLiteral("Day%1").arg(i + 1), QStringLiteral("Sunny"),
                                QStringLiteral("50"), QStringLiteral("68"),
                                QStringLiteral("/ig/images/weather/sunny.gif")});
    return answer;
}

class WeatherPageTest : public ::testing::Test
{
protected:
    // SetUp removes the seeded cities and writes the test template into the temporary home's
    // resources folder, and RenderWeather is pointed at that folder.
    void SetUp() override
    {
        Db.Exec("DELETE FROM ploxa_weather"); // no seeded cities: each test stores its own
        QDir().mkpath(Home.File("resources"));
        QFile file(Resources + "template_weather.html");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Template);
    }

    TempHome Home;
    // Db is built from Home.Path(), so Home must stay declared before Db; members are initialized
    // in declaration order.
    TDataManager Db{nullptr, Home.Path(), 1033};
    // Resources ends with "/" because file names are appended to it directly.
    QString Resources = Home.File("resources") + "/";
};

} // namespace

TEST_F(WeatherPageTest, UnitsFollowTheNewestCityAndAreStored)
{
    const int kyiv = StoreWeatherAnswer(Db, 0, Answer("Kyiv", "SI", "2", "Wind: N at 15 km/h", 2), 46000);
    const int york =
        StoreWeatherAnswer(Db, 0, Answer("New York, NY", "US", "41", "Wind: N at 4 mph", 2), 46000);
    const TWeatherPage page = RenderWeather(Db, Resources);
    EXPECT_EQ(page.Units.Degrees, EDegreesSystem::Fahrenheit);
    EXPECT_EQ(page.Units.Wind, EWindSpeedUnit::MilesPerHour);
    EXPECT_EQ(Db.GetConfigInt("degrees_system"), 1);
    EXPECT_EQ(Db.GetConfigInt("wind_speed"), 2);
    const QString expected =
        QStringLiteral("[%1|New York, NY|F|41|Wind: N at 4 mph|%2weather/clear.png|Day1 50/68 "
                       "/ig/images/weather/sunny.gif|Day2|]"
                       "[%3|Kyiv|F|36|Wind: N at 9 mph|%2weather/clear.png|Day1 122/154 "
                       "/ig/images/weather/sunny.gif|Day2|]")
            .arg(york)
            .arg(Resources)
            .arg(kyiv);
    EXPECT_EQ(page.Html, expected) << "newest first; days beyond the stored ones are blank";

    // A chosen unit stays chosen.
    StoreDegreesSystem(Db, EDegreesSystem::Celsius);
    StoreWindSpeedUnit(Db, EWindSpeedUnit::MetresPerSecond);
    const TWeatherPage celsius = RenderWeather(Db, Resources);
    EXPECT_TRUE(celsius.Html.startsWith(QStringLiteral("[%1|New York, NY|C|5|Wind: N at 2 mps|").arg(york)))
        << celsius.Html.toStdString();
}

// With no rows, the page is the fixed message, spelled as the code has it, and degrees_system
// stays -1. A stored city without forecast days is not shown either. Notices come before the
// message as coloured paragraphs.
TEST_F(WeatherPageTest, CitiesWithoutDaysAndEmptyPages)
{
    EXPECT_EQ(RenderWeather(Db, Resources).Html, QStringLiteral("No data avaiable or no cities configured"));
    EXPECT_EQ(Db.GetConfigInt("degrees_system"), -1) << "no city, nothing to follow";

    StoreWeatherAnswer(Db, 0, Answer("Nowhere", "SI", "3", "", 0), 46000);
    EXPECT_EQ(RenderWeather(Db, Resources, {QStringLiteral("Atlantis: Forecast not found")}).Html,
              QStringLiteral("<p style=\"color: #ffd27f;\">Atlantis: Forecast not found</p>"
                             "No data avaiable or no cities configured"));
}

// The city, the wind and the icon name must come out escaped as entities. This way a quote in the
// icon name cannot end an attribute and add an onerror handler.
TEST_F(WeatherPageTest, StoredTextsCannotInjectMarkup)
{
    StoreWeatherAnswer(
        Db, 0, Answer("<a href=\"x\">Evil</a>", "SI", "2", "<b>Wind</b>", 1, "x\" onerror=\"y"), 46000);
    const QString html = RenderWeather(Db, Resources).Html;
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;a href=&quot;x&quot;&gt;Evil&lt;/a&gt;")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Wind&lt;/b&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("\" onerror")));
}

// This test renders with the template shipped in PLOXA_PROGRAM_DIR. If no "{" is left, every
// placeholder was filled. A lone SI city leads to metres per second, so 15 km/h shows as 4 mps. An
// empty icon name must still point at a file that exists.
TEST_F(WeatherPageTest, ShippedTemplateFillsEveryPlaceholder)
{
    const QString shipped = qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/resources/");
    ASSERT_TRUE(QFile::exists(shipped + "template_weather.html"));
    const int id =
        StoreWeatherAnswer(Db, 0, Answer("Kyiv, Ukraine", "SI", "13", "Wind: NW at 15 km/h", 4), 46000);
    const QString html = RenderWeather(Db, shipped).Html;
    EXPECT_TRUE(html.contains(QStringLiteral("internal://delete_city(%1)").arg(id)));
    EXPECT_TRUE(html.contains(QStringLiteral("Kyiv, Ukraine")));
    EXPECT_TRUE(html.contains(QStringLiteral("Wind: NW at 4 mps")));
    EXPECT_FALSE(html.contains(QLatin1Char('{'))) << html.toStdString();
    EXPECT_TRUE(QFile::exists(shipped + "loading.gif"));
    EXPECT_TRUE(QFile::exists(WeatherIconAddress(QStringLiteral("storm.png"), shipped)));
    EXPECT_TRUE(QFile::exists(WeatherIconAddress(QString(), shipped)));
    EXPECT_TRUE(WeatherLoadingPage(shipped).contains(QStringLiteral("Refreshing...")));
}
