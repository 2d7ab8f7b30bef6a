/*
 * Drives the weather page from four sources: the service's signals, the view's link and hover
 * signals, the refresh timer and the navigator's switch to weather mode. Every page, including
 * loading and error pages, goes through ShowPage. ShowPage keeps a copy in LastPage so
 * SettingsChanged can draw it again with the current font. The user is questioned only through
 * AskCityName and ChoosePlace, which the constructor fills with input dialogs. Once Shutdown sets
 * Stopped, refreshes, renders, add failures and place choices are ignored, though city deletion
 * and adding still run.
 */
#include "shell/weather/weathercontroller.h"

#include "shell/common/backgroundworkers.h"
#include "shell/common/folderlayout.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/description/htmlview.h"
#include "shell/description/pagelinks.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "util/translate.h"
#include "weather/weatherpage.h"
#include "weather/weatherservice.h"
#include "weather/weatherunits.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QInputDialog>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {
// OnLinkClick and the hover handler compare against this exact string; it is never looked up as a
// real address.
const QString AddCityLink = QStringLiteral("internal://add_city");

// The page's own link to the add command, below the cities.
QString AddCityFooter()
{
    // The translated label is HTML-escaped, so translation text cannot break the page markup.
    return QStringLiteral("<p style=\"font-size: 9pt;\"><a href=\"") + AddCityLink +
           QStringLiteral("\" style=\"color: #a9c1ea;\">") +
           Translate(QStringLiteral("Add city")).toHtmlEscaped() + QStringLiteral("</a></p>");
}

bool MayOpen(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

// The service is a child of the controller and is deleted with it; its endpoints come from the
// environment.
TWeatherController::TWeatherController(const TShellContext& context, QTimer& timerWeather, THtmlView& view,
                                       QObject* parent)
    : TShellFeature(parent), Ctx(context), TimerWeather(timerWeather), View(view),
      Weather(new TWeatherService(context.Db, *context.Workers.WeatherDownloadManager,
                                  WeatherEndpointsFromEnvironment(), this))
{
    // Light text on the panel's dark background.
    QPalette colours = View.palette();
    colours.setColor(QPalette::Base, QColor(56, 61, 73));
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::Link, QColor(169, 193, 234));
    View.setPalette(colours);

    AskCityName = [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(
            &Ctx.Window, Translate(QStringLiteral("Add city to weather panel")),
            Translate(QStringLiteral("Please enter city name")), QLineEdit::Normal, QString(), &ok);
        // A cancelled dialog gives an empty name, which ActWeatherAddCityExecute ignores.
        return ok ? name : QString();
    };
    ChoosePlace = [this](const QString& typedName, const QStringList& places) {
        bool ok = false;
        const QString chosen =
            QInputDialog::getItem(&Ctx.Window, Translate(QStringLiteral("Add city to weather panel")),
                                  Translate(QStringLiteral("Several places are called %s. Which one?"))
                                      .replace(QStringLiteral("%s"), typedName),
                                  places, 0, false, &ok);
        // The index is looked up from the chosen text, so of two places with the same display name
        // the first is always picked; cancelling gives -1.
        return ok ? int(places.indexOf(chosen)) : -1;
    };

    connect(Weather, &TWeatherService::WeatherChanged, this, &TWeatherController::RenderWeather);
    connect(Weather, &TWeatherService::CityChoiceNeeded, this, &TWeatherController::OnCityChoiceNeeded);
    // After Shutdown, late failures show no dialog.
    connect(Weather, &TWeatherService::AddCityFailed, this, [this](const QString& message) {
        if (!Stopped)
            Ctx.ShowError(message);
    });
    connect(&View, &THtmlView::LinkClicked, this, &TWeatherController::OnLinkClick);
    connect(&View, &THtmlView::LinkHovered, this, [this](const QString& address) {
        // Hovering the add link shows "Add city"; any other link shows HoverStatusText's version
        // of the address.
        Ctx.ShowStatus(address == AddCityLink ? Translate(QStringLiteral("Add city"))
                                              : HoverStatusText(address));
    });
    connect(&TimerWeather, &QTimer::timeout, this, &TWeatherController::RefreshWeather);
    connect(&Ctx.Nav, &TNavigator::ModeSwitched, this, [this](EWorkMode mode) {
        if (mode != EWorkMode::Weather)
            return;
        RenderWeather();
        // The first visit refreshes; after that the hourly timer does.
        if (!TimerWeather.isActive())
            RefreshWeather();
    });
}

