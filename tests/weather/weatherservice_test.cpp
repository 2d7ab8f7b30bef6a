// Adding and refreshing cities through the real download manager against the loopback
// reference service, in both protocols; bad answers keep what was stored.
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "storage/weatherstore.h"
#include "support/temphome.h"
#include "support/waitfor.h"
#include "support/weatherreferenceserver.h"
#include "weather/weatherservice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using EFault = TWeatherReferenceServer::EFault;
// Milliseconds that Settle waits for a service to go idle.
constexpr int Patience = 20000;

class WeatherServiceTest : public ::testing::Test
{
protected:
    // SetUp removes the seeded cities so that Only() sees just the rows a test adds. It limits the
    // download manager to one job at a time and calls Resume on it.
    void SetUp() override
    {
        Db.Exec("DELETE FROM ploxa_weather");
        Manager.SetMaxJobs(1);
        Manager.Resume();
    }

    // The service talks to the reference server unless another base is given, and it uses the same
    // base for the forecast and the geocoding endpoints. Failure messages pile up in Failures,
    // while each CityChoiceNeeded replaces Choices with its list of places.
    std::unique_ptr<TWeatherService> Service(EWeatherProtocol protocol, const QString& base = QString())
    {
        TWeatherEndpoints endpoints;
        endpoints.Protocol = protocol;
        endpoints.ForecastBase = base.isEmpty() ? Reference.BaseUrl() : base;
        endpoints.GeocodingBase = endpoints.ForecastBase;
        auto service = std::make_unique<TWeatherService>(Db, Manager, endpoints);
        QObject::connect(service.get(), &TWeatherService::AddCityFailed,
                         [this](const QString& message) { Failures.append(message); });
        QObject::connect(service.get(), &TWeatherService::CityChoiceNeeded,
                         [this](const QString&, const QList<TWeatherPlace>& places) { Choices = places; });
        return service;
    }

    // This check fails the test if the service is still busy after Patience milliseconds.
    void Settle(const TWeatherService& service)
    {
        ASSERT_TRUE(WaitFor([&] { return !service.Busy(); }, Patience));
    }

    QList<TWeatherCityRow> Cities() { return ReadWeatherCities(Db); }
    // Only expects exactly one stored row. On an empty table it returns a default row, so the test
    // records a failure instead of reading past the end.
    TWeatherCityRow Only()
    {
        const QList<TWeatherCityRow> cities = Cities();
        EXPECT_EQ(cities.size(), 1);
        return cities.isEmpty() ? TWeatherCityRow() : cities.first();
    }

    // Home must come before Db, and Downloads before Manager, because the later members are built
    // from the earlier ones.
    TempHome Home;
    TDataManager Db{nullptr, Home.Path(), 1033};
    QTemporaryDir Downloads;
    TDownloadManager Manager{Downloads.path()};
    TWeatherReferenceServer Reference;
    QStringList Failures;
    QList<TWeatherPlace> Choices;
};

} // namespace

// With the XML protocol, "Kiev" is stored under the name the service answers with. Adding "Kyiv"
// then finds that row and updates it, going from 13 to 15 with the shift of 2. A space in the
// query is sent as "+". For a failed add, the signal carries the bare message, while Notices adds
// the city name in front of it.
TEST_F(WeatherServiceTest, XmlProtocolStoresTheServiceNameAndFindsItAgain)
{
    auto service = Service(EWeatherProtocol::Xml);
    service->AddCity(QStringLiteral("Kiev"));
    Settle(*service);
    TWeatherCityRow city = Only();
    EXPECT_EQ(city.Name, QStringLiteral("Kyiv, Kyiv city"));
    EXPECT_EQ(city.Temperature, QStringLiteral("13"));
    EXPECT_EQ(city.Forecast.size(), 4);

    Reference.SetTemperatureShift(2);
    service->AddCity(QStringLiteral("Kyiv"));
    Settle(*service);
    EXPECT_EQ(Only().Id, city.Id) << "the stored row is updated, not doubled";
    EXPECT_EQ(Only().Temperature, QStringLiteral("15"));

    service->AddCity(QStringLiteral("New York"));
    Settle(*service);
    EXPECT_EQ(Reference.Server().RequestsTo("/ig/api?weather=New+York").size(), 1);
    const TWeatherCityRow york = Cities().first();
    EXPECT_EQ(york.UnitSystem, QStringLiteral("US"));
    EXPECT_EQ(york.Temperature, QStringLiteral("57")) << "temp_f for a US answer";

    service->AddCity(QStringLiteral("Atlantis"));
    Settle(*service);
    EXPECT_EQ(Failures, QStringList{QStringLiteral("Forecast not found")});
    EXPECT_EQ(Cities().size(), 2);
    EXPECT_EQ(service->Notices(), QStringList{QStringLiteral("Atlantis: Forecast not found")});
}

