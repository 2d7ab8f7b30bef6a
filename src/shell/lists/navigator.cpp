/*
 * Drives the category and item lists of the main window: it owns their two row models, two row
 * painters and two single-shot render timers, and reacts to the views' signals. A mode change runs
 * through Switch, RenderCategories, CategorySelected and RenderItems down to ItemSelectedSteps;
 * each step calls the next, and the chain ends by emitting ItemSelected and ActionsChanged.
 * SelectingRow is raised while code sets rows, so the views' row-change signals do not rerun the
 * item steps halfway through. The timers merge repeated render requests, such as filter typing,
 * into one render.
 */
#include "shell/lists/navigator.h"

#include "items/ploxabook.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "shell/common/inifile.h"
#include "shell/common/timerschedule.h"
#include "shell/frame/modebar.h"
#include "shell/lists/filteredit.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/listbuilder.h"
#include "shell/lists/lookupfilter.h"
#include "shell/lists/ploxalistview.h"
#include "shell/lists/rowdelegate.h"
#include "storage/datamanager.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTimer>

namespace {
const QString General = QStringLiteral("General");

// An empty or uninstalled family name falls back to the default QFont.
QFont ListFontNamed(const QString& family)
{
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        font.setFamily(family);
    return font;
}
} // namespace

TNavigator::TNavigator(TPloxaObjects& registry, TDataManager& db, TIniFile& ini, TIconImageCache& icons,
                       const TWidgets& widgets, QObject* parent)
    : QObject(parent), Registry(registry), Db(db), Ini(ini), W(widgets),
      CategoryRows(new TItemListModel(this)), ItemRows(new TItemListModel(this)),
      CategoryPainter(new TRowDelegate(true, icons, this)), ItemPainter(new TRowDelegate(false, icons, this)),
      TimerRenderCategories(new QTimer(this)), TimerRenderGridItems(new QTimer(this))
{
    // Both painters ask for the player's item through this lambda; while CurrentItem is unset it
    // yields null.
    const auto playerItem = [this]() -> const TPloxaCustomItem* { return CurrentItem ? CurrentItem() : nullptr; };
    CategoryPainter->PlayerItem = playerItem;
    ItemPainter->PlayerItem = playerItem;
    W.Categories->setModel(CategoryRows);
    W.Categories->setItemDelegate(CategoryPainter);
    W.Items->setModel(ItemRows);
    W.Items->setItemDelegate(ItemPainter);

    TimerRenderCategories->setSingleShot(true);
    TimerRenderCategories->setInterval(TimerInterval::RenderCategories);
    // -1 asks for no particular category, so ChooseCategoryRow falls back to the previous
    // selection.
    connect(TimerRenderCategories, &QTimer::timeout, this, [this] { RenderCategories(-1); });
    TimerRenderGridItems->setSingleShot(true);
    TimerRenderGridItems->setInterval(TimerInterval::RenderItems);
    connect(TimerRenderGridItems, &QTimer::timeout, this, &TNavigator::RenderItems);

    connect(W.Categories, &TPloxaListView::CurrentRowChanged, this, [this] { CategorySelected(); });
    // Row changes made by code raise SelectingRow and call ItemSelectedSteps themselves once the
    // rows are settled, so this handler runs the steps for other changes only.
    connect(W.Items, &TPloxaListView::CurrentRowChanged, this, [this] {
        if (!SelectingRow)
            ItemSelectedSteps();
    });
    connect(W.Items->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!SelectingRow)
            Q_EMIT ActionsChanged();
    });
    connect(W.Items, &TPloxaListView::RowClicked, this, &TNavigator::OnItemRowClicked);
    connect(W.Categories, &TPloxaListView::RowClicked, this, &TNavigator::OnCategoryRowClicked);
    connect(W.Items, &TPloxaListView::RowActivated, this, &TNavigator::ItemActivated);
    connect(W.Categories, &TPloxaListView::RowActivated, this, [this] {
        if (TPloxaCustomItem* category = SelectedCategory())
            Q_EMIT CategoryActivated(category);
    });
    // Keys typed into a list go to that list's filter field, whose FilterChanged then renders the
    // list again.
    connect(W.Categories, &TPloxaListView::TypedText, W.CategoryFilter, &TFilterEdit::AppendText);
    connect(W.Items, &TPloxaListView::TypedText, W.ItemFilter, &TFilterEdit::AppendText);
    connect(W.Categories, &TPloxaListView::BackspacePressed, W.CategoryFilter,
            &TFilterEdit::RemoveLastCharacter);
    connect(W.Items, &TPloxaListView::BackspacePressed, W.ItemFilter, &TFilterEdit::RemoveLastCharacter);
    connect(W.Categories, &TPloxaListView::SpacePressed, this, [this] { Q_EMIT MarkReadRequested(true); });
    connect(W.Items, &TPloxaListView::SpacePressed, this, [this] { Q_EMIT MarkReadRequested(false); });
    connect(W.Items, &TPloxaListView::SelectAllPressed, this, &TNavigator::ActionsChanged);
    connect(W.CategoryFilter, &TFilterEdit::FilterChanged, this, &TNavigator::OnCategoryFilterTyped);
    connect(W.ItemFilter, &TFilterEdit::FilterChanged, this, &TNavigator::OnItemFilterTyped);
    // A country or language choice is emitted to the owner and renders the items after the typing
    // delay, so quick successive choices render once.
    const auto stationFilterChanged = [this] {
        Q_EMIT StationFilterChanged(CountryFilter(), LanguageFilter());
        RequestRenderItems(TimerInterval::RenderItemsAfterTyping);
    };
    connect(W.Country, &TLookupFilter::ChoiceChanged, this, stationFilterChanged);
    connect(W.Language, &TLookupFilter::ChoiceChanged, this, stationFilterChanged);
}

