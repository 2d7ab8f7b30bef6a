/*
 * Builds the player panel and keeps it in step with the player controller. The constructor lays
 * out the toolbar of shared actions, the song label, the spectrum box, the progress bar with its
 * played time and the volume controls. It then connects the controller's signals so each refresh,
 * song line and volume change reaches those widgets, and the controller in turn asks the label
 * through Hooks.FitsSongLabel. Presses and moves over the label and the progress bar come back
 * through eventFilter as controller calls.
 */
#include "shell/player/playerpanel.h"

#include "playback/currentchannel.h"
#include "shell/common/shellactions.h"
#include "shell/player/frmvisualisation.h"
#include "shell/player/statusline.h"
#include "shell/player/visualbox.h"
#include "shell/player/volumecontrols.h"
#include "util/translate.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

TPlayerPanel::TPlayerPanel(TPlayerController& controller, TShellActions& actions, QWidget* parent)
    : QWidget(parent), Controller(controller)
{
    setObjectName(QStringLiteral("PanelPlayer"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);

    TbrPlayer = new QToolBar(this);
    TbrPlayer->setObjectName(QStringLiteral("TbrPlayer"));
    TbrPlayer->setIconSize(QSize(16, 16));
    for (ECommand command :
         {ECommand::ActPlayPrior, ECommand::ActPlayPauseSmall, ECommand::ActPlayNext,
          ECommand::ActStartRecord2, ECommand::ActStopRecord2, ECommand::ActAddBookmarkMediaSimple})
        TbrPlayer->addAction(actions[command]);
    layout->addWidget(TbrPlayer);

    LblSongName = new QLabel(this);
    LblSongName->setObjectName(QStringLiteral("LblSongName"));
    LblSongName->setCursor(Qt::PointingHandCursor);
    LblSongName->setMinimumWidth(120);
    // Ignored lets the layout shrink the label below its text, so a long song line never widens
    // the panel; stretch 1 below gives it the spare width.
    LblSongName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LblSongName->installEventFilter(this);
    layout->addWidget(LblSongName, 1);

    // With the box's one-pixel inset on each side, 20 × (4 + 1) = 100 inner pixels make 102; a
    // height of 26 leaves 24 for the bars.
    PBVisualBox = new TVisualBox(this);
    // Twenty bars of four pixels with a pixel between them.
    PBVisualBox->setFixedSize(102, 26);
    layout->addWidget(PBVisualBox);

    ProgressPanel = new QWidget(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    auto* progressLayout = new QHBoxLayout(ProgressPanel);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    ProgressBar = new QProgressBar(ProgressPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(140);
    // Tracking delivers MouseMove with no button held, which the hover hint in eventFilter needs.
    ProgressBar->setMouseTracking(true);
    ProgressBar->installEventFilter(this);
    PlayedTime = new QLabel(ProgressPanel);
    PlayedTime->setObjectName(QStringLiteral("PlayedTime"));
    progressLayout->addWidget(ProgressBar);
    progressLayout->addWidget(PlayedTime);
    layout->addWidget(ProgressPanel);

    const TVolumeControls volume = AddVolumeControls(*layout, this, Controller);
    ImgMute = volume.Mute;
    ImgVolumeLine = volume.Slider;

    connect(&Controller, &TPlayerController::PanelRefreshed, this, &TPlayerPanel::Apply);
    connect(&Controller, &TPlayerController::SongLineShown, LblSongName, &QLabel::setText);
    connect(&Controller, &TPlayerController::VolumeChanged, this, &TPlayerPanel::ShowVolume);
    // Both boxes are cleared only when the player is left with no current item, so stale bars do
    // not stay after playback ends.
    connect(&Controller, &TPlayerController::PlayerChanged, this, [this] {
        if (Controller.CurrentItem())
            return;
        PBVisualBox->Reset();
        if (FrmVisualisation)
            FrmVisualisation->PBVisualBox()->Reset();
    });
    // The line is measured in the label's own font against its current width; e.g. a 300-pixel
    // line in a 250-pixel label does not fit.
    Controller.Hooks.FitsSongLabel = [this](const QString& line) {
        return LblSongName->fontMetrics().horizontalAdvance(line) <= LblSongName->width();
    };
    // A controller volume of -1 is shown as 50.
    ShowVolume(Controller.Volume() == -1 ? 50 : Controller.Volume());
    setVisible(false);
}

void TPlayerPanel::Apply(const TPlayerPanelState& state)
{
    setVisible(state.Visible);
    if (!state.Visible)
        return;
    ProgressPanel->setVisible(state.ProgressVisible);
    PlayedTime->setText(state.PlayedTime);
    // Skipping an equal value avoids a repaint on each tick while the percent stands still.
    if (ProgressBar->value() != state.Percent)
        ProgressBar->setValue(state.Percent);
}

void TPlayerPanel::DrawSpectrum()
{
    // No FFT is fetched while the panel is hidden or nothing is playing.
    if (!isVisible() || !Controller.IsPlaying())
        return;
    Sound::TFftData magnitudes{};
    if (Sound::ChannelGetFft(CurrentChannel(), magnitudes))
        (FrmVisualisation ? FrmVisualisation->PBVisualBox() : PBVisualBox)->Draw(magnitudes);
}

TFrmVisualisation* TPlayerPanel::SpectrumWindow() const
{
    return FrmVisualisation;
}

TFrmVisualisation* TPlayerPanel::OpenSpectrumWindow(TIniFile& ini)
{
    if (FrmVisualisation)
        return FrmVisualisation;
    // Parented to the top-level window and held in a QPointer, so FrmVisualisation reads null once
    // the window is destroyed and the next call opens a fresh one.
    FrmVisualisation = new TFrmVisualisation(ini, window());
    PBVisualBox->Reset();
    connect(FrmVisualisation, &QObject::destroyed, PBVisualBox, &TVisualBox::Reset);
    FrmVisualisation->show();
    return FrmVisualisation;
}

void TPlayerPanel::ShowVolume(int volume)
{
    const int shown = qBound(0, volume, 100);
    // While the handle is being dragged the slider is left alone, so the controller's reports do
    // not fight the user.
    if (!ImgVolumeLine->isSliderDown())
        ImgVolumeLine->setValue(shown);
    // The button shows what a click does: mute while there is sound, sound while muted.
    ImgMute->setText(shown == 0 ? Translate(QStringLiteral("Sound")) : Translate(QStringLiteral("Mute")));
    ImgMute->setIcon(QIcon(QStringLiteral(":/icons/volume-16.png")));
}

int TPlayerPanel::SeekPercentAt(int x) const
{
    const int width = qMax(1, ProgressBar->width());
    // x is clamped into the bar and then scaled to 0..100. On the 140-pixel bar, x = 70 gives 50
    // and x = 200 gives 100. On an 8-pixel bar, x = 1 gives 12.5, which rounds to 12.
    return RoundEven(double(qBound(0, x, width)) * 100.0 / width);
}

QString TPlayerPanel::SeekHint(int x) const
{
    // The translated template keeps printf-style markers, which are replaced by hand: %d with the
    // number, then %% with one %, giving e.g. "jump to 50%".
    QString hint = Translate(QStringLiteral("jump to %d%%"));
    hint.replace(QStringLiteral("%d"), QString::number(SeekPercentAt(x)));
    hint.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return hint;
}

bool TPlayerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LblSongName && event->type() == QEvent::MouseButtonPress) {
        Controller.SongLabelClicked();
        return true;
    }
    if (watched == ProgressBar) {
        // The state read at each event decides which gesture applies: seeking needs
        // PlayPauseVisible, and the hover hint needs PriorNextVisible.
        const TPlayerPanelState state = Controller.PanelState();
        if (event->type() == QEvent::MouseButtonPress && state.PlayPauseVisible) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Controller.SeekPercent(SeekPercentAt(int(mouse->position().x())));
            return true;
        }
        if (event->type() == QEvent::MouseMove && state.PriorNextVisible) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QString hint = SeekHint(int(mouse->position().x()));
            // The hint is stored as the bar's tool tip and also shown at once at the cursor, so it
            // follows the mouse as it moves.
            ProgressBar->setToolTip(hint);
            QToolTip::showText(mouse->globalPosition().toPoint(), hint, ProgressBar);
        }
    }
    return QWidget::eventFilter(watched, event);
}