void TWeatherController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActWeatherAddCity, [this] { ActWeatherAddCityExecute(); });
    actions.SetHandler(ECommand::ActWeatherRefresh, [this] { RefreshWeather(); });
    // Each factory returns a handler bound to one unit. The handler stores the unit and redraws,
    // and RenderWeather then ticks the matching action.
    const auto degrees = [this](EDegreesSystem value) {
        return [this, value] {
            StoreDegreesSystem(Ctx.Db, value);
            RenderWeather();
        };
    };
    const auto wind = [this](EWindSpeedUnit value) {
        return [this, value] {
            StoreWindSpeedUnit(Ctx.Db, value);
            RenderWeather();
        };
    };
    actions.SetHandler(ECommand::ActTempCelcium, degrees(EDegreesSystem::Celsius));
    actions.SetHandler(ECommand::ActTempFahrenheit, degrees(EDegreesSystem::Fahrenheit));
    actions.SetHandler(ECommand::ActWindSpeedMPS, wind(EWindSpeedUnit::MetresPerSecond));
    actions.SetHandler(ECommand::ActWindSpeedKMPH, wind(EWindSpeedUnit::KilometresPerHour));
    actions.SetHandler(ECommand::ActWindSpeedMPH, wind(EWindSpeedUnit::MilesPerHour));
    // The action groups make each unit set exclusive, so checking one unit unchecks the others in
    // its group.
    DegreesGroup = new QActionGroup(this);
    for (ECommand command : {ECommand::ActTempCelcium, ECommand::ActTempFahrenheit})
        DegreesGroup->addAction(actions[command]);
    WindGroup = new QActionGroup(this);
    for (ECommand command :
         {ECommand::ActWindSpeedMPS, ECommand::ActWindSpeedKMPH, ECommand::ActWindSpeedMPH})
        WindGroup->addAction(actions[command]);
    const std::pair<ECommand, const char*> hints[] = {
        {ECommand::ActWeatherRefresh, UI_TEXT("Refresh weather")},
        {ECommand::ActTempCelcium, UI_TEXT("View degrees in Celcium")},
        {ECommand::ActTempFahrenheit, UI_TEXT("View degrees in Fahrehheit")},
        {ECommand::ActWindSpeedMPS, UI_TEXT("View wind speed in mps")},
        {ECommand::ActWindSpeedKMPH, UI_TEXT("View wind speed in kmh")},
        {ECommand::ActWindSpeedMPH, UI_TEXT("View wind speed in mph")},
    };
    // Tooltips are translated here, at registration.
    for (const auto& [command, hint] : hints)
        actions[command]->setToolTip(Translate(QLatin1String(hint)));
}

void TWeatherController::ActWeatherAddCityExecute()
{
    // A whitespace-only name is ignored, but a valid name is passed untrimmed.
    const QString name = AskCityName ? AskCityName() : QString();
    if (!name.trimmed().isEmpty())
        Weather->AddCity(name);
}

void TWeatherController::OnCityChoiceNeeded(const QString& typedName, const QList<TWeatherPlace>& places)
{
    // Choices arriving after Shutdown, or with no ChoosePlace set, are dropped and no place is
    // added.
    if (Stopped || !ChoosePlace)
        return;
    QStringList names;
    for (const TWeatherPlace& place : places)
        names.append(place.DisplayName());
    const int chosen = ChoosePlace(typedName, names);
    // A cancel (-1) or an index past the list adds nothing.
    if (chosen >= 0 && chosen < places.size())
        Weather->AddPlace(places.at(chosen));
}

