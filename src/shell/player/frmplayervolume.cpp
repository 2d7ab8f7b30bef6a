/*
 * A frameless tool window with a mute button, a 0 to 100 slider and a close button that acts
 * directly on TPlayerController. Popup places it above the cursor, moves the cursor onto the
 * slider and starts a single-shot three-second close timer; slider changes and mouse moves restart
 * that timer. Losing activation also closes it, and each close deletes it. Controller volume
 * changes flow back into the slider; the slider calls SetVolume only when its value differs, so
 * the round trip does not loop.
 */
#include "shell/player/frmplayervolume.h"

#include "shell/player/playercontroller.h"
#include "util/translate.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

TFrmPlayerVolume::TFrmPlayerVolume(TPlayerController& controller)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Controller(controller)
{
    setObjectName(QStringLiteral("FrmPlayerVolume"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Volume")));
    setFixedSize(151, 33);
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    ImgMute = new QToolButton(this);
    ImgMute->setIcon(QIcon(QStringLiteral(":/icons/volume-16.png")));
    ImgMute->setAutoRaise(true);
    ImgVolumeLine = new QSlider(Qt::Horizontal, this);
    ImgVolumeLine->setRange(0, 100);
    // A volume of -1 is shown as 50; other values are clamped to the slider's range.
    ImgVolumeLine->setValue(qBound(0, Controller.Volume() == -1 ? 50 : Controller.Volume(), 100));
    ImgClose = new QToolButton(this);
    ImgClose->setIcon(QIcon(QStringLiteral(":/icons/cancel-16.png")));
    ImgClose->setAutoRaise(true);
    layout->addWidget(ImgMute);
    layout->addWidget(ImgVolumeLine, 1);
    layout->addWidget(ImgClose);

    CloseTimer = new QTimer(this);
    CloseTimer->setSingleShot(true);
    CloseTimer->setInterval(3000);
    connect(CloseTimer, &QTimer::timeout, this, &QWidget::close);
    connect(ImgClose, &QToolButton::clicked, this, &QWidget::close);
    connect(ImgMute, &QToolButton::clicked, this, [this] {
        // Mutes when the volume is above 0; at 0 or below, including -1, unmutes.
        if (Controller.Volume() > 0)
            Controller.Mute();
        else
            Controller.Unmute();
    });
    connect(ImgVolumeLine, &QSlider::valueChanged, this, [this](int value) {
        // Any change restarts the timer, including those coming from the controller.
        CloseTimer->start();
        if (value != Controller.Volume())
            Controller.SetVolume(value);
    });
    connect(&Controller, &TPlayerController::VolumeChanged, this,
            [this](int volume) { ImgVolumeLine->setValue(qBound(0, volume, 100)); });
}

void TFrmPlayerVolume::Popup(const QPoint& cursor)
{
    // Centred on the cursor, with the bottom edge 10 pixels above it; a cursor at (1000, 1060)
    // gives (925, 1017) for the 151 by 33 window. The clamps below hold the right, left and top
    // edges only.
    QPoint topLeft(cursor.x() - width() / 2, cursor.y() - 10 - height());
    if (QScreen* screen = QGuiApplication::screenAt(cursor)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(qMin(topLeft.x(), area.right() - width() + 1));
        topLeft.setX(qMax(topLeft.x(), area.left()));
        topLeft.setY(qMax(topLeft.y(), area.top()));
    }
    move(topLeft);
    show();
    // The window must be active, or its later loss of activation would never close it.
    activateWindow();
    // Moves the cursor to the slider's centre so the wheel or a drag adjusts the volume straight
    // away.
    QCursor::setPos(ImgVolumeLine->mapToGlobal(ImgVolumeLine->rect().center()));
    CloseTimer->start();
}

void TFrmPlayerVolume::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The isVisible check keeps deactivation of a hidden window from closing it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

void TFrmPlayerVolume::mousePressEvent(QMouseEvent* event)
{
    // Presses reach this only on the background, not on the child controls; the offset keeps the
    // grab point under the cursor while dragging.
    DragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TFrmPlayerVolume::mouseMoveEvent(QMouseEvent* event)
{
    CloseTimer->start();
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - DragOffset);
    QWidget::mouseMoveEvent(event);
}
