#pragma once
// Builds the rows of the two lists from the registry: which list feeds each mode, the display
// order, the filters and the widest column texts. No database access: the lists are read
// under their own locks. UI thread.
#include "shell/common/workmode.h"
#include "shell/lists/listfilter.h"
#include "shell/lists/rowcontent.h"

#include <QList>

class TDataManager;
class TPloxaCustomItem;
class TPloxaItemsList;
class TPloxaObjects;

// The category list of a mode (by library view in the Media Library); null for Weather.
TPloxaItemsList* CategorySource(TPloxaObjects& registry, EWorkMode mode, ELibraryView view);

// The rows of the category list: the source sorted, then filtered by name; below an expanded
// library node its sub-nodes follow, sorted, recursively.
QList<TPloxaCustomItem*> BuildCategoryRows(TPloxaItemsList* source, const TTextFilter& filter);

// The list the item rows come from: with an item filter the mode's whole list (in the feed
// and favourites modes the selected category's children), else the selected category's
// children; null without a category.
TPloxaItemsList* ItemSource(TPloxaObjects& registry, EWorkMode mode, TPloxaCustomItem* category,
                            bool filtering);

struct TItemRows
{
    QList<TPloxaCustomItem*> Items;
    TColumnWidths Columns;
};

// The rows of the item list, filtered, with the widest column texts. With sorted the source
// list is put in display order first (CompareItems); "Recent" and playlists keep their own
// order.
TItemRows BuildItemRows(TPloxaItemsList* source, bool sorted, const TItemFilter& filter,
                        const TDataManager* db);

// Whether the rows of a source are shown sorted: everything but the children of a "Recent"
// category (newest first) and of a playlist (the user's order).
bool ShowsSorted(const TPloxaCustomItem* category, bool wholeModeSource);

// The row to make current after a category render: the row holding wantedId; else the row
// of the category selected before, when it is found at row 1 or below; else the row that was
// current before (row 0 when there was none). -1 when the list is empty.
int ChooseCategoryRow(const QList<TPloxaCustomItem*>& rows, int wantedId, const TPloxaCustomItem* previous,
                      int previousRow);

// Country and language filters belong to station categories and the station favourites.
bool ShowsStationFilters(const TPloxaCustomItem* category);