void TNavigator::TypeIntoItemFilter(const QString& text)
{
    W.ItemFilter->AppendText(text);
}

void TNavigator::RemoveLastItemFilterCharacter()
{
    W.ItemFilter->RemoveLastCharacter();
}

void TNavigator::SetListFonts(const QString& categoriesFont, const QString& itemsFont)
{
    CategoryPainter->SetListFont(ListFontNamed(categoriesFont));
    ItemPainter->SetListFont(ListFontNamed(itemsFont));
}

void TNavigator::FillStationFilters(int countryId, int languageId)
{
    // Fill runs silently and clears the choice, so the given ids are set afterwards, also
    // silently, and no render starts from here.
    W.Country->Fill(Db.Countries);
    W.Country->SetChosenId(countryId);
    W.Language->Fill(Db.Languages);
    W.Language->SetChosenId(languageId);
}

int TNavigator::CountryFilter() const
{
    return W.Country->ChosenId();
}

int TNavigator::LanguageFilter() const
{
    return W.Language->ChosenId();
}

TRowContext TNavigator::RowContext() const
{
    TRowContext context;
    context.Mode = Navigation.WorkMode();
    context.CurrentItem = CurrentItem ? CurrentItem() : nullptr;
    context.Db = &Db;
    context.Columns = &Columns;
    return context;
}

