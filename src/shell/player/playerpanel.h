#pragma once
// The player panel below the lists: prior, play/pause and next buttons, the scrolling song
// label (a click shows the item in the lists), the progress bar (a press seeks, hovering hints
// the target), the spectrum box, the played time, the volume line and the mute button. It shows what the
// controller reports each tick and hides while nothing plays.
//
// UI thread; a child of the main window, which owns the controller it shows.
#include "shell/player/playercontroller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QSlider;
class QToolBar;
class QToolButton;
class TFrmVisualisation;
class TIniFile;
class TShellActions;
class TVisualBox;

class TPlayerPanel : public QWidget
{
    Q_OBJECT
public:
    TPlayerPanel(TPlayerController& controller, TShellActions& actions, QWidget* parent);

    QLabel* SongLabel() const { return LblSongName; }
    QProgressBar* Progress() const { return ProgressBar; }
    QSlider* VolumeSlider() const { return ImgVolumeLine; }
    QToolButton* MuteButton() const { return ImgMute; }
    TVisualBox* VisualBox() const { return PBVisualBox; }

    // The visualisation timer's frame: the spectrum of what plays now, in the spectrum window
    // while it is open, else in the panel's box.
    void DrawSpectrum();
    // Opens the spectrum window unless one is open (a double click on the box); both boxes
    // start afresh whenever it opens or closes.
    TFrmVisualisation* OpenSpectrumWindow(TIniFile& ini);
    TFrmVisualisation* SpectrumWindow() const;

    // "jump to %d%%" for a cursor at x over the progress bar.
    QString SeekHint(int x) const;
    // The percent a press at x over the progress bar seeks to.
    int SeekPercentAt(int x) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(const TPlayerPanelState& state);
    void ShowVolume(int volume);

    TPlayerController& Controller;
    QToolBar* TbrPlayer = nullptr;
    QLabel* LblSongName = nullptr;
    QWidget* ProgressPanel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* PlayedTime = nullptr;
    QSlider* ImgVolumeLine = nullptr;
    QToolButton* ImgMute = nullptr;
    TVisualBox* PBVisualBox = nullptr;
    QPointer<TFrmVisualisation> FrmVisualisation;
    bool Muted = false;
};
