// The weather mode in the main window on the offscreen platform, against the loopback
// reference service: the first visit, adding a city among several of one name, the unit
// commands, an unknown city and the page's delete link.
#include "shell/common/shellactions.h"
#include "shell/description/htmlview.h"
#include "shell/frmmain.h"
#include "shell/lists/navigator.h"
#include "shell/weather/weathercontroller.h"
#include "storage/datamanager.h"
#include "support/temphome.h"
#include "support/waitfor.h"
#include "support/weatherreferenceserver.h"
#include "weather/weatherservice.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The forecast service's addresses for the life of one test.
class WeatherEnvironment
{
public:
    explicit WeatherEnvironment(const QString& base)
        : Forecast(qgetenv("PLOXA_WEATHER_URL")), Geocoding(qgetenv("PLOXA_GEOCODING_URL"))
    {
        qputenv("PLOXA_WEATHER_URL", base.toUtf8());
        qputenv("PLOXA_GEOCODING_URL", base.toUtf8());
    }
    ~WeatherEnvironment()
    {
        qputenv("PLOXA_WEATHER_URL", Forecast);
        qputenv("PLOXA_GEOCODING_URL", Geocoding);
    }

private:
    QByteArray Forecast;
    QByteArray Geocoding;
};

TMainWindowOptions Quiet()
{
    TMainWindowOptions options;
    options.ImportCatalogue = false;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    return options;
}

int CityRows(TFrmMain& window)
{
    return window.Data().ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_weather"));
}

} // namespace

TEST(WeatherWindowTest, AddsACityChangesUnitsAndDeletesItFromThePage)
{
    TempHome home;
    TWeatherReferenceServer reference;
    WeatherEnvironment environment(reference.BaseUrl());
    TFrmMain window(Quiet());
    QStringList errors;
    window.ShowError = [&](const QString& message) { errors << message; };
    window.Ask = [](const QString&) { return true; };
    window.show();
    auto* weather = window.findChild<TWeatherController*>();
    ASSERT_TRUE(weather);
    auto* view = window.findChild<THtmlView*>("WeatherView");
    ASSERT_TRUE(view);
    auto* timer = window.findChild<QTimer*>("TimerWeather");
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isActive());

    // The first visit refreshes the cities a new database starts with, showing the loading
    // page until the answers are in.
    window.Navigator().ChangeWorkMode(EWorkMode::Weather, -1);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(view->toPlainText().contains("Refreshing..."));
    ASSERT_TRUE(WaitFor([&] { return !weather->Service().Busy(); }, 20000));
    for (const char* city : {"Kyiv", "Moscow", "New York"})
        EXPECT_TRUE(view->toPlainText().contains(city)) << city;
    EXPECT_TRUE(weather->Page().contains("internal://add_city")) << weather->Page().toStdString();
    TShellActions& actions = window.Actions();
    EXPECT_TRUE(actions[ECommand::ActTempCelcium]->isChecked());
    EXPECT_TRUE(actions[ECommand::ActWindSpeedMPS]->isChecked());
    EXPECT_TRUE(weather->Page().contains("&deg;C"));
    const int seeded = CityRows(window);

    // Two places share the name: the one picked is stored and shown.
    QStringList offered;
    weather->AskCityName = [] { return QStringLiteral("Springfield"); };
    weather->ChoosePlace = [&](const QString&, const QStringList& places) {
        offered = places;
        return 1;
    };
    Q_EMIT view->LinkClicked(QStringLiteral("internal://add_city"));
    ASSERT_TRUE(WaitFor([&] { return CityRows(window) == seeded + 1 && !weather->Service().Busy(); }, 20000));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(view->toPlainText().contains(offered.at(1))) << view->toPlainText().toStdString();

    // The unit commands: one of each group checked, stored, and the page follows.
    actions[ECommand::ActTempFahrenheit]->trigger();
    actions[ECommand::ActWindSpeedMPH]->trigger();
    EXPECT_EQ(window.Data().GetConfigInt("degrees_system"), 1);
    EXPECT_EQ(window.Data().GetConfigInt("wind_speed"), 2);
    EXPECT_FALSE(actions[ECommand::ActTempCelcium]->isChecked());
    EXPECT_TRUE(actions[ECommand::ActTempFahrenheit]->isChecked());
    EXPECT_FALSE(actions[ECommand::ActWindSpeedMPS]->isChecked());
    EXPECT_TRUE(actions[ECommand::ActWindSpeedMPH]->isChecked());
    EXPECT_TRUE(weather->Page().contains("&deg;F"));
    EXPECT_TRUE(weather->Page().contains(" mph"));
    EXPECT_TRUE(view->toPlainText().contains(QString::fromUtf8("°F")));

    // An unknown city: a clear message, the stored city kept.
    weather->AskCityName = [] { return QStringLiteral("Nowhere At All"); };
    actions[ECommand::ActWeatherAddCity]->trigger();
    ASSERT_TRUE(WaitFor([&] { return !errors.isEmpty() && !weather->Service().Busy(); }, 20000));
    EXPECT_EQ(errors, QStringList{"Forecast not found"});
    EXPECT_EQ(CityRows(window), seeded + 1);

    // The page's delete link, confirmed.
    const int id = window.Data().ScalarInt(QStringLiteral("SELECT MAX(id) FROM ploxa_weather"));
    Q_EMIT view->LinkClicked(QStringLiteral("internal://delete_city(%1)").arg(id));
    EXPECT_EQ(CityRows(window), seeded);
    EXPECT_FALSE(view->toPlainText().contains(offered.at(1)));

    window.SetSessionEnding(true);
    window.close();
}

// With no city stored, the first visit's refresh has nothing to wait for: the page says so at
// once instead of staying on "Refreshing...".
TEST(WeatherWindowTest, NoCitySaysSoAtOnce)
{
    TempHome home;
    TWeatherReferenceServer reference;
    WeatherEnvironment environment(reference.BaseUrl());
    TFrmMain window(Quiet());
    window.Data().Exec(QStringLiteral("DELETE FROM ploxa_weather"));
    window.show();
    window.Navigator().ChangeWorkMode(EWorkMode::Weather, -1);
    auto* view = window.findChild<THtmlView*>("WeatherView");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->toPlainText().contains("No data avaiable or no cities configured"));
    window.SetSessionEnding(true);
    window.close();
}
