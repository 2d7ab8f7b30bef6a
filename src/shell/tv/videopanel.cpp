/*
 * Shows the TV picture in one of two modes fixed at construction. In overlay mode the panel gives
 * its native window id to the video layer, paintEngine returns null so Qt never paints it, and
 * each new stream and each resize is forwarded to that layer. In painted mode a 25 ms timer polls
 * the stream's last frame while a stream is set. The timer copies a frame only when its serial
 * changed, and paintEvent scales it to fit, centred on black. A left double-click and any mouse
 * movement are passed on as signals.
 */
#include "shell/tv/videopanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TVideoPanel::TVideoPanel(bool overlay, QWidget* parent) : QWidget(parent), Overlay(overlay)
{
    setObjectName(QStringLiteral("PanelTVOut"));
    setMouseTracking(true);
    setMinimumSize(160, 90);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    if (Overlay) {
        // The sink draws into this window; Qt must neither paint it nor cover it.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The window is registered with handle 0 before any stream exists; SetStream registers it
        // again for each real stream.
        Video::SetVideoWindow(0, quintptr(winId()));
    } else {
        // About forty looks a second; a new picture is painted only when one arrived.
        FrameTimer = new QTimer(this);
        FrameTimer->setInterval(25);
        connect(FrameTimer, &QTimer::timeout, this, &TVideoPanel::FetchFrame);
    }
}

QPaintEngine* TVideoPanel::paintEngine() const
{
    return Overlay ? nullptr : QWidget::paintEngine();
}

void TVideoPanel::SetStream(HVIDEO handle)
{
    Handle = handle;
    // The serial is reset so the first frame of the new stream is not mistaken for the one already
    // shown.
    Serial = 0;
    if (Overlay) {
        if (handle != 0) {
            Video::SetVideoWindow(handle, quintptr(winId()));
            Video::WindowResize(handle);
        }
        return;
    }
    // The old picture is dropped at once, so a stopped or changed stream never leaves a stale
    // frame.
    Frame = QImage();
    if (handle != 0)
        FrameTimer->start();
    else
        FrameTimer->stop();
    update();
}

void TVideoPanel::FetchFrame()
{
    Video::TFrame frame;
    // Nothing changes when there is no stream, no frame is available, or the frame has the serial
    // already shown.
    if (Handle == 0 || !Video::LastFrame(Handle, frame) || frame.Serial == Serial)
        return;
    Serial = frame.Serial;
    // The image keeps its own copy of the bytes, so the frame may go.
    Frame = QImage(reinterpret_cast<const uchar*>(frame.Pixels.constData()), frame.Width, frame.Height,
                   frame.Stride, QImage::Format_RGB32)
                .copy();
    update();
}

void TVideoPanel::paintEvent(QPaintEvent*)
{
    if (Overlay)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (Frame.isNull())
        return;
    QSize size = Frame.size();
    // Example: a 640x360 frame in a 400x400 panel scales to 400x225 and is placed at y = (400 -
    // 225) / 2 = 87, leaving black bars above and below.
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, Frame);
}

void TVideoPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only in overlay mode with a stream does the video layer need telling; painted mode rescales
    // in paintEvent.
    if (Overlay && Handle != 0)
        Video::WindowResize(Handle);
}

void TVideoPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

void TVideoPanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    Q_EMIT MouseMoved();
}
