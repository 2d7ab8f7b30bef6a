/*
 * Drives weather lookups through the download manager and stores what comes back. AddCity,
 * AddPlace and RefreshWeather each build a TRequest and pass a URL to Queue, which records a
 * pending key and registers a completion callback. WeatherDownloaded parses the file by the
 * request's step, then either chains a forecast request after geocoding, raises CityChoiceNeeded,
 * stores the answer, or records a failure. Failures while adding (CityId 0) go to AddProblem and
 * AddCityFailed; failures of stored cities go to CityProblems by city id, which a later stored
 * answer or DeleteCity clears. Notices joins both, and WeatherChanged follows each handled
 * completion.
 */
#include "weather/weatherservice.h"

#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "util/daynumber.h"
#include "util/translate.h"
#include "weather/weatheranswer.h"
#include "weather/weathererror.h"
#include "weather/weatherlog.h"

#include <QPointer>

namespace {

// The city id is the owner tag, so the requests of one city share an owner, and every add (id 0)
// shares the same one.
TDownloadOwner OwnerOf(int cityId)
{
    return TDownloadOwner::Tag(quintptr(cityId));
}

// Example: city 7 asking for address U gives "7 U", so the same address for two cities is two
// entries in Pending.
QString PendingKey(const QString& url, int cityId)
{
    return QString::number(cityId) + QLatin1Char(' ') + url;
}

QString NotFoundText()
{
    return Translate(QStringLiteral("Forecast not found"));
}

} // namespace

TWeatherService::TWeatherService(TDataManager& db, TDownloadManager& manager,
                                 const TWeatherEndpoints& endpoints, QObject* parent)
    : QObject(parent), Db(db), Manager(manager), Service(endpoints)
{
}

void TWeatherService::AddCity(const QString& typedName)
{
    // Surrounding spaces are dropped; a blank name returns before AddProblem is touched, so an
    // earlier notice stays.
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return;
    // Each new add starts without the previous add's notice.
    AddProblem.clear();
    // The XML protocol needs one request; otherwise a geocoding search runs first and its CityId 0
    // marks the request as an add.
    if (Service.Protocol == EWeatherProtocol::Xml)
        Queue(Service.XmlAnswerUrl(name), {EStep::XmlAnswer, 0, name});
    else
        Queue(Service.GeocodingUrl(name, WeatherLanguage()), {EStep::Geocoding, 0, name});
}

void TWeatherService::AddPlace(const TWeatherPlace& place)
{
    AddProblem.clear();
    // CityId 0 makes StoreAnswer treat this as a new city, and the place's display name is the
    // name used when the answer carries no city.
    Queue(Service.ForecastUrl(place.Latitude, place.Longitude), {EStep::Forecast, 0, place.DisplayName()});
}

bool TWeatherService::RefreshWeather()
{
    QList<TWeatherCityRow> cities;
    // On a read error nothing is queued: the message becomes the add notice and WeatherChanged
    // lets the page show it.
    try {
        cities = ReadWeatherCityNames(Db);
    } catch (const std::exception& error) {
        qCWarning(lcWeather) << "cannot read the weather cities:" << error.what();
        AddProblem = QString::fromUtf8(error.what());
        Q_EMIT WeatherChanged();
        return false;
    }
    // The search uses GeocodingSearchName of the stored name, while the request keeps the stored
    // name itself for PickPlace and for notice texts.
    for (const TWeatherCityRow& city : cities) {
        if (Service.Protocol == EWeatherProtocol::Xml)
            Queue(Service.XmlAnswerUrl(city.Name), {EStep::XmlAnswer, city.Id, city.Name});
        else
            Queue(Service.GeocodingUrl(GeocodingSearchName(city.Name), WeatherLanguage()),
                  {EStep::Geocoding, city.Id, city.Name});
    }
    return true;
}

void TWeatherService::DeleteCity(int cityId)
{
    // The notice is dropped only after the store's delete returns; if it throws, the notice stays.
    DeleteWeatherCity(Db, cityId);
    CityProblems.remove(cityId);
}

