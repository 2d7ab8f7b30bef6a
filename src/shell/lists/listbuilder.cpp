/*
 * Maps a work mode and library view to the registry list behind each of the two lists, then turns
 * that list into rows. Category rows come out sorted, with expanded library nodes flattened
 * beneath their parent; item rows are filtered, and their widest column texts are noted.
 * ChooseCategoryRow picks the category row to select. Sorting rearranges the registry lists
 * themselves before they are snapshotted or read under their lock.
 */
#include "shell/lists/listbuilder.h"

#include "items/ploxacustomitem.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"

namespace {
// AppendNode treats these five kinds as TPloxaCustomMediaFolder and reads Expanded and SubFolders
// from them.
bool IsLibraryNode(const TPloxaCustomItem* item)
{
    const EItemKind kind = item->Kind();
    return kind == EItemKind::MediaFolder || kind == EItemKind::MediaAlbum ||
           kind == EItemKind::MediaArtist || kind == EItemKind::MediaYear || kind == EItemKind::MediaGenre;
}

// A library node and, when it is expanded, the nodes below it, sorted, in the same way.
void AppendNode(TPloxaCustomItem* item, const TTextFilter& filter, QList<TPloxaCustomItem*>& rows, int depth)
{
    // The name filter is tested before recursing, so a node that fails it drops its whole subtree,
    // even children that would match.
    if (!CategoryPassesFilter(item, filter))
        return;
    rows.append(item);
    // Nodes deeper than 256 levels are still listed but never expanded, which bounds the
    // recursion.
    if (!IsLibraryNode(item) || depth > 256)
        return;
    auto* node = static_cast<TPloxaCustomMediaFolder*>(item);
    if (!node->Expanded)
        return;
    node->SubFolders.Sort();
    for (TPloxaCustomItem* below : node->SubFolders.Snapshot())
        AppendNode(below, filter, rows, depth + 1);
}
} // namespace

TPloxaItemsList* CategorySource(TPloxaObjects& registry, EWorkMode mode, ELibraryView view)
{
    switch (mode) {
    case EWorkMode::Radio:
        return &registry.RadioCategoryList;
    case EWorkMode::Feeds:
        return &registry.FeedChannelList;
    case EWorkMode::TV:
        return &registry.TVCategoryList;
    case EWorkMode::Favorites:
        return &registry.FavoriteCategoryList;
    case EWorkMode::Library:
        switch (view) {
        case ELibraryView::Tree:
            return &registry.MediaFolderRoots;
        case ELibraryView::Artists:
            return &registry.ArtistList;
        case ELibraryView::Years:
            return &registry.YearList;
        case ELibraryView::Genres:
            return &registry.GenreList;
        case ELibraryView::Playlists:
            return &registry.PlaylistList;
        }
        return nullptr;
    case EWorkMode::Weather:
        return nullptr;
    case EWorkMode::Books:
        return &registry.BookAuthorList;
    }
    return nullptr;
}

QList<TPloxaCustomItem*> BuildCategoryRows(TPloxaItemsList* source, const TTextFilter& filter)
{
    QList<TPloxaCustomItem*> rows;
    if (!source)
        return rows;
    // The favourite categories keep their fixed order (Radio, Internet TV, Books, RSS
    // Articles, Sites); every other category list is shown sorted.
    const bool favourites = source->Count() > 0 && source->GetAt(0)->Kind() == EItemKind::FavoriteCategory;
    if (!favourites)
        source->Sort();
    // Snapshots: the nodes below an expanded one are taken from their own lists, whose locks
    // must not nest inside this one.
    for (TPloxaCustomItem* item : source->Snapshot())
        AppendNode(item, filter, rows, 0);
    return rows;
}

TPloxaItemsList* ItemSource(TPloxaObjects& registry, EWorkMode mode, TPloxaCustomItem* category,
                            bool filtering)
{
    if (filtering) {
        switch (mode) {
        case EWorkMode::Radio:
            return &registry.RadioStationList;
        case EWorkMode::TV:
            return &registry.TVStationList;
        case EWorkMode::Library:
            return &registry.MediaFileList;
        case EWorkMode::Books:
            return &registry.BookList;
        default:
            break;
        }
    }
    // Feeds and Favorites have no whole-mode list, so even while filtering they fall back to the
    // category's children, as every mode does when not filtering.
    return category ? &category->Children : nullptr;
}

bool ShowsSorted(const TPloxaCustomItem* category, bool wholeModeSource)
{
    // A whole-mode source has no order of its own to keep, so it is always shown sorted.
    if (wholeModeSource || !category)
        return true;
    return category->Id != RecentCategoryId && category->Kind() != EItemKind::MediaPlayList;
}

TItemRows BuildItemRows(TPloxaItemsList* source, bool sorted, const TItemFilter& filter,
                        const TDataManager* db)
{
    TItemRows rows;
    if (!source)
        return rows;
    if (sorted)
        source->Sort();
    // Sort runs before the guard is taken, so the two never overlap here.
    TItemsListLock guard(*source);
    rows.Items.reserve(source->Items().size());
    for (TPloxaCustomItem* item : source->Items()) {
        if (!ItemPassesFilters(item, filter))
            continue;
        rows.Items.append(item);
        if (db)
            rows.Columns.NoteItem(item, *db);
    }
    return rows;
}

int ChooseCategoryRow(const QList<TPloxaCustomItem*>& rows, int wantedId, const TPloxaCustomItem* previous,
                      int previousRow)
{
    if (rows.isEmpty())
        return -1;
    // wantedId -1, as the timer and filter paths pass, matches no row unless an item has Id -1, so
    // those renders fall back to the previous selection.
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row]->Id == wantedId)
            return row;
    if (previous) {
        const int row = int(rows.indexOf(const_cast<TPloxaCustomItem*>(previous)));
        // A previous category found at row 0 is not taken here and falls through to the
        // previousRow step. Example: previous at row 0 with previousRow 3 of 5 rows selects row 3.
        if (row >= 1)
            return row;
    }
    // previousRow is kept only while still in range. Example: a list shrunk from 10 rows to 4 with
    // previousRow 6 gives row 0.
    if (previousRow >= 0 && previousRow < rows.size())
        return previousRow;
    return 0;
}

bool ShowsStationFilters(const TPloxaCustomItem* category)
{
    if (!category)
        return false;
    switch (category->Kind()) {
    case EItemKind::RadioCategory:
    case EItemKind::TVCategory:
        return true;
    case EItemKind::FavoriteCategory:
        // Among the favourite categories, only the Radio and TV ones qualify.
        return category->Id == FavoriteCategory::Radio || category->Id == FavoriteCategory::TV;
    default:
        return false;
    }
}