void TWeatherController::RefreshWeather()
{
    if (Stopped)
        return;
    // The loading page shows until an answer triggers RenderWeather.
    ShowPage(WeatherLoadingPage(Ctx.Folders.ResourcesFolder));
    // Stopping before starting restarts the timer's full interval from this refresh. The first
    // refresh, by command, first visit or timer, is what starts the timer.
    TimerWeather.stop();
    Weather->RefreshWeather();
    TimerWeather.start();
    // Nothing to wait for (no city stored): the page must not keep saying "Refreshing...".
    if (!Weather->Busy())
        RenderWeather();
}

void TWeatherController::RenderWeather()
{
    if (Stopped)
        return;
    TWeatherPage page;
    try {
        // The global RenderWeather builds the page; an exception replaces the page with its
        // escaped message and leaves the unit actions as they were.
        page = ::RenderWeather(Ctx.Db, Ctx.Folders.ResourcesFolder, Weather->Notices());
    } catch (const std::exception& error) {
        ShowPage(QStringLiteral("<p>") + QString::fromUtf8(error.what()).toHtmlEscaped() +
                 QStringLiteral("</p>"));
        return;
    }
    const TWeatherUnits& units = page.Units;
    // The unit checks follow the stored units each time, so they match the page even after a
    // change made elsewhere.
    Ctx.Actions[ECommand::ActTempCelcium]->setChecked(units.Degrees == EDegreesSystem::Celsius);
    Ctx.Actions[ECommand::ActTempFahrenheit]->setChecked(units.Degrees == EDegreesSystem::Fahrenheit);
    Ctx.Actions[ECommand::ActWindSpeedMPS]->setChecked(units.Wind == EWindSpeedUnit::MetresPerSecond);
    Ctx.Actions[ECommand::ActWindSpeedKMPH]->setChecked(units.Wind == EWindSpeedUnit::KilometresPerHour);
    Ctx.Actions[ECommand::ActWindSpeedMPH]->setChecked(units.Wind == EWindSpeedUnit::MilesPerHour);
    ShowPage(page.Html + AddCityFooter());
}

void TWeatherController::SettingsChanged()
{
    // Before any page has been shown there is nothing to redraw.
    if (!LastPage.isEmpty())
        ShowPage(LastPage);
}

void TWeatherController::ShowPage(const QString& markup)
{
    LastPage = markup;
    // The font comes from the description body setting, "Arial" when unset, always at 12 points.
    // Relative links resolve against the forecast base address.
    const QString font = Ctx.Db.GetConfigStr(QStringLiteral("desc_body_font_name"), QStringLiteral("Arial"));
    View.ShowPage(markup, Weather->Endpoints().ForecastBase, QFont(font, 12));
}

void TWeatherController::OnLinkClick(const QString& address)
{
    if (address == AddCityLink) {
        ActWeatherAddCityExecute();
        return;
    }
    // Links that are not the program's own are expanded against the view's base address and opened
    // only when MayOpen allows them.
    if (!IsOwnLink(address)) {
        const QString target = ExpandAddress(address, View.BaseAddress());
        if (MayOpen(target))
            QDesktopServices::openUrl(QUrl(target));
        return;
    }
    const TInternalLink link = ParseInternalLink(address);
    // Delete-city is the only own link kind acted on; any other parsed kind is ignored.
    if (link.Kind == EInternalLink::DeleteCity)
        DeleteCity(link.Id);
}

void TWeatherController::DeleteCity(int cityId)
{
    // Declining the question leaves the city stored and the page unchanged.
    if (!Ctx.Ask(Translate(QStringLiteral("Are you sure you want delete this city?"))))
        return;
    try {
        // A failed delete shows the error and skips the redraw.
        Weather->DeleteCity(cityId);
    } catch (const std::exception& error) {
        Ctx.ShowError(QString::fromUtf8(error.what()));
        return;
    }
    RenderWeather();
}

void TWeatherController::Shutdown()
{
    // Stopped blocks every later render and refresh, and stopping the timer prevents further
    // hourly refreshes.
    Stopped = true;
    TimerWeather.stop();
}
