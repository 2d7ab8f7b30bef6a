/*
 * Builds the TV window from a caption row with the full-screen button, the video panel and a
 * player row holding play/pause, the status label and the volume controls. Full screen hides both
 * rows, saves the window bounds and hides the main window through ShowMainWindow; leaving full
 * screen undoes each step. The Hiding flag is set only while HideWindow calls hide(), and
 * closeEvent tells the controller of the close only when the flag is clear. The volume display
 * follows the controller's VolumeChanged signal. The panel takes each stream TTvPlayer opens and
 * goes black once the player's channel is 0.
 */
#include "shell/tv/frmtvout.h"

#include "playback/tvplayer.h"
#include "shell/common/shellactions.h"
#include "shell/player/playercontroller.h"
#include "shell/player/volumecontrols.h"
#include "shell/tv/videopanel.h"
#include "util/translate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFrmTVOut::TFrmTVOut(TPlayerController& controller, TShellActions& actions, const QString& applicationTitle,
                     bool overlay, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), Controller(controller)
{
    setObjectName(QStringLiteral("FrmTVOut"));
    // The application title replaces "%s", so a title "App" gives "App - TV". The same text is
    // also used as the caption label.
    const QString caption =
        Translate(QStringLiteral("%s - TV")).replace(QLatin1String("%s"), applicationTitle);
    setWindowTitle(caption);
    // Only the starting size is set here; ShowWindow centres the window the first time it is
    // shown.
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnlCaption = new QWidget(this);
    PnlCaption->setObjectName(QStringLiteral("PnlCaption"));
    auto* captionLayout = new QHBoxLayout(PnlCaption);
    captionLayout->setContentsMargins(6, 2, 2, 2);
    LblCaption = new QLabel(caption, PnlCaption);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    captionLayout->addWidget(LblCaption, 1);
    ImgMaximize = new QToolButton(PnlCaption);
    ImgMaximize->setObjectName(QStringLiteral("ImgMaximize"));
    ImgMaximize->setAutoRaise(true);
    ImgMaximize->setText(Translate(QStringLiteral("Full screen")));
    // The tooltip names the F key, which keyPressEvent handles without modifiers.
    ImgMaximize->setToolTip(Translate(QStringLiteral("Full screen")) + QStringLiteral(" (F)"));
    connect(ImgMaximize, &QToolButton::clicked, this, &TFrmTVOut::ToggleFullScreen);
    captionLayout->addWidget(ImgMaximize);
    layout->addWidget(PnlCaption);

    PanelTVOut = new TVideoPanel(overlay, this);
    layout->addWidget(PanelTVOut, 1);
    connect(PanelTVOut, &TVideoPanel::DoubleClicked, this, &TFrmTVOut::ToggleFullScreen);
    connect(PanelTVOut, &TVideoPanel::MouseMoved, this, &TFrmTVOut::PictureMoved);

    PnlMediaPlayer = new QWidget(this);
    PnlMediaPlayer->setObjectName(QStringLiteral("PnlMediaPlayer"));
    auto* playerLayout = new QHBoxLayout(PnlMediaPlayer);
    playerLayout->setContentsMargins(4, 2, 6, 2);
    auto* toolBar = new QToolBar(PnlMediaPlayer);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addAction(actions[ECommand::ActPlayPauseSmall]);
    playerLayout->addWidget(toolBar);
    PlayStatus = new QLabel(PnlMediaPlayer);
    PlayStatus->setObjectName(QStringLiteral("PlayStatus"));
    // An Ignored horizontal policy keeps a long status line from widening the window; the label is
    // cut to the space it gets.
    PlayStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    playerLayout->addWidget(PlayStatus, 1);
    // The mute button and the slider are kept so that ShowVolume can update them.
    const TVolumeControls volume = AddVolumeControls(*playerLayout, PnlMediaPlayer, Controller);
    ImgMute = volume.Mute;
    ImgVolumeLine = volume.Slider;
    ImgMute->setIcon(QIcon(QStringLiteral(":/icons/volume-16.png")));
    layout->addWidget(PnlMediaPlayer);

    // A single-shot one-second timer, restarted by each mouse move in full screen; when it fires,
    // the cursor over the picture goes blank.
    HideMouseTimer = new QTimer(this);
    HideMouseTimer->setInterval(1000);
    HideMouseTimer->setSingleShot(true);
    connect(HideMouseTimer, &QTimer::timeout, this, [this] { PanelTVOut->setCursor(Qt::BlankCursor); });

    connect(&Controller, &TPlayerController::VolumeChanged, this, &TFrmTVOut::ShowVolume);
    // A volume of -1 is shown as 50.
    ShowVolume(Controller.Volume() == -1 ? 50 : Controller.Volume());
    TTvPlayer& tv = Controller.Tv();
    // Each stream the player opens is handed straight to the panel.
    connect(&tv, &TTvPlayer::StreamOpened, PanelTVOut, &TVideoPanel::SetStream);
    // On any state change, a channel of 0 while the panel still holds a stream clears the panel to
    // black.
    connect(&tv, &TTvPlayer::StateChanged, this, [this, &tv] {
        if (tv.Channel() == 0 && PanelTVOut->Stream() != 0)
            PanelTVOut->SetStream(0);
    });
}

