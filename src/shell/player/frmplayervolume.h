#pragma once
// The small volume window the tray icon opens while something plays: mute, the volume line
// and a close button. It sits centred above the cursor, closes on losing focus, on its close
// button or after three seconds without mouse movement, and can be dragged by its background.
//
// UI thread; deletes itself when closed. Changes go straight to the controller.
#include <QWidget>

class QSlider;
class QTimer;
class QToolButton;
class TPlayerController;

class TFrmPlayerVolume : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmPlayerVolume(TPlayerController& controller);

    // Opens the window for a cursor at the global position (clamped to the screen).
    void Popup(const QPoint& cursor);
    QSlider* VolumeSlider() const { return ImgVolumeLine; }

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TPlayerController& Controller;
    QToolButton* ImgMute = nullptr;
    QSlider* ImgVolumeLine = nullptr;
    QToolButton* ImgClose = nullptr;
    QTimer* CloseTimer = nullptr;
    QPoint DragOffset;
};
