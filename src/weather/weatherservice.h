#pragma once
// TWeatherService: adds cities, refreshes the stored ones and stores every answer.
//
// Threads and ownership: lives on the UI thread, created by the window's weather feature with
// the database and the weather download manager (one worker, completions on the UI thread,
// both owned by the window and outliving the service's requests or stopped first). Every
// completion runs WeatherDownloaded's work on the UI thread: read the answer, check it,
// store it in one transaction, then WeatherChanged. A failed answer keeps the stored one and
// leaves a notice for the page.
#include "net/downloadtask.h"
#include "storage/weatherstore.h"
#include "weather/openmeteo.h"
#include "weather/weatherendpoints.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class TDataManager;
class TDownloadJob;
class TDownloadManager;

class TWeatherService : public QObject
{
    Q_OBJECT
public:
    TWeatherService(TDataManager& db, TDownloadManager& manager, const TWeatherEndpoints& endpoints,
                    QObject* parent = nullptr);

    const TWeatherEndpoints& Endpoints() const { return Service; }

    // Looks the typed name up. The XML protocol asks for the forecast at once; Open-Meteo
    // searches first: one place is added at once, several raise CityChoiceNeeded, none
    // AddCityFailed. A blank name does nothing.
    void AddCity(const QString& typedName);
    // Adds the place chosen after CityChoiceNeeded.
    void AddPlace(const TWeatherPlace& place);
    // Queues one request per stored city, oldest first. Returns false when the cities could
    // not be read (a notice says why).
    bool RefreshWeather();
    // Removes the city, its forecast days and its notice.
    void DeleteCity(int cityId);

    // Requests queued or running.
    bool Busy() const { return !Pending.isEmpty(); }
    // The problems of the last answers, for the top of the page: the last failed add, then
    // one line per city whose last refresh failed.
    QStringList Notices() const;

Q_SIGNALS:
    // An answer was handled (stored or refused): render the page again.
    void WeatherChanged();
    // Several places carry the typed name; call AddPlace with the one the user picks.
    void CityChoiceNeeded(const QString& typedName, const QList<TWeatherPlace>& places);
    // Adding failed: "Forecast not found" (translated) or why the answer was refused.
    void AddCityFailed(const QString& message);

private:
    enum class EStep
    {
        XmlAnswer,
        Geocoding,
        Forecast,
    };
    struct TRequest
    {
        EStep Step = EStep::XmlAnswer;
        int CityId = 0; // 0 while adding
        QString Name;   // typed, stored or the chosen place's name
    };

    void Queue(const QString& url, const TRequest& request);
    void WeatherDownloaded(TDownloadJob& job, const TRequest& request);
    void PlacesFound(const QList<TWeatherPlace>& places, const TRequest& request);
    void StoreAnswer(TWeatherAnswerRecord answer, const TRequest& request);
    void Fail(const TRequest& request, const QString& message);

    TDataManager& Db;
    TDownloadManager& Manager;
    TWeatherEndpoints Service;
    QSet<QString> Pending; // address and owner of every queued or running request
    QString AddProblem;
    QMap<int, QString> CityProblems;
};
