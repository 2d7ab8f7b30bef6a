/*
 * Draws the frameless window's caption bar and turns clicks into signals for the owner. The
 * constructor lays out the icon, caption label and a stretch, then the home and settings buttons,
 * then minimise, maximise and close. Each button comes from AddButton, which appends it to the end
 * of the row, so creation order sets the left-to-right order. AddFeatureButton moves a new button
 * in front of the settings button. The owner reports state back through SetMaximized and
 * SetCaption; the bar itself only starts system moves.
 */
#include "shell/frame/captionbar.h"

#include "shell/common/shellicons.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace {
const QColor BarColor(43, 48, 59);
const QColor GlyphColor(205, 210, 220);
} // namespace

TCaptionBar::TCaptionBar(QWidget* parent) : QWidget(parent), LblCaption(new QLabel(this))
{
    setObjectName(QStringLiteral("CaptionBar"));
    setFixedHeight(34);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(2);
    auto* icon = new QLabel(this);
    icon->setPixmap(TShellIcons::AppIcon().pixmap(20, 20));
    layout->addWidget(icon);
    layout->addSpacing(6);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    LblCaption->setStyleSheet(QStringLiteral("color: rgb(225, 229, 236); font-weight: 600;"));
    // The label lets mouse events pass through, so a press on the caption text reaches
    // mousePressEvent and starts a drag.
    LblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(LblCaption);
    layout->addStretch(1);
    // Tips are marked with UI_TEXT here and translated later in AddButton.
    connect(AddButton(QStringLiteral("home"), QStringLiteral(UI_TEXT("Home page"))), &QToolButton::clicked,
            this, &TCaptionBar::HomeClicked);
    BtnSettings = AddButton(QStringLiteral("settings"), QStringLiteral(UI_TEXT("Settings")));
    connect(BtnSettings, &QToolButton::clicked, this, &TCaptionBar::SettingsClicked);
    // Shown once the settings window is there to open.
    BtnSettings->hide();
    // This gap separates the home, settings and feature buttons from the window buttons.
    layout->addSpacing(10);
    connect(AddButton(QStringLiteral("window-minimize"), QStringLiteral(UI_TEXT("Minimize"))),
            &QToolButton::clicked, this, &TCaptionBar::MinimizeClicked);
    BtnMaximize = AddButton(QStringLiteral("window-maximize"), QStringLiteral(UI_TEXT("Maximize")));
    connect(BtnMaximize, &QToolButton::clicked, this, &TCaptionBar::MaximizeToggled);
    // The true argument gives the close button its red hover background.
    connect(AddButton(QStringLiteral("window-close"), QStringLiteral(UI_TEXT("Close")), true),
            &QToolButton::clicked, this, &TCaptionBar::CloseClicked);
}

QToolButton* TCaptionBar::AddButton(const QString& icon, const QString& tip, bool danger)
{
    auto* button = new QToolButton(this);
    // Object names follow the icon name, e.g. "Btnhome" or "Btnwindow-close".
    button->setObjectName(QStringLiteral("Btn") + icon);
    button->setIcon(TShellIcons::Icon(icon, GlyphColor, Qt::white));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(Translate(tip));
    button->setAutoRaise(true);
    button->setFixedSize(34, 28);
    // NoFocus keeps a button click from taking keyboard focus away from the window contents.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(danger ? QStringLiteral("QToolButton { border: none; border-radius: 3px; }"
                                                  "QToolButton:hover { background: rgb(196, 43, 28); }")
                                 : QStringLiteral("QToolButton { border: none; border-radius: 3px; }"
                                                  "QToolButton:hover { background: rgb(66, 73, 88); }"));
    layout()->addWidget(button);
    return button;
}

QToolButton* TCaptionBar::AddFeatureButton(const QString& icon, const QString& tip)
{
    QToolButton* button = AddButton(icon, tip);
    // AddButton has already appended the button at the end, so it is removed and reinserted at the
    // settings button's index. Each later feature button lands after earlier ones, just before
    // settings. The cast relies on the layout being the QHBoxLayout made in the constructor.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->removeWidget(button);
    row->insertWidget(row->indexOf(BtnSettings), button);
    return button;
}

void TCaptionBar::ShowSettingsButton()
{
    BtnSettings->show();
}

void TCaptionBar::SetCaption(const QString& caption)
{
    LblCaption->setText(caption);
}

QString TCaptionBar::Caption() const
{
    return LblCaption->text();
}

void TCaptionBar::SetMaximized(bool maximized)
{
    // Only the icon and tooltip change; a click emits MaximizeToggled in either state.
    const QString icon = maximized ? QStringLiteral("window-restore") : QStringLiteral("window-maximize");
    BtnMaximize->setIcon(TShellIcons::Icon(icon, GlyphColor, Qt::white));
    BtnMaximize->setToolTip(Translate(maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize")));
}

void TCaptionBar::mousePressEvent(QMouseEvent* event)
{
    // When startSystemMove returns false the event is ignored so it can propagate. Other buttons,
    // or a window without a handle, go to the base handler.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        // The window manager moves the window; that also gives snapping and multi-screen moves.
        if (!window()->windowHandle()->startSystemMove())
            event->ignore();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TCaptionBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click emits the same signal as the maximise button.
    if (event->button() == Qt::LeftButton)
        Q_EMIT MaximizeToggled();
}

void TCaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bar paints its own background colour over its whole area.
    painter.fillRect(rect(), BarColor);
}
