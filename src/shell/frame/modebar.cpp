/*
 * Builds the row of work-mode buttons: one checkable, auto-exclusive tool button for each integer
 * from 0 to WorkModeCount - 1, cast to EWorkMode. Two lookups give each mode its icon name and
 * object name. Clicks are reported through ModeClicked, and SetCurrentMode checks a mode's button.
 * The bar paints its own dark background.
 */
#include "shell/frame/modebar.h"

#include "shell/common/shellicons.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {
// Values that match no case fall through to "folder".
const char* IconOf(EWorkMode mode)
{
    switch (mode) {
    case EWorkMode::Radio:
        return "broadcast";
    case EWorkMode::Feeds:
        return "channel";
    case EWorkMode::TV:
        return "tv";
    case EWorkMode::Favorites:
        return "star-on";
    case EWorkMode::Library:
        return "radio-category";
    case EWorkMode::Weather:
        return "weather";
    case EWorkMode::Books:
        return "book";
    }
    return "folder";
}

// Values that match no case get an empty object name.
const char* ButtonName(EWorkMode mode)
{
    switch (mode) {
    case EWorkMode::Radio:
        return "LblRadio";
    case EWorkMode::Feeds:
        return "LblRSSFeeds";
    case EWorkMode::TV:
        return "LblInternetTV";
    case EWorkMode::Favorites:
        return "LblFavorites";
    case EWorkMode::Library:
        return "LblMediaLibrary";
    case EWorkMode::Weather:
        return "LblWeather";
    case EWorkMode::Books:
        return "LblBooks";
    }
    return "";
}
} // namespace

TModeBar::TModeBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ModeBar"));
    setFixedHeight(64);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 6);
    layout->setSpacing(4);
    for (int i = 0; i < WorkModeCount; ++i) {
        const auto mode = EWorkMode(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(ButtonName(mode)));
        button->setText(Translate(WorkModeCaption(mode)));
        button->setIcon(TShellIcons::Icon(QLatin1String(IconOf(mode)), QColor(190, 197, 210), Qt::white));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        // The buttons share a parent, so auto-exclusivity unchecks the others whenever one is
        // checked, whether by a click or by SetCurrentMode.
        button->setAutoExclusive(true);
        // NoFocus keeps a click from taking keyboard focus away from the lists.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(96);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { color: rgb(200, 206, 218); border: none; border-radius: 4px; padding: 3px 8px; }"
            "QToolButton:hover { background: rgb(60, 67, 82); color: white; }"
            "QToolButton:checked { background: rgb(74, 120, 181); color: white; }"));
        connect(button, &QToolButton::clicked, this, [this, mode] { Q_EMIT ModeClicked(mode); });
        // Buttons is indexed by the mode's integer value, and both Button and SetCurrentMode rely
        // on this.
        Buttons[size_t(i)] = button;
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void TModeBar::SetCurrentMode(EWorkMode mode)
{
    // There is no range check, so mode must be one of the WorkModeCount values that received a
    // button.
    Buttons[size_t(mode)]->setChecked(true);
}

void TModeBar::paintEvent(QPaintEvent*)
{
    // This is the same colour as the window background set in BuildMainWidgets, so the bar blends
    // into the frame.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(43, 48, 59));
}
