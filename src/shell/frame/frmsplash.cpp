/*
 * Builds a small frameless, always-on-top modal window with a caption, a message and a hidden
 * progress bar, and paints its dark header band itself. The constructor centres it over the owner
 * when the owner is visible, and otherwise on the primary screen's available area. SetProgressMax
 * shows the bar only for a positive maximum, and SetProgress and Progress write and read its
 * value.
 */
#include "shell/frame/frmsplash.h"

#include "shell/common/shellicons.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TFrmSplash::TFrmSplash(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      LblCaption(new QLabel(this)), LblMessage(new QLabel(this)), Bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("FrmSplash"));
    setModal(true);
    setFixedSize(380, 130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 16);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(TShellIcons::AppIcon().pixmap(22, 22));
    head->addWidget(icon);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    LblCaption->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    head->addWidget(LblCaption, 1);
    layout->addLayout(head);
    layout->addSpacing(14);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage->setWordWrap(true);
    layout->addWidget(LblMessage);
    Bar->setTextVisible(false);
    Bar->setFixedHeight(10);
    // A range of 0 to 0 makes QProgressBar a busy indicator; it stays hidden until SetProgressMax.
    Bar->setRange(0, 0);
    Bar->hide();
    layout->addWidget(Bar);
    layout->addStretch(1);
    // Without a screen, the window keeps its default position.
    if (const QScreen* screen =
            owner && owner->isVisible() ? owner->screen() : QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), size());
        // Example: with the owner's centre at (600,400), the 380x130 rect has centre (189,64), so
        // its top-left becomes (411,336).
        place.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center()
                                                     : screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void TFrmSplash::SetTexts(const QString& caption, const QString& message)
{
    LblCaption->setText(caption);
    LblMessage->setText(message);
}

void TFrmSplash::SetProgressMax(int maximum)
{
    // A negative maximum is clamped to 0. For 0 the bar is hidden.
    Bar->setRange(0, qMax(0, maximum));
    Bar->setVisible(maximum > 0);
}

void TFrmSplash::SetProgress(int position)
{
    Bar->setValue(position);
}

int TFrmSplash::Progress() const
{
    return Bar->value();
}

void TFrmSplash::mousePressEvent(QMouseEvent* event)
{
    // Only the top 40 pixels, the painted header band, start a drag.
    if (event->button() == Qt::LeftButton && event->position().y() < 40 && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 40), QColor(43, 48, 59));
    painter.setPen(QColor(43, 48, 59));
    // The rect is shrunk by one pixel so the outline's right and bottom edges fall inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
