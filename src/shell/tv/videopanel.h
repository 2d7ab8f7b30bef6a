#pragma once
// TVideoPanel (PanelTVOut): where the TV picture shows. With an overlay sink the video layer
// draws straight into this widget's native window; otherwise the panel paints the newest
// frame itself, scaled to fit with black bars. UI thread.
#include "playback/sound/video.h"

#include <QImage>
#include <QWidget>

class QTimer;

class TVideoPanel : public QWidget
{
    Q_OBJECT
public:
    // overlay: the picture comes from the sink through the native window.
    TVideoPanel(bool overlay, QWidget* parent);

    bool UsesOverlay() const { return Overlay; }
    // The stream to show; 0 = none (the panel turns black).
    void SetStream(HVIDEO handle);
    HVIDEO Stream() const { return Handle; }
    // The newest painted frame (Frames mode); null before the first.
    QImage Picture() const { return Frame; }
    QPaintEngine* paintEngine() const override;

Q_SIGNALS:
    void DoubleClicked();
    void MouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FetchFrame();

    const bool Overlay;
    HVIDEO Handle = 0;
    quint64 Serial = 0;
    QImage Frame;
    QTimer* FrameTimer = nullptr;
};
