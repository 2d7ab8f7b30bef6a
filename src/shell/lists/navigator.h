#pragma once
// The two lists of the main window and the work modes: switching modes, rendering the
// category and item lists from the registry with their filters, tracking and remembering the
// selection, and the keys and clicks of the lists. The window owns the widgets and hands
// them in; the navigator reports what the window must act on through signals.
//
// UI thread. Lists are re-rendered from the registry without database access; loaders that
// change lists ask for a render through the render timers, so a burst of changes renders once.
#include "shell/common/foreachselected.h"
#include "shell/lists/listfilter.h"
#include "shell/lists/navigationstate.h"
#include "shell/lists/rowcontent.h"

#include <QObject>

#include <functional>

class QLabel;
class QTimer;
class QWidget;
class TDataManager;
class TFilterEdit;
class TIconImageCache;
class TIniFile;
class TItemListModel;
class TLookupFilter;
class TModeBar;
class TPloxaCustomItem;
class TPloxaListView;
class TPloxaObjects;
class TRowDelegate;

class TNavigator : public QObject
{
    Q_OBJECT
public:
    struct TWidgets
    {
        TModeBar* Modes = nullptr;
        TPloxaListView* Categories = nullptr;
        TPloxaListView* Items = nullptr;
        TFilterEdit* CategoryFilter = nullptr;
        TFilterEdit* ItemFilter = nullptr;
        TLookupFilter* Country = nullptr;
        TLookupFilter* Language = nullptr;
        QWidget* StationFilters = nullptr; // holds Country and Language
        QWidget* ListPane = nullptr;
        QWidget* WeatherPane = nullptr;
        QWidget* ChannelPanel = nullptr; // PnlRssChannelInfo
        QLabel* ChannelName = nullptr;   // LblRssChannelName
    };

    TNavigator(TPloxaObjects& registry, TDataManager& db, TIniFile& ini, TIconImageCache& icons,
               const TWidgets& widgets, QObject* parent = nullptr);

    TNavigationState& State() { return Navigation; }
    EWorkMode WorkMode() const { return Navigation.WorkMode(); }

    // The player's current item, for the playing icons.
    std::function<TPloxaCustomItem*()> CurrentItem;

    void ChangeWorkMode(EWorkMode mode, int categoryId);
    void RenderCategories(int categoryId);
    void RenderItems();
    TPloxaCustomItem* SelectedCategory() const;
    TPloxaCustomItem* SelectedItem() const;
    void SelectCategoryRow(int row);
    void SelectItemRow(int row);
    // Selects the rows of these items (the first becomes the current row); others are skipped.
    void SelectItems(const QList<TPloxaCustomItem*>& items);
    TListSelection CategorySelection() const;
    TListSelection ItemSelection() const;
    void RepaintCategories();
    void RepaintItems();
    // Deferred renders (the render timers).
    void RequestRenderCategories();
    void RequestRenderItems(int delayMs);
    bool ItemFilterActive() const;
    QString ItemFilterText() const;
    void ResetItemFilter();
    // Keys typed outside the lists that belong to the item list (the description page).
    void TypeIntoItemFilter(const QString& text);
    void RemoveLastItemFilterCharacter();
    void RequestMarkRead(bool categoryList) { Q_EMIT MarkReadRequested(categoryList); }
    // Empties the rows showing an item that is about to be destroyed.
    void ClearRowsOf(const TPloxaCustomItem* item);
    // Fonts of the two lists ("categories_font_name", "items_font_name").
    void SetListFonts(const QString& categoriesFont, const QString& itemsFont);
    // Fills the country and language filters and chooses the stored ids.
    void FillStationFilters(int countryId, int languageId);
    int CountryFilter() const;
    int LanguageFilter() const;

    // Switches to the item's mode and selects its category and row (stations and articles;
    // library files and folders through ShowLibraryItem; other kinds stay where they are).
    void ShowItemInLists(TPloxaCustomItem* item);
    // Shows a library file or folder (the library's work); false when it is not one.
    std::function<bool(TPloxaCustomItem* item)> ShowLibraryItem;

    // Both lists are disabled while a modal window of the main window is open.
    void SetListsEnabled(bool enabled);

    TItemListModel* CategoryModel() const { return CategoryRows; }
    TItemListModel* ItemModel() const { return ItemRows; }

Q_SIGNALS:
    // Every change of selection, mode or content ends with it (UpdateActions).
    void ActionsChanged();
    // A feed channel needs loading (load mode) on the feed loader.
    void ChannelLoadWanted(TPloxaCustomItem* channel, int mode);
    // A category whose children are still being loaded was selected: load it before the others.
    void CategoryWaitedFor(TPloxaCustomItem* category);
    // The item selection changed (the description page follows, site icons are checked).
    void ItemSelected(TPloxaCustomItem* item);
    void ModeSwitched(EWorkMode mode);
    // Double click or Enter in the item list.
    void ItemActivated();
    // A click on a row's favourite star.
    void StarClicked(TPloxaCustomItem* item);
    // Space in a list: true in the category list, false in the item list.
    void MarkReadRequested(bool categoryList);
    // Double click in the category list, or a click on a library folder's expand glyph.
    void CategoryActivated(TPloxaCustomItem* category);
    // A country or language was chosen ("radio_country", "radio_language"; -1 none).
    void StationFilterChanged(int countryId, int languageId);

private:
    void CategorySelected();
    void ItemSelectedSteps();
    void OnItemRowClicked(int row, const QPoint& position, const QRect& rowRect);
    void OnCategoryRowClicked(int row, const QPoint& position, const QRect& rowRect);
    void OnCategoryFilterTyped(const QString& text);
    void OnItemFilterTyped(const QString& text);
    TRowContext RowContext() const;
    static TListSelection SelectionOf(const TPloxaListView* view, const TItemListModel* model);

    TPloxaObjects& Registry;
    TDataManager& Db;
    TIniFile& Ini;
    TWidgets W;
    TNavigationState Navigation;
    TItemListModel* CategoryRows;
    TItemListModel* ItemRows;
    TRowDelegate* CategoryPainter;
    TRowDelegate* ItemPainter;
    TColumnWidths Columns;
    QTimer* TimerRenderCategories;
    QTimer* TimerRenderGridItems;
    bool SelectingRow = false;
};
