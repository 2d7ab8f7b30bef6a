/*
 * Connects the player controller to the main window. The constructor fills the controller's window
 * hooks with calls to the navigator, tray, status bar and notifications, puts the panel before the
 * status bar, installs the in-window media keys and the MPRIS service, and makes the visualisation
 * timer follow the panel's visibility. FirstShow attaches the timers and only then starts the
 * controller. Open turns a file or address from outside into an item owned in Opened.
 * PlayOpenedAsRadio replaces a TV attempt that found only sound with a radio station. Shutdown
 * stops the controller before it releases Opened.
 */
#include "shell/player/playerfeature.h"

#include "items/favorites.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/common/shelltimers.h"
#include "shell/frame/traycontroller.h"
#include "shell/lists/navigator.h"
#include "shell/player/frmplayervolume.h"
#include "shell/player/frmvisualisation.h"
#include "shell/player/mediakeys.h"
#include "shell/player/mpris/mprisservice.h"
#include "shell/player/playercontroller.h"
#include "shell/player/playerpanel.h"
#include "shell/player/visualbox.h"
#include "util/openargument.h"

#include <QBoxLayout>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
// Sound files and stations that carry no picture: these skip the TV attempt.
bool IsSoundName(const QString& name)
{
    // Matching is by suffix and ignores case, so "SONG.MP3" counts. A name without one of these
    // endings gives false.
    static const char* const extensions[] = {".mp3", ".ogg", ".oga", ".opus", ".flac",
                                             ".m4a", ".aac", ".wma", ".wav"};
    for (const char* extension : extensions)
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

// This is the same suffix test for containers that may carry a picture. Open uses it only for
// local files: such a file becomes a TV station instead of a media file.
bool IsVideoName(const QString& name)
{
    static const char* const extensions[] = {".ts",  ".m2ts", ".mp4", ".m4v",  ".mkv", ".webm",
                                             ".flv", ".mov",  ".mpg", ".mpeg", ".avi"};
    for (const char* extension : extensions)
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

QString AddressName(const QString& address)
{
    const QUrl url(address);
    return url.fileName().isEmpty() ? url.host() : url.host() + QStringLiteral(" - ") + url.fileName();
}
} // namespace

TPlayerFeature::TPlayerFeature(const TShellContext& context, TPlayerController& controller,
                               const TWindowParts& parts, QObject* parent)
    : TShellFeature(parent), Ctx(context), Controller(controller), Parts(parts)
{
    TPlayerWindowHooks& hooks = Controller.Hooks;
    TNavigator& nav = Ctx.Nav;
    // The hooks capture the navigator by reference, so Ctx.Nav has to outlive any call the
    // controller makes through them.
    hooks.SelectedCategory = [&nav] { return nav.SelectedCategory(); };
    hooks.LibraryView = [&nav] { return nav.State().LibraryView(); };
    hooks.RepaintItems = [&nav] { nav.RepaintItems(); };
    hooks.UpdateActions = [this] {
        // The player's own command states are set before the general refresh, so that refresh sees
        // them.
        Controller.ApplyCommandStates(Ctx.Actions);
        Ctx.UpdateActions();
    };
    hooks.SetTrayHint = [this](const QString& hint) {
        if (Parts.Tray)
            Parts.Tray->SetToolTip(hint);
    };
    hooks.SetStatusBar = Ctx.ShowStatus;
    hooks.SongChanged = [this](const QString& station, const QString& song, TPloxaMediaItem* item) {
        Ctx.PostNotification(station, song, item);
    };
    hooks.ShowItemInLists = [&nav](TPloxaCustomItem* item) { nav.ShowItemInLists(item); };

    auto* panel = new TPlayerPanel(Controller, Ctx.Actions, &Ctx.Window);
    // indexOf puts the panel just before the status bar. If the status bar is not in this layout,
    // indexOf gives -1 and Qt appends the panel at the end.
    Parts.PanelLayout->insertWidget(Parts.PanelLayout->indexOf(Parts.StatusBar), panel);

    // Media keys pressed inside the window; the commands decide whether they apply.
    auto* keys = new TMediaKeys(this);
    TShellActions& actions = Ctx.Actions;
    keys->OnPlayPause = [&actions] { actions.TriggerIfAvailable(ECommand::ActPlayPause); };
    keys->OnNext = [&actions] { actions.TriggerIfAvailable(ECommand::ActPlayNext); };
    keys->OnPrior = [&actions] { actions.TriggerIfAvailable(ECommand::ActPlayPrior); };
    // Stop does not go through a command. StopPlayback(false) does not keep the TV-out window.
    keys->OnStop = [this] { Controller.StopPlayback(false); };
    Ctx.Window.installEventFilter(keys);

    Mpris = new TMprisService(Controller, this);
    // Raise restores the window. Quit closes the main window, the same way the user would.
    Mpris->Root().OnRaise = Parts.RestoreWindow;
    Mpris->Root().OnQuit = [this] { Ctx.Window.close(); };
    Mpris->Register();

    if (Parts.Tray)
        connect(Parts.Tray, &TTrayController::ClickedOnce, this, &TPlayerFeature::ToggleVolumePopup);
    connect(Parts.Timers.TimerVisualisation, &QTimer::timeout, panel, &TPlayerPanel::DrawSpectrum);
    connect(panel->VisualBox(), &TVisualBox::DoubleClicked, this, [this, panel] {
        TFrmVisualisation* spectrum = panel->OpenSpectrumWindow(Ctx.Ini);
        // While the spectrum covers the screen, the main window steps aside.
        spectrum->OnEnlarged = [this](bool enlarged) { Ctx.Window.setVisible(!enlarged); };
    });
    // The visualisation timer (and with it the stall watch) runs while the panel shows.
    connect(&Controller, &TPlayerController::PanelRefreshed, this, [this](const TPlayerPanelState& state) {
        QTimer* timer = Parts.Timers.TimerVisualisation;
        // The timer starts only when it is not running yet, so each refresh tick does not restart
        // it.
        if (!state.Visible)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    });
}

TPlayerFeature::~TPlayerFeature() = default;

void TPlayerFeature::RegisterCommands(TShellActions& actions)
{
    // Play goes through this feature's PlayItem, so the item also joins the recent ones. The other
    // commands call the controller directly, and both pause commands share one handler.
    actions.SetHandler(ECommand::ActPlay, [this] { PlayItem(Ctx.Nav.SelectedItem()); });
    actions.SetHandler(ECommand::ActRandomPlay, [this] { ActRandomPlayExecute(); });
    actions.SetHandler(ECommand::ActPlayPause, [this] { Controller.PlayPause(); });
    actions.SetHandler(ECommand::ActPlayPauseSmall, [this] { Controller.PlayPause(); });
    actions.SetHandler(ECommand::ActPlayNext, [this] { Controller.PlayNext(); });
    actions.SetHandler(ECommand::ActPlayPrior, [this] { Controller.PlayPrior(); });
}

void TPlayerFeature::FirstShow()
{
    TShellTimers& timers = Parts.Timers;
    Controller.AttachTimers(timers.Timer, timers.TimerPlayStatus, timers.TimerVisualisation,
                            timers.TimerStalled);
    // The timers must be attached before Start, because Start resumes the thread and replays the
    // remembered item.
    Controller.Start();
}

void TPlayerFeature::SettingsChanged()
{
    Controller.ReadRememberSetting();
}

void TPlayerFeature::Shutdown()
{
    Controller.Shutdown();
    // The opened item goes while the lists it may have joined ("Recent") still exist.
    if (Opened) {
        Ctx.Deleter.Release(Opened.get());
        Opened.reset();
    }
}

bool TPlayerFeature::Open(const TOpenArgument& argument)
{
    if (argument.Kind != EOpenKind::Stream)
        return false;
    const QFileInfo file(argument.Target);
    // Local means an absolute path to an existing regular file. A relative path or a missing file
    // is handled as an address.
    const bool local = file.isAbsolute() && file.isFile();
    std::unique_ptr<TPloxaMediaItem> item;
    if (local && !IsVideoName(file.fileName())) {
        auto media = std::make_unique<TPloxaMediaFile>();
        media->FileName = file.absoluteFilePath();
        media->Name = file.completeBaseName();
        item = std::move(media);
    } else if (!local && IsSoundName(QUrl(argument.Target).path())) {
        // An address plays like a station: playlists are resolved, titles announced.
        auto station = std::make_unique<TPloxaRadioStation>();
        station->MediaUrl = argument.Target;
        station->Name = AddressName(argument.Target);
        item = std::move(station);
    } else {
        // Anything else may carry a picture: it is tried as TV first, and one that carries sound
        // only comes back through PlayOpenedAsRadio.
        auto station = std::make_unique<TPloxaTVStation>();
        // A local video is given as a file URL, so the TV path receives an address in both cases.
        station->MediaUrl = local ? QUrl::fromLocalFile(file.absoluteFilePath()).toString() : argument.Target;
        station->Name = local ? file.completeBaseName() : AddressName(argument.Target);
        item = std::move(station);
    }
    // The item opened before goes first: releasing it later would stop the new one.
    if (Opened)
        Ctx.Deleter.Release(Opened.get());
    Opened = std::move(item);
    // Only a TV station goes through PlayAddress, which shows its window once a picture is known
    // to come. Unlike the feature's PlayItem, an opened item is not added to the recent ones.
    if (Opened->Kind() == EItemKind::TVStation)
        Controller.PlayAddress(Opened.get());
    else
        Controller.PlayItem(Opened.get());
    Ctx.UpdateActions();
    return true;
}

bool TPlayerFeature::PlayOpenedAsRadio(TPloxaMediaItem* item)
{
    // Only the item that Open currently owns qualifies. A null item or any other item gives false,
    // and nothing is scheduled.
    if (!item || item != Opened.get())
        return false;
    // Replaced once the TV opening that asked has returned.
    QTimer::singleShot(0, this, [this, address = item->MediaUrl, tried = item] {
        if (Opened.get() != tried)
            return;
        auto station = std::make_unique<TPloxaRadioStation>();
        station->MediaUrl = address;
        // The name comes from the item still held, so the radio station keeps the name Open gave.
        station->Name = Opened->Name;
        Ctx.Deleter.Release(Opened.get());
        Opened = std::move(station);
        Controller.PlayItem(Opened.get());
        Ctx.UpdateActions();
    });
    return true;
}

void TPlayerFeature::PlayItem(TPloxaCustomItem* item)
{
    // A null item, such as when nothing is selected, does nothing.
    if (!item)
        return;
    Controller.PlayItem(item);
    AddToRecent(item);
    Ctx.Nav.RepaintCategories();
    Ctx.Nav.RepaintItems();
    Ctx.UpdateActions();
}

void TPlayerFeature::ActRandomPlayExecute()
{
    TNavigator& nav = Ctx.Nav;
    // The filter copies the navigator's current mode, country, language and text, so random play
    // picks from what the lists show.
    TItemFilter filter;
    filter.Mode = nav.WorkMode();
    filter.CountryId = nav.CountryFilter();
    filter.LanguageId = nav.LanguageFilter();
    filter.Text = TTextFilter(nav.ItemFilterText());
    Controller.RandomPlay(nav.WorkMode(), filter);
}

void TPlayerFeature::ToggleVolumePopup()
{
    // The static pointer allows one pop-up for the whole program. While it points to a live
    // pop-up, a tray click closes that pop-up instead of opening another.
    static QPointer<TFrmPlayerVolume> popup;
    if (popup) {
        popup->close();
        return;
    }
    // Without a current item no pop-up opens.
    if (!Controller.CurrentItem())
        return;
    popup = new TFrmPlayerVolume(Controller);
    popup->Popup(QCursor::pos());
}
