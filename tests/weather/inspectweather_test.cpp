// ploxa-inspect weather against the loopback reference service: the stored rows as JSON, the
// choice among places of one name, and the exit status of a failed add.
#include "support/temphome.h"
#include "support/weatherreferenceserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Json is the standard output parsed as a JSON object. It stays empty when the output is not such
// an object, so the lookups in the tests then find nothing rather than crash.
struct TRun
{
    int ExitCode = -1;
    QJsonObject Json;
    QByteArray Err;
};

class InspectWeatherTest : public ::testing::Test
{
protected:
    // Runs ploxa-inspect from PLOXA_PROGRAM_DIR with "weather", the temporary home and the given
    // arguments. Both the weather and the geocoding URLs point at the loopback reference server. A
    // run that has not finished within 120 s fails the test, but whatever was read is still
    // returned.
    TRun Inspect(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PLOXA_WEATHER_URL"), Reference.BaseUrl());
        environment.insert(QStringLiteral("PLOXA_GEOCODING_URL"), Reference.BaseUrl());
        process.setProcessEnvironment(environment);
        process.setProgram(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"));
        process.setArguments(QStringList{QStringLiteral("weather"), Home.Path()} + args);
        process.start();
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                process.readAllStandardError()};
    }

    TWeatherReferenceServer Reference;
    TempHome Home;
};

} // namespace

// "Springfield" has several matches. The program is expected to list them on stderr and add the
// first one, Illinois. A new database already holds three cities, so four rows come back, newest
// first, and every row must have been refreshed to four forecast days.
TEST_F(InspectWeatherTest, AddsTheFirstOfSeveralPlacesAndRefreshesEveryCity)
{
    const TRun run = Inspect({QStringLiteral("--add"), QStringLiteral("Springfield")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("Springfield, Missouri, United States")) << "the choices are listed";
    const QJsonArray cities = run.Json[QStringLiteral("cities")].toArray();
    ASSERT_EQ(cities.size(), 4) << "the three cities of a new database and the added one";
    const QJsonObject newest = cities[0].toObject();
    EXPECT_EQ(newest[QStringLiteral("name")].toString(),
              QStringLiteral("Springfield, Illinois, United States"));
    EXPECT_EQ(newest[QStringLiteral("unit_system")].toString(), QStringLiteral("SI"));
    EXPECT_FALSE(newest[QStringLiteral("update_date")].toString().isEmpty());
    const QJsonArray days = newest[QStringLiteral("forecast")].toArray();
    ASSERT_EQ(days.size(), 4);
    EXPECT_EQ(days[0].toObject()[QStringLiteral("day_of_week")].toString(), QStringLiteral("Mon"));
    for (const QJsonValue& city : cities)
        EXPECT_EQ(city.toObject()[QStringLiteral("forecast")].toArray().size(), 4)
            << city.toObject()[QStringLiteral("name")].toString().toStdString();
    EXPECT_TRUE(run.Json[QStringLiteral("notices")].toArray().isEmpty());
}

// "Atlantis" is unknown to the reference service, so the add exits with status 1. It leaves one
// notice of the form "<name>: <message>" and the three seeded cities stay as they were. "--add"
// without a name must exit with the different status 2.
TEST_F(InspectWeatherTest, FailedAddExitsWithItsNotice)
{
    const TRun run = Inspect({QStringLiteral("--add"), QStringLiteral("Atlantis")});
    EXPECT_EQ(run.ExitCode, 1);
    const QJsonArray notices = run.Json[QStringLiteral("notices")].toArray();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].toString(), QStringLiteral("Atlantis: Forecast not found"));
    EXPECT_EQ(run.Json[QStringLiteral("cities")].toArray().size(), 3);
    EXPECT_EQ(Inspect({QStringLiteral("--add")}).ExitCode, 2);
}
