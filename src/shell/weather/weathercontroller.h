#pragma once
// The weather mode: the page in the weather view, its links (delete a city, add a city), the
// add and refresh commands, the hourly refresh timer and the five unit commands in their two
// radio groups. The forecast service (TWeatherService) stores every answer; the page is always
// rendered from the stored rows.
//
// Refresh: the command, TimerWeather (one hour, started by the first refresh) and the first
// visit of the mode. While answers are awaited the view shows the loading page; every answer
// renders the page again.
//
// UI thread. The service's requests run on the window's weather download manager, which the
// window stops after Shutdown; late completions find the service gone and do nothing.
#include "shell/common/shellfeature.h"
#include "weather/openmeteo.h"

#include <QList>
#include <QString>

#include <functional>

class QActionGroup;
class QTimer;
class THtmlView;
class TWeatherService;
struct TShellContext;

class TWeatherController : public TShellFeature
{
    Q_OBJECT
public:
    // timerWeather: the hourly refresh timer (stopped until the first refresh). view: the
    // weather page's view.
    TWeatherController(const TShellContext& context, QTimer& timerWeather, THtmlView& view, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;
    // The page font may have changed: the shown page is drawn again.
    void SettingsChanged() override;
    void Shutdown() override;

    void ActWeatherAddCityExecute();
    void RefreshWeather();
    // Builds the page from the stored rows and shows it; checks the unit commands.
    void RenderWeather();
    // A link of the page: the program's own ones are handled here, others open outside.
    void OnLinkClick(const QString& address);

    // The questions of the commands (tests answer them): the typed city name (empty when
    // cancelled) and the place picked among several of one name (-1 when cancelled).
    std::function<QString()> AskCityName;
    std::function<int(const QString& typedName, const QStringList& places)> ChoosePlace;

    TWeatherService& Service() const { return *Weather; }
    const QString& Page() const { return LastPage; }

private:
    void ShowPage(const QString& markup);
    void DeleteCity(int cityId);
    void OnCityChoiceNeeded(const QString& typedName, const QList<TWeatherPlace>& places);

    const TShellContext& Ctx;
    QTimer& TimerWeather;
    THtmlView& View;
    TWeatherService* Weather;
    QActionGroup* DegreesGroup = nullptr;
    QActionGroup* WindGroup = nullptr;
    QString LastPage;
    bool Stopped = false;
};