// A search with one result is stored at once. "Springfield" gives two places, so CityChoiceNeeded
// is raised and nothing is stored until AddPlace is called with the place that was picked.
TEST_F(WeatherServiceTest, OpenMeteoAddsOnePlaceOrAsksWhichOne)
{
    auto service = Service(EWeatherProtocol::OpenMeteo);
    service->AddCity(QStringLiteral("Kiev"));
    Settle(*service);
    const TWeatherCityRow kyiv = Only();
    EXPECT_EQ(kyiv.Name, QStringLiteral("Kyiv, Kyiv City, Ukraine"));
    EXPECT_EQ(kyiv.UnitSystem, QStringLiteral("SI"));
    EXPECT_EQ(kyiv.Temperature, QStringLiteral("13"));
    EXPECT_EQ(kyiv.Conditions, QStringLiteral("Overcast"));
    EXPECT_EQ(kyiv.Icon, QStringLiteral("overcast.png"));
    EXPECT_EQ(kyiv.Wind, QStringLiteral("Wind: NW at 15 km/h"));
    EXPECT_EQ(kyiv.Forecast.size(), 4);

    service->AddCity(QStringLiteral("Springfield"));
    Settle(*service);
    ASSERT_EQ(Choices.size(), 2);
    EXPECT_EQ(Cities().size(), 1) << "nothing stored before the choice";
    service->AddPlace(Choices[1]);
    Settle(*service);
    TWeatherCityRow springfield = Cities().first();
    EXPECT_EQ(springfield.Name, QStringLiteral("Springfield, Missouri, United States"));
    EXPECT_EQ(springfield.Conditions, QStringLiteral("Thunderstorm"));

    // The refresh finds the chosen place again, not the first of its name.
    Reference.SetTemperatureShift(-10);
    ASSERT_TRUE(service->RefreshWeather());
    Settle(*service);
    springfield = Cities().first();
    EXPECT_EQ(springfield.Name, QStringLiteral("Springfield, Missouri, United States"));
    EXPECT_EQ(springfield.Temperature, QStringLiteral("14"));
    EXPECT_TRUE(service->Notices().isEmpty());
}

// For each fault, a refresh must keep the stored temperature, forecast and update date. It must
// still emit WeatherChanged and leave exactly one notice that contains the fragment. For the dead
// server, the service is pointed at an unused loopback port and the notice is expected to name the
// city.
TEST_F(WeatherServiceTest, BadAnswersKeepTheStoredWeather)
{
    struct TCase
    {
        const char* Name;
        EFault Fault;
        bool DeadServer;
        const char* Notice;
    } cases[] = {
        {"server error", EFault::ServerError, false, "500"},
        {"malformed", EFault::Malformed, false, "not readable"},
        {"ten thousand degrees", EFault::AbsurdTemperature, false, "temperature"},
        {"negative humidity", EFault::NegativeHumidity, false, "humidity"},
        {"huge answer", EFault::Huge, false, "too large"},
        {"no server", EFault::None, true, "Kyiv"},
    };
    for (EWeatherProtocol protocol : {EWeatherProtocol::Xml, EWeatherProtocol::OpenMeteo}) {
        // Both tables are emptied, so each protocol starts with only the Kyiv row added just
        // below.
        Db.Exec("DELETE FROM ploxa_weather_forecast");
        Db.Exec("DELETE FROM ploxa_weather");
        Reference.SetFault(EFault::None);
        auto good = Service(protocol);
        good->AddCity(QStringLiteral("Kyiv"));
        Settle(*good);
        const TWeatherCityRow before = Only();
        ASSERT_EQ(before.Forecast.size(), 4);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) +
                         (protocol == EWeatherProtocol::Xml ? " (xml)" : " (open-meteo)"));
            Reference.SetFault(c.Fault);
            // The shift of 5 means any answer that is wrongly accepted would change the stored
            // temperature, and the comparison below would catch it. The shift is reset to 0 at the
            // end of each case.
            Reference.SetTemperatureShift(5);
            auto service =
                c.DeadServer
                    ? Service(protocol,
                              QStringLiteral("http://127.0.0.1:%1").arg(TTestHttpServer::UnusedPort()))
                    : Service(protocol);
            int changes = 0;
            QObject::connect(service.get(), &TWeatherService::WeatherChanged, [&] { ++changes; });
            ASSERT_TRUE(service->RefreshWeather());
            Settle(*service);
            const TWeatherCityRow after = Only();
            EXPECT_EQ(after.Temperature, before.Temperature);
            EXPECT_EQ(after.Forecast.size(), 4);
            EXPECT_DOUBLE_EQ(after.UpdateDate, before.UpdateDate);
            EXPECT_GE(changes, 1) << "the page is rendered again after a failure too";
            ASSERT_EQ(service->Notices().size(), 1);
            EXPECT_TRUE(service->Notices().first().contains(QLatin1String(c.Notice)))
                << service->Notices().first().toStdString();
            Reference.SetTemperatureShift(0);
        }
    }
}

// A malformed geocoding answer fails the add with a message that mentions JSON, and nothing is
// stored. Once the search works again, an empty result fails with "Forecast not found", the same
// message the XML protocol gives.
TEST_F(WeatherServiceTest, BrokenSearchFailsTheAdd)
{
    auto service = Service(EWeatherProtocol::OpenMeteo);
    Reference.SetGeocodingFault(EFault::Malformed);
    service->AddCity(QStringLiteral("Kyiv"));
    Settle(*service);
    ASSERT_EQ(Failures.size(), 1);
    EXPECT_TRUE(Failures.first().contains(QStringLiteral("JSON")));
    EXPECT_TRUE(Cities().isEmpty());

    Reference.SetGeocodingFault(EFault::None);
    service->AddCity(QStringLiteral("Atlantis"));
    Settle(*service);
    EXPECT_EQ(Failures.last(), QStringLiteral("Forecast not found"));
    EXPECT_TRUE(Cities().isEmpty());
}
