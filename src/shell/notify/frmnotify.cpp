/*
 * Builds a frameless, always-on-top notification window with a coloured caption bar, an HTML body
 * and a resize grip, and places it at the bottom right of the screen's work area. ShowNotification
 * constructs the window, optionally replaces the default link handler, positions it with PlaceIn
 * and WorkArea, then shows it. The window deletes itself when closed. Body link clicks go through
 * OpenLink, which by default opens only links HasWebScheme accepts. The caption label is
 * event-filtered: pressing it moves the window, and double clicking toggles between the work area
 * and the bounds saved before.
 */
#include "shell/notify/frmnotify.h"

#include "shell/description/htmlview.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

TFrmNotify* TFrmNotify::ShowNotification(const QString& caption, const QString& address,
                                         const QString& bodyHtml, const QFont& bodyFont,
                                         std::function<void(const QString& link)> openLink)
{
    // The window has no parent; WA_DeleteOnClose is what frees it, so holders should track it with
    // QPointer.
    auto* window = new TFrmNotify(caption, address, bodyHtml, bodyFont);
    // An empty function keeps the default web-only handler.
    if (openLink)
        window->OpenLink = std::move(openLink);
    // The constructor's resize has already set the size, so placement uses 512 by 161.
    window->move(PlaceIn(window->WorkArea(), window->size()));
    window->show();
    window->raise();
    return window;
}

TFrmNotify::TFrmNotify(const QString& caption, const QString& address, const QString& bodyHtml,
                       const QFont& bodyFont)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), KeptAddress(address)
{
    setObjectName(QStringLiteral("FrmNotify"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown without taking the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(caption);
    setMinimumSize(ClientWidth, MinimumClientHeight);
    resize(ClientWidth, ClientHeight);
    // Default handler: links without a web scheme are ignored.
    OpenLink = [](const QString& link) {
        if (HasWebScheme(link))
            QDesktopServices::openUrl(QUrl(link));
    };

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("PnlCaption"));
    title->setAutoFillBackground(true);
    title->setStyleSheet(QStringLiteral("#PnlCaption { background: #3a5f8f; } QLabel { color: white; }"));
    LblCaption = new QLabel(caption, title);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    // Lets eventFilter turn presses on the caption into moves and double clicks into maximising.
    LblCaption->installEventFilter(this);
    auto* maximize = new QToolButton(title);
    maximize->setObjectName(QStringLiteral("ImgMaximize"));
    maximize->setText(QStringLiteral("□"));
    maximize->setAutoRaise(true);
    auto* close = new QToolButton(title);
    close->setObjectName(QStringLiteral("ImgClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(Translate(QStringLiteral("Close")));
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(8, 2, 2, 2);
    titleRow->addWidget(LblCaption, 1);
    titleRow->addWidget(maximize);
    titleRow->addWidget(close);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("PnlBody"));
    body->setAutoFillBackground(true);
    QPalette white = body->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    body->setPalette(white);
    View = new THtmlView(body);
    View->setPalette(white);
    View->setFrameShape(QFrame::NoFrame);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(4, 4, 4, 0);
    bodyColumn->addWidget(View);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PnlResize"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addStretch(1);
    // The grip at the bottom right resizes the window down to the minimum size set above.
    bottomRow->addWidget(new QSizeGrip(bottom), 0, Qt::AlignBottom | Qt::AlignRight);

    auto* column = new QVBoxLayout(this);
    // The 1-pixel margin leaves a thin border of the window's background around the panels.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(body, 1);
    column->addWidget(bottom);

    connect(close, &QToolButton::clicked, this, &QWidget::close);
    connect(maximize, &QToolButton::clicked, this, &TFrmNotify::ToggleMaximized);
    // OpenLink is read at click time, so a handler assigned after construction, as
    // ShowNotification does, takes effect.
    connect(View, &THtmlView::LinkClicked, this, [this](const QString& link) {
        if (OpenLink)
            OpenLink(link);
    });
    // The body markup is a fragment, wrapped here into a full page.
    View->ShowPage(QStringLiteral("<html><body>") + bodyHtml + QStringLiteral("</body></html>"), QString(),
                   bodyFont);
}

QString TFrmNotify::Caption() const
{
    return LblCaption->text();
}

// right() and bottom() are inclusive, hence the +1: a work area of 1920 by 1040 at the origin and
// a 512 by 161 window give (1408, 879).
QPoint TFrmNotify::PlaceIn(const QRect& workArea, const QSize& size)
{
    // Measured from the work area's own corner, so a panel at the top or left is respected.
    return {workArea.right() + 1 - size.width(), workArea.bottom() + 1 - size.height()};
}

QRect TFrmNotify::WorkArea() const
{
    // Before the window has a native handle the primary screen is used; with no screen at all a
    // fixed 1920 by 1080 rectangle stands in.
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

void TFrmNotify::ToggleMaximized()
{
    const QRect area = WorkArea();
    // Updates are off during the geometry change so the window is repainted once at the new
    // bounds.
    setUpdatesEnabled(false);
    // Restores only when the window exactly fills the work area and bounds were saved; after the
    // user resizes a maximised window, the next toggle saves the new bounds and fills the area
    // again.
    if (geometry() == area && RestoreBounds.isValid()) {
        setGeometry(RestoreBounds);
    } else {
        RestoreBounds = geometry();
        setGeometry(area);
    }
    setUpdatesEnabled(true);
}

bool TFrmNotify::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LblCaption) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ToggleMaximized();
            return true;
        }
        // A left press starts a move handled by the window system; returning true keeps the label
        // from acting on the press.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
    }
    // Events of other objects, and other caption events, go to the default handling.
    return QWidget::eventFilter(watched, event);
}
