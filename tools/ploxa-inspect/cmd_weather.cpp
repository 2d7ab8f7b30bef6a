// weather DIR [--add CITY]: adds the city when asked, refreshes every stored city through the
// weather download manager and the same completion as the window, and prints the weather
// tables as JSON. Exit code 1 when an add or a refresh failed (the "notices" say why).
#include "inspectcommand.h"
#include "userdatabase.h"

#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "storage/weatherstore.h"
#include "util/daynumber.h"
#include "weather/weatherservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Allows up to 120000 ms, two minutes, for one wait before the command gives up with exit code 1.
constexpr qint64 PatienceMs = 120000;

// Runs queued events, where the download completions arrive, until the service stops being busy;
// returns false on timeout instead of waiting forever.
bool WaitUntilIdle(const TWeatherService& service)
{
    QElapsedTimer timer;
    timer.start();
    while (service.Busy()) {
        if (timer.elapsed() > PatienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

QJsonObject CityJson(const TWeatherCityRow& city)
{
    QJsonArray days;
    for (const TWeatherForecastRecord& day : city.Forecast)
        days.append(QJsonObject{{QStringLiteral("day_of_week"), day.DayOfWeek},
                                {QStringLiteral("conditions"), day.Conditions},
                                {QStringLiteral("temp_low_c"), day.Low},
                                {QStringLiteral("temp_high_c"), day.High},
                                {QStringLiteral("icon"), day.Icon}});
    const QDateTime updated = DateTimeFromDayNumber(city.UpdateDate);
    return QJsonObject{
        {QStringLiteral("id"), city.Id},
        {QStringLiteral("name"), city.Name},
        {QStringLiteral("update_date"),
         city.UpdateDate != 0 && updated.isValid() ? updated.toString(Qt::ISODate) : QString()},
        {QStringLiteral("conditions"), city.Conditions},
        {QStringLiteral("humidity"), city.Humidity},
        {QStringLiteral("wind"), city.Wind},
        {QStringLiteral("temp_c"), city.Temperature},
        {QStringLiteral("icon"), city.Icon},
        {QStringLiteral("unit_system"), city.UnitSystem},
        {QStringLiteral("forecast"), days},
    };
}

int Weather(const QStringList& args)
{
    QStringList folder;
    QString city;
    // Every word except "--add" and its value goes into folder, and RunOnUserDatabase then demands
    // exactly one folder.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--add") && i + 1 < args.size())
            city = args.at(++i);
        else
            folder.append(args.at(i));
    }
    // With "--add" last or followed by a blank city, an extra word is added so the folder count is
    // not 1; "weather DIR --add ' '" gives [DIR, --add] and the usage line.
    if (args.contains(QStringLiteral("--add")) && city.trimmed().isEmpty())
        folder.append(QStringLiteral("--add")); // let the frame print the usage
    return RunOnUserDatabase(
        "weather", folder, [&city](TDataManager& db, QTextStream& out, QTextStream& err) {
            // Downloads are written into this temporary folder, which is removed when the work
            // returns.
            QTemporaryDir downloads;
            if (!downloads.isValid()) {
                err << "Cannot create a temporary folder\n";
                return 1;
            }
            TDownloadManager manager(downloads.path());
            // One job at a time, so the service's requests run one after another.
            manager.SetMaxJobs(1);
            manager.Resume();
            TWeatherService service(db, manager, WeatherEndpointsFromEnvironment());
            // When a typed name matches several places, the first one is taken without asking and
            // the whole list goes to stderr.
            QObject::connect(&service, &TWeatherService::CityChoiceNeeded,
                             [&](const QString& typed, const QList<TWeatherPlace>& places) {
                                 err << "several places are called " << typed << "; taking the first of:\n";
                                 for (const TWeatherPlace& place : places)
                                     err << "  " << place.DisplayName() << "\n";
                                 err.flush();
                                 service.AddPlace(places.first());
                             });
            // The new city is added and waited for first, so the refresh that follows includes it.
            if (!city.isEmpty()) {
                service.AddCity(city);
                if (!WaitUntilIdle(service)) {
                    err << "The weather service did not answer in time\n";
                    return 1;
                }
            }
            service.RefreshWeather();
            if (!WaitUntilIdle(service)) {
                err << "The weather service did not answer in time\n";
                return 1;
            }
            QJsonArray cities;
            // The cities are read back from the database after the refresh, so the JSON shows what
            // was stored.
            for (const TWeatherCityRow& row : ReadWeatherCities(db))
                cities.append(CityJson(row));
            const QStringList notices = service.Notices();
            out << QJsonDocument(
                       QJsonObject{{QStringLiteral("cities"), cities},
                                   {QStringLiteral("notices"), QJsonArray::fromStringList(notices)}})
                       .toJson(QJsonDocument::Indented);
            // Any notice, from the add or the refresh, turns the exit code into 1 even though the
            // tables are printed.
            return notices.isEmpty() ? 0 : 1;
        });
}

const TInspectCommand
    command("weather",
            "DIR [--add CITY]   add a city, refresh every stored city and print the weather "
            "tables as JSON",
            Weather);
} // namespace