QStringList TWeatherService::Notices() const
{
    // The add problem comes first, then city problems in ascending city id, the order QMap keeps.
    QStringList notices;
    if (!AddProblem.isEmpty())
        notices.append(AddProblem);
    for (const QString& problem : CityProblems)
        notices.append(problem);
    return notices;
}

void TWeatherService::Queue(const QString& url, const TRequest& request)
{
    // The key goes in before AddTask, so Busy is already true when this returns.
    const QString key = PendingKey(url, request.CityId);
    Pending.insert(key);
    // The QPointer turns into null once the service is destroyed, which the callback checks.
    QPointer<TWeatherService> self(this);
    Manager.AddTask(url, OwnerOf(request.CityId), {}, false, {}, {}, [self, request, key](TDownloadJob& job) {
        // The service may be gone when a late completion arrives at shutdown.
        if (!self)
            return;
        // The key is removed before handling; a chained forecast request queues its own key inside
        // WeatherDownloaded, so Busy stays true from geocoding to forecast.
        self->Pending.remove(key);
        self->WeatherDownloaded(job, request);
    });
}

void TWeatherService::WeatherDownloaded(TDownloadJob& job, const TRequest& request)
{
    try {
        // A download error fails the request without opening the file.
        if (!job.ErrorText().isEmpty()) {
            Fail(request, job.ErrorText());
        } else {
            switch (request.Step) {
            case EStep::XmlAnswer:
                StoreAnswer(ReadWeatherAnswerFile(job.FileName()), request);
                break;
            case EStep::Geocoding:
                PlacesFound(ReadGeocodingAnswer(ReadWeatherFile(job.FileName())), request);
                break;
            case EStep::Forecast:
                StoreAnswer(
                    ReadWeatherAnswer(OpenMeteoAnswerDocument(ReadWeatherFile(job.FileName()), request.Name)),
                    request);
                break;
            }
        }
    } catch (const std::exception& error) {
        qCInfo(lcWeather) << "weather answer for" << request.Name << "refused:" << error.what();
        Fail(request, QString::fromUtf8(error.what()));
    }
    // Emitted after every completion, stored or refused, so the page is built again.
    Q_EMIT WeatherChanged();
}

void TWeatherService::PlacesFound(const QList<TWeatherPlace>& places, const TRequest& request)
{
    // A refresh picks the place whose name matches the stored one and asks for its forecast under
    // the same city id; no match leaves a not-found notice.
    if (request.CityId != 0) {
        const std::optional<TWeatherPlace> place = PickPlace(places, request.Name);
        if (!place)
            return Fail(request, NotFoundText());
        Queue(Service.ForecastUrl(place->Latitude, place->Longitude),
              {EStep::Forecast, request.CityId, place->DisplayName()});
        return;
    }
    // An add with one place skips the choice and continues as AddPlace; several wait for the
    // user's pick through AddPlace.
    if (places.isEmpty())
        return Fail(request, NotFoundText());
    if (places.size() == 1)
        return AddPlace(places.first());
    Q_EMIT CityChoiceNeeded(request.Name, places);
}

void TWeatherService::StoreAnswer(TWeatherAnswerRecord answer, const TRequest& request)
{
    // An answer without a forecast keeps whatever was stored before.
    if (!answer.Found())
        return Fail(request, NotFoundText());
    // Only adds fill an empty city name, from the typed name or the chosen place's display name.
    if (request.CityId == 0 && answer.City.isEmpty())
        answer.City = request.Name;
    const int cityId = StoreWeatherAnswer(Db, request.CityId, answer, NowDayNumber());
    // The returned id is the city whose earlier failure notice now goes away.
    CityProblems.remove(cityId);
}

void TWeatherService::Fail(const TRequest& request, const QString& message)
{
    // Notice text is "<name>: <message>", e.g. "Paris: Forecast not found"; AddCityFailed carries
    // only the message, and a city's new notice replaces its previous one.
    if (request.CityId == 0) {
        AddProblem = request.Name + QStringLiteral(": ") + message;
        Q_EMIT AddCityFailed(message);
    } else {
        CityProblems.insert(request.CityId, request.Name + QStringLiteral(": ") + message);
    }
}