void TFrmTVOut::ToggleFullScreen()
{
    // The bars are hidden before showFullScreen so the picture takes the whole screen.
    IsFullScreen = !IsFullScreen;
    PnlCaption->setVisible(!IsFullScreen);
    PnlMediaPlayer->setVisible(!IsFullScreen);
    if (IsFullScreen) {
        // The normal bounds are saved before entering full screen so that leaving it can restore
        // them.
        SavedBounds = geometry();
        showFullScreen();
        HideMouseTimer->start();
        if (ShowMainWindow)
            ShowMainWindow(false);
    } else {
        HideMouseTimer->stop();
        PanelTVOut->unsetCursor();
        showNormal();
        // Bounds are restored only when valid; a default QRect, before any full screen, is not.
        if (SavedBounds.isValid())
            setGeometry(SavedBounds);
        if (ShowMainWindow)
            ShowMainWindow(true);
    }
}

void TFrmTVOut::ShowWindow()
{
    // Placed makes the centring happen once; later calls keep wherever the user moved the window.
    if (!Placed) {
        Placed = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect bounds = geometry();
            // The window is centred on the primary screen's available area; with no screen it
            // stays where it is.
            bounds.moveCenter(screen->availableGeometry().center());
            setGeometry(bounds);
        }
    }
    show();
    raise();
}

void TFrmTVOut::HideWindow()
{
    // Full screen is left first, so the main window and the bars come back before the window
    // hides.
    if (IsFullScreen)
        ToggleFullScreen();
    // Hiding is true only for the duration of this hide().
    Hiding = true;
    hide();
    Hiding = false;
    // The status is cleared so the next show starts without a stale line.
    PlayStatus->clear();
}

void TFrmTVOut::SetStatusLine(const QString& line)
{
    // Setting the text only when it differs avoids a redraw when the status tick repeats the same
    // line.
    if (PlayStatus->text() != line)
        PlayStatus->setText(line);
}

void TFrmTVOut::closeEvent(QCloseEvent* event)
{
    // Leaving full screen first brings the main window back before this window closes.
    if (IsFullScreen)
        ToggleFullScreen();
    QWidget::closeEvent(event);
    // The controller is told of the close only when HideWindow's hide() is not in progress.
    if (!Hiding)
        Controller.TvOutClosed();
}

void TFrmTVOut::keyPressEvent(QKeyEvent* event)
{
    // F without modifiers toggles both ways; Escape only leaves full screen; every other key goes
    // to QWidget.
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier)
        ToggleFullScreen();
    else if (event->key() == Qt::Key_Escape && IsFullScreen)
        ToggleFullScreen();
    else
        QWidget::keyPressEvent(event);
}

void TFrmTVOut::ShowVolume(int volume)
{
    // The value is clamped, so 130 shows as 100 and -1 as 0.
    const int shown = qBound(0, volume, 100);
    // The slider is not moved while the user drags it, so a controller update cannot pull it from
    // under the mouse.
    if (!ImgVolumeLine->isSliderDown())
        ImgVolumeLine->setValue(shown);
    // At 0 the tooltip offers "Sound"; at any other level it offers "Mute".
    ImgMute->setToolTip(shown == 0 ? Translate(QStringLiteral("Sound")) : Translate(QStringLiteral("Mute")));
}

void TFrmTVOut::PictureMoved()
{
    // Any movement shows the cursor again. Only in full screen is the hide timer restarted, so the
    // cursor stays visible in a normal window.
    PanelTVOut->unsetCursor();
    if (IsFullScreen)
        HideMouseTimer->start();
}
