// The main window's player wiring: the controller, the panel, the play commands, the tray's
// volume pop-up and the desktop's media controls. Kept apart from frmmain.cpp so the window
// file stays a list of parts.
#include "items/ploxamediaitem.h"
#include "shell/filteredit.h"
#include "shell/frmmain.h"
#include "shell/mpris/mprisservice.h"
#include "shell/navigator.h"
#include "shell/player/frmplayervolume.h"
#include "shell/player/mediakeys.h"
#include "shell/player/playercontroller.h"
#include "shell/player/playerpanel.h"
#include "shell/shellactions.h"
#include "shell/shelltimers.h"
#include "shell/traycontroller.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// Creates the player controller and wires it to the window: hooks give the controller callbacks
// into the navigator, actions, tray and status bar, then the panel, the play actions, the media
// keys and the MPRIS service are attached. StartPlayer relies on PlayerCtl set here, so this must
// run first.
void TFrmMain::CreatePlayer()
{
    auto controller =
        std::make_unique<TPlayerController>(*Db, *Ini, QApplication::applicationDisplayName(), this);
    // The raw pointer stays usable after ownership moves to PlayerThread below.
    PlayerCtl = controller.get();
    TPlayerWindowHooks& hooks = PlayerCtl->Hooks;
    hooks.SelectedCategory = [this] { return Nav->SelectedCategory(); };
    hooks.LibraryView = [this] { return Nav->State().LibraryView(); };
    hooks.RepaintItems = [this] { Nav->RepaintItems(); };
    // The player's command states are applied to the actions before the window's own UpdateActions
    // runs.
    hooks.UpdateActions = [this] {
        PlayerCtl->ApplyCommandStates(*Acts);
        UpdateActions();
    };
    hooks.SetTrayHint = [this](const QString& hint) {
        // The tray icon may be absent.
        if (TrayIcon)
            TrayIcon->SetToolTip(hint);
    };
    hooks.SetStatusBar = [this](const QString& text) { LblStatusBar->setText(text); };
    hooks.SongChanged = [this](const QString& station, const QString& song, TPloxaMediaItem* item) {
        PostNotification(station, song, item);
    };
    hooks.ShowItemInLists = [this](TPloxaCustomItem* item) { ShowItemInLists(item); };
    // The window owns the controller through the player seam; Qt must not delete it too.
    PlayerCtl->setParent(nullptr);
    PlayerThread = std::move(controller);

    // The panel is inserted just above the status bar in PnlBody's vertical layout; if the body or
    // its layout is missing, the panel stays a child of the window outside any layout.
    auto* panel = new TPlayerPanel(*PlayerCtl, *Acts, this);
    if (auto* body = findChild<QWidget*>(QStringLiteral("PnlBody")))
        if (auto* layout = qobject_cast<QVBoxLayout*>(body->layout()))
            layout->insertWidget(layout->indexOf(LblStatusBar), panel);

    // Connects only actions that exist, with PlayerCtl as context so the connection ends with the
    // controller.
    const auto on = [this](const char* name, auto handler) {
        if (QAction* action = Acts->Find(QLatin1String(name)))
            connect(action, &QAction::triggered, PlayerCtl, handler);
    };
    on("ActPlayPause", [this] { PlayerCtl->PlayPause(); });
    on("ActPlayPauseSmall", [this] { PlayerCtl->PlayPause(); });
    on("ActPlayNext", [this] { PlayerCtl->PlayNext(); });
    on("ActPlayPrior", [this] { PlayerCtl->PlayPrior(); });

    // Media keys pressed inside the window; the window's actions decide whether they apply.
    auto* keys = new TMediaKeys(this);
    // Keys act only through visible, enabled actions; stop bypasses the actions and calls the
    // controller directly.
    const auto trigger = [this](const char* name) {
        QAction* action = Acts->Find(QLatin1String(name));
        if (action && action->isVisible() && action->isEnabled())
            action->trigger();
    };
    keys->OnPlayPause = [trigger] { trigger("ActPlayPause"); };
    keys->OnNext = [trigger] { trigger("ActPlayNext"); };
    keys->OnPrior = [trigger] { trigger("ActPlayPrior"); };
    keys->OnStop = [this] { PlayerCtl->StopPlayback(false); };
    installEventFilter(keys);

    // Raise and quit map to window operations; Register runs last, after the callbacks are set.
    Mpris = new TMprisService(*PlayerCtl, this);
    Mpris->Root().OnRaise = [this] { RestoreAndBringToFront(); };
    Mpris->Root().OnQuit = [this] { close(); };
    Mpris->Register();
}

void TFrmMain::StartPlayer()
{
    // Hands the window's timers to the controller before Start.
    PlayerCtl->AttachTimers(Timers->Timer, Timers->TimerPlayStatus, Timers->TimerVisualisation,
                            Timers->TimerStalled);
    // The visualisation timer (and with it the stall watch) runs while the panel shows.
    connect(PlayerCtl, &TPlayerController::PanelRefreshed, this, [this](const TPlayerPanelState& state) {
        // Starts the timer only when it is not running, so frequent refreshes do not keep
        // restarting its interval.
        if (!state.Visible)
            Timers->TimerVisualisation->stop();
        else if (!Timers->TimerVisualisation->isActive())
            Timers->TimerVisualisation->start();
    });
    if (TrayIcon) {
        connect(TrayIcon, &TTrayController::ClickedOnce, this, [this] {
            // One static pointer serves all clicks: a click while the pop-up is open closes it.
            // The pointer turns null once the pop-up deletes itself. Nothing opens when no item is
            // current.
            static QPointer<TFrmPlayerVolume> popup;
            if (popup) {
                popup->close();
                return;
            }
            if (!PlayerCtl->CurrentItem())
                return;
            // The pop-up has no parent and deletes itself when closed.
            popup = new TFrmPlayerVolume(*PlayerCtl);
            popup->Popup(QCursor::pos());
        });
    }
    PlayerCtl->Start();
}

void TFrmMain::RandomPlay()
{
    TItemFilter filter;
    filter.Mode = Nav->WorkMode();
    filter.CountryId = Nav->CountryFilter();
    filter.LanguageId = Nav->LanguageFilter();
    // Without the name filter edit the text filter stays at its default.
    if (auto* edit = findChild<TFilterEdit*>(QStringLiteral("EdtItemsNameFilter")))
        filter.Text = TTextFilter(edit->FilterText());
    PlayerCtl->RandomPlay(Nav->WorkMode(), filter);
}
