/*
 * Builds the main window's widget tree in one pass and returns the pointers the window needs in a
 * TMainWidgets value. The window gets an outer column with a resize border, the caption bar, the
 * mode bar and a body. The body stacks the command bar, a horizontal splitter of the category and
 * item panes, a hidden weather view and the status label. Colours and style sheets are set here.
 * The navigator's widget set (lists, filters, station filters, channel header and the two panes)
 * is filled at the end, so callers take every widget from the returned struct.
 */
#include "shell/frame/mainwidgets.h"

#include "shell/description/htmlview.h"
#include "shell/frame/captionbar.h"
#include "shell/frame/frameresizer.h"
#include "shell/frame/modebar.h"
#include "shell/lists/filteredit.h"
#include "shell/lists/lookupfilter.h"
#include "shell/lists/ploxalistview.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives a plain container an object name, which the style sheets below select with "#name" (for
// example "#PnlBody").
QWidget* Panel(QWidget* parent, const QString& name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

TMainWidgets BuildMainWidgets(QWidget& window)
{
    TMainWidgets w;
    QWidget* self = &window;
    // The margin on each side is TFrameResizer::Border, which leaves a strip of that width around
    // the content for the resizer created next.
    auto* outer = new QVBoxLayout(self);
    outer->setContentsMargins(TFrameResizer::Border, TFrameResizer::Border, TFrameResizer::Border,
                              TFrameResizer::Border);
    outer->setSpacing(0);
    new TFrameResizer(self);
    // The type selector matches the window only when it is a TFrmMain, so another widget passed in
    // keeps its own background.
    window.setStyleSheet(QStringLiteral("TFrmMain { background: rgb(43, 48, 59); }"));

    w.Caption = new TCaptionBar(self);
    outer->addWidget(w.Caption);
    w.Modes = new TModeBar(self);
    outer->addWidget(w.Modes);

    auto* body = Panel(self, QStringLiteral("PnlBody"));
    body->setAutoFillBackground(true);
    body->setStyleSheet(QStringLiteral("#PnlBody { background: rgb(246, 247, 249); }"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // Stretch 1 gives the body all the height that the caption and mode bars leave.
    outer->addWidget(body, 1);

    w.CommandBar = new QToolBar(body);
    w.CommandBar->setObjectName(QStringLiteral("CommandBar"));
    w.CommandBar->setIconSize(QSize(16, 16));
    w.CommandBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w.CommandBar->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; border-bottom: 1px solid rgb(222, 225, "
                       "230); padding: 3px 6px; "
                       "spacing: 2px; } QToolButton { padding: 3px 6px; border-radius: 3px; } "
                       "QToolButton:hover { background: rgb(229, 236, 246); } "
                       "QToolButton:checked { background: rgb(208, 222, 244); } "
                       // The extension button is only 12 pixels wide: padding would hide its arrow.
                       "QToolBarExtension { padding: 0px; }"));
    bodyLayout->addWidget(w.CommandBar);
    // Commands that do not fit the width wait behind the bar's extension button.
    if (auto* more = w.CommandBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setToolTip(Translate(QStringLiteral("More commands")));

    // The lists panel wraps the splitter in a zero-margin row so that it can be handed over as one
    // pane (ListPane).
    auto* lists = Panel(body, QStringLiteral("PnlLists"));
    auto* listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, lists);
    splitter->setObjectName(QStringLiteral("PnlBodyRight"));
    splitter->setHandleWidth(1);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(222, 225, 230); }"));
    listsLayout->addWidget(splitter);

    auto* left = Panel(splitter, QStringLiteral("PnlCategories"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* categoryFilter = new TFilterEdit(left);
    categoryFilter->setObjectName(QStringLiteral("EdtCategoriesNameFilter"));
    auto* categoryList = new TPloxaListView(left);
    categoryList->setObjectName(QStringLiteral("GridCategories"));
    // The category filter gets its own panel for a 6-pixel margin, while the list below takes the
    // rest of the column with stretch 1.
    auto* filterBox = Panel(left, QStringLiteral("PnlCategoriesFilter"));
    auto* filterBoxLayout = new QHBoxLayout(filterBox);
    filterBoxLayout->setContentsMargins(6, 6, 6, 6);
    filterBoxLayout->addWidget(categoryFilter);
    leftLayout->addWidget(filterBox);
    leftLayout->addWidget(categoryList, 1);

    auto* right = Panel(splitter, QStringLiteral("PnlItems"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The channel header starts hidden; it and its label reach the navigator's widget set as
    // ChannelPanel and ChannelName.
    auto* channelPanel = Panel(right, QStringLiteral("PnlRssChannelInfo"));
    auto* channelLayout = new QHBoxLayout(channelPanel);
    channelLayout->setContentsMargins(8, 4, 8, 4);
    auto* channelName = new QLabel(channelPanel);
    channelName->setObjectName(QStringLiteral("LblRssChannelName"));
    channelName->setStyleSheet(QStringLiteral("font-weight: 600; color: rgb(33, 92, 170);"));
    channelName->setCursor(Qt::PointingHandCursor);
    channelLayout->addWidget(channelName);
    channelPanel->hide();
    rightLayout->addWidget(channelPanel);
    auto* itemFilterBox = Panel(right, QStringLiteral("PnlItemsFilter"));
    auto* itemFilterLayout = new QHBoxLayout(itemFilterBox);
    itemFilterLayout->setContentsMargins(6, 6, 6, 6);
    auto* itemFilter = new TFilterEdit(itemFilterBox);
    itemFilter->setObjectName(QStringLiteral("EdtItemsNameFilter"));
    itemFilterLayout->addWidget(itemFilter, 1);
    // The country and language filters share one panel, which is handed over whole as
    // StationFilters.
    auto* stationFilters = Panel(itemFilterBox, QStringLiteral("PnlStationFilters"));
    auto* stationLayout = new QHBoxLayout(stationFilters);
    stationLayout->setContentsMargins(0, 0, 0, 0);
    auto* country = new TLookupFilter(QStringLiteral(UI_TEXT("Country...")), stationFilters);
    country->setObjectName(QStringLiteral("CmbItemsCountryFilter"));
    auto* language = new TLookupFilter(QStringLiteral(UI_TEXT("Language...")), stationFilters);
    language->setObjectName(QStringLiteral("CmbItemsLanguageFilter"));
    stationLayout->addWidget(country);
    stationLayout->addWidget(language);
    itemFilterLayout->addWidget(stationFilters);
    rightLayout->addWidget(itemFilterBox);

    // The item list sits on top of the description view, and stretch factors 3 and 1 share any
    // extra height in that ratio.
    auto* itemSplit = new QSplitter(Qt::Vertical, right);
    itemSplit->setHandleWidth(1);
    itemSplit->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(222, 225, 230); }"));
    auto* itemList = new TPloxaListView(itemSplit);
    itemList->setObjectName(QStringLiteral("GridItems"));
    w.DescriptionView = new THtmlView(itemSplit);
    w.DescriptionView->setObjectName(QStringLiteral("DescriptionView"));
    w.DescriptionView->setFrameShape(QFrame::NoFrame);
    itemSplit->addWidget(itemList);
    itemSplit->addWidget(w.DescriptionView);
    itemSplit->setStretchFactor(0, 3);
    itemSplit->setStretchFactor(1, 1);
    rightLayout->addWidget(itemSplit, 1);
    // Stretch 1:3 splits extra width between categories and items. The sizes 260 and 740 are
    // weights: on a 500-pixel-wide splitter they come out near 130 and 370.
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    // The lists panel and the weather view both take stretch 1 in the body column, but the weather
    // view starts hidden, so at first the lists get all the height.
    bodyLayout->addWidget(lists, 1);

    // The weather page: the same view as the description, on the panel's dark background.
    w.WeatherView = new THtmlView(body);
    w.WeatherView->setObjectName(QStringLiteral("WeatherView"));
    w.WeatherView->setFrameShape(QFrame::NoFrame);
    w.WeatherView->setStyleSheet(
        QStringLiteral("#WeatherView { background: rgb(56, 61, 73); color: white; }"));
    // The view starts hidden; it is handed over as WeatherPane next to the ListPane.
    w.WeatherView->hide();
    bodyLayout->addWidget(w.WeatherView, 1);

    // The label is created with the window as its parent, but adding it to the body layout moves
    // it into the body as the column's last row.
    w.StatusBar = new QLabel(self);
    w.StatusBar->setObjectName(QStringLiteral("LblStatusBar"));
    w.StatusBar->setContentsMargins(10, 4, 10, 4);
    w.StatusBar->setStyleSheet(QStringLiteral("background: rgb(236, 238, 242); color: rgb(80, 86, 98);"));
    bodyLayout->addWidget(w.StatusBar);

    // This fills the navigator's widget set in place inside the returned value. BodyLayout is
    // returned as well so that the window can add further rows to the body column.
    TNavigator::TWidgets& widgets = w.Lists;
    widgets.Modes = w.Modes;
    widgets.Categories = categoryList;
    widgets.Items = itemList;
    widgets.CategoryFilter = categoryFilter;
    widgets.ItemFilter = itemFilter;
    widgets.Country = country;
    widgets.Language = language;
    widgets.StationFilters = stationFilters;
    widgets.ListPane = lists;
    widgets.WeatherPane = w.WeatherView;
    widgets.ChannelPanel = channelPanel;
    widgets.ChannelName = channelName;
    w.BodyLayout = bodyLayout;
    return w;
}
