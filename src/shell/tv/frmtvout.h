#pragma once
// TFrmTVOut: the stay-on-top window internet TV plays in. The picture fills PanelTVOut; below
// it the player's play/pause command, the status label PlayStatus (station name with its
// status or error text, written by the player's status tick), mute and the volume line.
// Double-click on the picture, the full-screen button or F switch to full screen and back;
// Escape leaves full screen; the cursor hides after a second without movement there.
// Closing the window stops TV and forgets the last played item. UI thread.
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class TPlayerController;
class TShellActions;
class TVideoPanel;

class TFrmTVOut : public QWidget
{
    Q_OBJECT
public:
    // overlay: the picture comes through the native window (X11), else it is painted.
    TFrmTVOut(TPlayerController& controller, TShellActions& actions, const QString& applicationTitle,
              bool overlay, QWidget* parent = nullptr);

    // Hides or shows the main window around full screen.
    std::function<void(bool visible)> ShowMainWindow;

    // Shows and raises the window; the first time centred on the screen.
    void ShowWindow();
    void ToggleFullScreen();
    bool FullScreen() const { return IsFullScreen; }
    // Hides the window without stopping anything (TV stopped elsewhere).
    void HideWindow();
    void SetStatusLine(const QString& line);

    TVideoPanel* PanelTVOut = nullptr;
    QLabel* LblCaption = nullptr;
    QLabel* PlayStatus = nullptr;
    QSlider* ImgVolumeLine = nullptr;
    QToolButton* ImgMute = nullptr;
    QToolButton* ImgMaximize = nullptr;
    QWidget* PnlCaption = nullptr;
    QWidget* PnlMediaPlayer = nullptr;
    QTimer* HideMouseTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowVolume(int volume);
    void PictureMoved();

    TPlayerController& Controller;
    bool IsFullScreen = false;
    bool Hiding = false;
    bool Placed = false;
    QRect SavedBounds;
};