void TNavigator::ChangeWorkMode(EWorkMode mode, int categoryId)
{
    // Returns early only when the mode is already shown and categoryId is -1, as ShowItemInLists
    // passes for an item of the current mode.
    if (!Navigation.WantsSwitch(mode, categoryId))
        return;
    W.Modes->SetCurrentMode(mode);
    // Both filters are reset silently, so the new mode starts unfiltered without a render for each
    // field.
    W.CategoryFilter->Reset();
    W.ItemFilter->Reset();
    const bool weather = mode == EWorkMode::Weather;
    W.ListPane->setVisible(!weather);
    W.WeatherPane->setVisible(weather);
    W.CategoryFilter->setVisible(HasCategoryFilter(mode));
    const TNavigationState::TSwitch change = Navigation.Switch(mode);
    // Pending timed renders are dropped; the direct render below replaces them.
    TimerRenderCategories->stop();
    TimerRenderGridItems->stop();
    // Both models are emptied before ModeSwitched, so the views hold no rows of the previous mode
    // while listeners react.
    CategoryRows->Clear();
    ItemRows->Clear();
    if (change.LastModeChanged)
        Ini.WriteInteger(General, QStringLiteral("LastSelectedMode"), int(mode));
    Q_EMIT ModeSwitched(mode);
    // Weather shows no lists, so the channel panel is hidden and ItemSelected carries null.
    if (weather) {
        W.ChannelPanel->hide();
        Q_EMIT ItemSelected(nullptr);
    } else {
        RenderCategories(change.CategoryToSelect);
        W.Items->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT ActionsChanged();
}

void TNavigator::RenderCategories(int categoryId)
{
    // A direct render also cancels a pending timed one, so a request queued just before does not
    // render twice.
    TimerRenderCategories->stop();
    // The old selection is read before SetRows resets the model, because the reset loses the
    // current row.
    TPloxaCustomItem* previous = SelectedCategory();
    const int previousRow = W.Categories->CurrentRow();
    TPloxaItemsList* source = CategorySource(Registry, Navigation.WorkMode(), Navigation.LibraryView());
    const QList<TPloxaCustomItem*> rows =
        BuildCategoryRows(source, TTextFilter(W.CategoryFilter->FilterText()));
    CategoryPainter->SetContext(RowContext());
    CategoryRows->SetRows(rows);
    // Example: wantedId 7 is not listed and the previous category is found at row 2, so row 2 is
    // selected again, even if the filter moved the category there.
    const int row = ChooseCategoryRow(rows, categoryId, previous, previousRow);
    if (row >= 0)
        W.Categories->SetCurrentRow(row);
    // Runs even when no row was set, so an empty list still hides the channel panel and empties
    // the item rows.
    CategorySelected();
}

void TNavigator::CategorySelected()
{
    TPloxaCustomItem* category = SelectedCategory();
    if (!category) {
        W.ChannelPanel->hide();
        RenderItems();
        Q_EMIT ActionsChanged();
        return;
    }
    // A feed channel other than Recent with LoadState 0 asks for a page, and a channel in any
    // other state asks for nothing. Any other category whose LoadState is not 2 emits
    // CategoryWaitedFor.
    const bool channel = category->Kind() == EItemKind::RSSChannel && category->Id != RecentCategoryId;
    if (channel && category->LoadState.load() == 0)
        Q_EMIT ChannelLoadWanted(category, LoadMode::NextPage);
    else if (!channel && category->LoadState.load() != 2)
        Q_EMIT CategoryWaitedFor(category);
    // Only a change of category, across all modes, resets the item filter and writes the INI
    // value; selecting the same category again keeps the typed filter.
    if (Navigation.CategorySelected(category->Id)) {
        W.ItemFilter->Reset();
        Ini.WriteInteger(General, QStringLiteral("LastSelectedCategory"), category->Id);
    }
    W.ChannelPanel->setVisible(channel);
    if (channel)
        W.ChannelName->setText(category->GetDisplayName());
    RenderItems();
    Q_EMIT ActionsChanged();
}

void TNavigator::RenderItems()
{
    TimerRenderGridItems->stop();
    TimerRenderGridItems->setInterval(TimerInterval::RenderItems);
    TPloxaCustomItem* category = SelectedCategory();
    const bool filtering = ItemFilterActive();
    const EWorkMode mode = Navigation.WorkMode();
    TPloxaItemsList* source = ItemSource(Registry, mode, category, filtering);
    // wholeMode is true when the rows come from the mode's whole list rather than the category's
    // children, for example while filtering in Radio, and such rows are sorted.
    const bool wholeMode = source && (!category || source != &category->Children);
    TItemFilter filter;
    filter.Mode = mode;
    filter.CountryId = CountryFilter();
    filter.LanguageId = LanguageFilter();
    filter.Text = TTextFilter(W.ItemFilter->FilterText());
    TItemRows rows = BuildItemRows(source, ShowsSorted(category, wholeMode), filter, &Db);
    Columns = rows.Columns;
    W.StationFilters->setVisible(ShowsStationFilters(category));
    ItemPainter->SetContext(RowContext());
    // Station and library rows never grow a second line, so the view may skip measuring
    // every row of a long list.
    W.Items->setUniformItemSizes(mode == EWorkMode::Radio || mode == EWorkMode::TV ||
                                 mode == EWorkMode::Library);
    // SelectingRow keeps the CurrentRowChanged handler out while the rows and the current row are
    // set; ItemSelectedSteps runs once at the end instead.
    SelectingRow = true;
    ItemRows->SetRows(rows.Items);
    int row = rows.Items.isEmpty() ? -1 : 0;
    // The category's last chosen child is selected again if it is still among the filtered rows;
    // otherwise row 0 is selected.
    if (category && category->LastSelectedChildId != 0) {
        for (int i = 0; i < rows.Items.size(); ++i)
            if (rows.Items[i]->Id == category->LastSelectedChildId) {
                row = i;
                break;
            }
    }
    if (row >= 0)
        W.Items->SetCurrentRow(row);
    SelectingRow = false;
    ItemSelectedSteps();
}

void TNavigator::ItemSelectedSteps()
{
    TPloxaCustomItem* item = SelectedItem();
    TPloxaCustomItem* category = SelectedCategory();
    if (item && category) {
        // Reaching the last row of a feed channel whose LoadState is not 2 asks for its next page,
        // so moving down the list loads more.
        if (Navigation.WorkMode() == EWorkMode::Feeds && category->Kind() == EItemKind::RSSChannel &&
            category->Id != RecentCategoryId && W.Items->CurrentRow() == ItemRows->ValidRows() - 1 &&
            category->LoadState.load() != 2)
            Q_EMIT ChannelLoadWanted(category, LoadMode::NextPage);
        // Kept in memory only: the INI file is not rewritten on every arrow key.
        category->LastSelectedChildId = item->Id;
    }
    Q_EMIT ItemSelected(item);
    Q_EMIT ActionsChanged();
}

TPloxaCustomItem* TNavigator::SelectedCategory() const
{
    const TListSelection selection = CategorySelection();
    // With more than one row selected, the first selected row counts, not the current one.
    const int row = selection.SelectedRows.size() > 1 ? selection.SelectedRows.first() : selection.CurrentRow;
    return CategoryRows->ItemAt(row);
}

TPloxaCustomItem* TNavigator::SelectedItem() const
{
    const TListSelection selection = ItemSelection();
    const int row = selection.SelectedRows.size() > 1 ? selection.SelectedRows.first() : selection.CurrentRow;
    return ItemRows->ItemAt(row);
}

TListSelection TNavigator::SelectionOf(const TPloxaListView* view, const TItemListModel* model)
{
    TListSelection selection;
    selection.ValidRows = model->ValidRows();
    selection.CurrentRow = view->CurrentRow();
    selection.SelectedRows = view->SelectedRows();
    selection.ItemAt = [model](int row) { return model->ItemAt(row); };
    return selection;
}

TListSelection TNavigator::CategorySelection() const
{
    return SelectionOf(W.Categories, CategoryRows);
}

TListSelection TNavigator::ItemSelection() const
{
    return SelectionOf(W.Items, ItemRows);
}

void TNavigator::SelectCategoryRow(int row)
{
    if (row < 0 || row >= CategoryRows->ValidRows())
        return;
    // Selecting the row that is already current only repaints, because the view would send no row
    // change and the items stay as they are.
    if (row == W.Categories->CurrentRow()) {
        RepaintCategories();
        return;
    }
    W.Categories->SetCurrentRow(row);
    CategorySelected();
}

void TNavigator::SelectItems(const QList<TPloxaCustomItem*>& items)
{
    bool first = true;
    SelectingRow = true;
    for (TPloxaCustomItem* item : items) {
        const int row = ItemRows->RowOf(item);
        if (row < 0)
            continue;
        // The first item found becomes the current row; each later one is added to the selection,
        // and items not in the rows are skipped.
        if (first)
            W.Items->SetCurrentRow(row);
        else
            W.Items->selectionModel()->select(ItemRows->index(row, 0), QItemSelectionModel::Select);
        first = false;
    }
    SelectingRow = false;
    ItemSelectedSteps();
}

void TNavigator::SelectItemRow(int row)
{
    SelectingRow = true;
    // An out-of-range row, such as -1 from RowOf for an item not shown, only repaints and emits no
    // ItemSelected.
    if (row < 0 || row >= ItemRows->ValidRows()) {
        RepaintItems();
    } else {
        W.Items->SetCurrentRow(row);
        SelectingRow = false;
        ItemSelectedSteps();
    }
    SelectingRow = false;
}

void TNavigator::RepaintCategories()
{
    CategoryPainter->SetContext(RowContext());
    CategoryRows->RepaintAll();
}

void TNavigator::RepaintItems()
{
    ItemPainter->SetContext(RowContext());
    ItemRows->RepaintAll();
}

void TNavigator::RequestRenderCategories()
{
    TimerRenderCategories->start();
}

void TNavigator::RequestRenderItems(int delayMs)
{
    // Restarting a running timer pushes the render back, so each keystroke delays it by delayMs;
    // RenderItems later restores the usual interval.
    TimerRenderGridItems->start(delayMs);
}

QString TNavigator::ItemFilterText() const
{
    return W.ItemFilter->FilterText();
}

void TNavigator::ShowItemInLists(TPloxaCustomItem* item)
{
    if (!item)
        return;
    TPloxaCustomItem* category = nullptr;
    switch (item->Kind()) {
    // Each case switches to the item's mode first, so CategoryRows holds that mode's categories
    // when the category row is looked up below.
    case EItemKind::RadioStation:
        ChangeWorkMode(EWorkMode::Radio, -1);
        category = Registry.RadioCategoryList.FindById(static_cast<TPloxaStreamedItem*>(item)->CategoryId);
        break;
    case EItemKind::RSSArticle:
        ChangeWorkMode(EWorkMode::Feeds, -1);
        category = static_cast<TPloxaRSSArticle*>(item)->Channel();
        break;
    // A TV station, a channel and a book are shown in their modes as well, so the song label
    // leads somewhere whatever plays.
    case EItemKind::TVStation:
        ChangeWorkMode(EWorkMode::TV, -1);
        category = Registry.TVCategoryList.FindById(static_cast<TPloxaStreamedItem*>(item)->CategoryId);
        break;
    case EItemKind::Book:
        ChangeWorkMode(EWorkMode::Books, -1);
        category = Registry.BookAuthorList.FindById(static_cast<TPloxaBook*>(item)->AuthorId);
        break;
    case EItemKind::RSSChannel:
        ChangeWorkMode(EWorkMode::Feeds, -1);
        // A channel is itself a category row, so no item row is selected.
        SelectCategoryRow(CategoryRows->RowOf(item));
        Q_EMIT ActionsChanged();
        return;
    default:
        // Library files and folders are shown by the library work.
        if (ShowLibraryItem)
            ShowLibraryItem(item);
        return;
    }
    // When no category is found, the item is still sought in the item rows that the mode switch
    // rendered.
    if (category)
        SelectCategoryRow(CategoryRows->RowOf(category));
    SelectItemRow(ItemRows->RowOf(item));
    Q_EMIT ActionsChanged();
}

bool TNavigator::ItemFilterActive() const
{
    return !W.ItemFilter->FilterText().isEmpty();
}

void TNavigator::ResetItemFilter()
{
    W.ItemFilter->Reset();
    RenderItems();
}

void TNavigator::ClearRowsOf(const TPloxaCustomItem* item)
{
    // The item is looked up in both models because the caller does not say which list shows it;
    // ClearRow does nothing where the item is absent.
    CategoryRows->ClearRow(item);
    ItemRows->ClearRow(item);
}

void TNavigator::OnItemRowClicked(int row, const QPoint& position, const QRect& rowRect)
{
    // Clicks are ignored while code is setting rows.
    if (SelectingRow)
        return;
    const EWorkMode mode = Navigation.WorkMode();
    if (mode != EWorkMode::Radio && mode != EWorkMode::Feeds && mode != EWorkMode::TV &&
        mode != EWorkMode::Books)
        return;
    TPloxaCustomItem* item = ItemRows->ItemAt(row);
    // A click counts as a star click only when it lands inside the StarRect of the clicked row's
    // rectangle.
    if (item && TRowDelegate::StarRect(rowRect).contains(position))
        Q_EMIT StarClicked(item);
}

void TNavigator::OnCategoryRowClicked(int row, const QPoint& position, const QRect& rowRect)
{
    if (Navigation.WorkMode() != EWorkMode::Library)
        return;
    TPloxaCustomItem* item = CategoryRows->ItemAt(row);
    if (!item)
        return;
    // The expand glyph toggles the folder as a double click does.
    const TRowContent content = CategoryRowContent(item, RowContext());
    // The row content is rebuilt for the clicked item, so the glyph's hit area follows the node's
    // indent.
    if ((content.Icon == EIcon::Expanded || content.Icon == EIcon::Collapsed) &&
        TRowDelegate::IconColumn(rowRect, content.Indent).contains(position))
        Q_EMIT CategoryActivated(item);
}

void TNavigator::OnCategoryFilterTyped(const QString&)
{
    RenderCategories(-1);
}

void TNavigator::OnItemFilterTyped(const QString&)
{
    TPloxaCustomItem* category = SelectedCategory();
    // While a filter is active in a feed channel whose LoadState is not 2, every page is requested
    // at once, so the filter can match articles not yet fetched.
    if (Navigation.WorkMode() == EWorkMode::Feeds && category && category->Kind() == EItemKind::RSSChannel &&
        category->LoadState.load() != 2 && ItemFilterActive())
        Q_EMIT ChannelLoadWanted(category, LoadMode::Everything);
    // Item typing renders after the longer typing delay, whereas category typing above renders at
    // once.
    RequestRenderItems(TimerInterval::RenderItemsAfterTyping);
}

void TNavigator::SetListsEnabled(bool enabled)
{
    W.Categories->setEnabled(enabled);
    W.Items->setEnabled(enabled);
}
