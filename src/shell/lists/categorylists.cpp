/*
 * Fills the registry's category lists at start-up and hands most of them to the detail loaders
 * through the given queues. Recent, station and favourite categories are created first; favourites
 * are sent to the loader of their kind, except the sites, which load at once. Then book authors,
 * playlists and media folders are read, the folders are linked into a tree, and the folders and
 * playlists are queued for the library loader. The order matters: folder roots and depths can only
 * be set once every folder row is in the list.
 */
#include "shell/lists/categorylists.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/mediaviews.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxamediafolder.h"
#include "items/ploxamediaplaylist.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "storage/listreaders.h"

namespace {

// Does nothing when the loader or the Enqueue callback is missing. With skipRecent set, the item
// with RecentCategoryId is left out and the rest are queued for a full load.
void QueueAll(const TPloxaItemsList& list, TDetailsLoader* loader, const TCategoryQueues& queues,
              bool skipRecent)
{
    if (!loader || !queues.Enqueue)
        return;
    for (TPloxaCustomItem* item : list.Snapshot())
        if (!skipRecent || item->Id != RecentCategoryId)
            queues.Enqueue(*loader, item, LoadMode::Everything);
}

// Walks the rows from the current one to the end; FindOrLoadItem is used for each row so an item
// already in the list is not added twice.
template <class T> void LoadRows(TRowSet rows, TPloxaItemsList& list)
{
    while (!rows.Eof()) {
        FindOrLoadItem<T>(list, rows);
        rows.Next();
    }
}

} // namespace

void BuildCategoryLists(TDataManager& db, const TCategoryQueues& queues)
{
    TPloxaObjects& registry = RequireRegistry();
    CreateRecentCategories();
    CreateStationCategories(db);
    SetStoredStationCounts(db);
    CreateFavoriteCategories();
    QueueAll(registry.RadioCategoryList, queues.Radio, queues, true);
    QueueAll(registry.TVCategoryList, queues.TV, queues, true);

    // Each favourite category goes to the loader of its kind by id; ids not listed here are left
    // alone.
    for (TPloxaCustomItem* category : registry.FavoriteCategoryList.Snapshot()) {
        switch (category->Id) {
        case FavoriteCategory::Radio:
            queues.Enqueue(*queues.Radio, category, LoadMode::Everything);
            break;
        case FavoriteCategory::TV:
            queues.Enqueue(*queues.TV, category, LoadMode::Everything);
            break;
        case FavoriteCategory::Books:
            queues.Enqueue(*queues.Book, category, LoadMode::Everything);
            break;
        case FavoriteCategory::Articles:
            queues.Enqueue(*queues.Feed, category, LoadMode::Everything);
            break;
        case FavoriteCategory::Sites:
            // A handful of rows: loaded at once so the sites count as favourites from the start.
            category->AddPendingLoad(LoadMode::Everything);
            category->RunPendingLoads();
            category->ClearPendingLoads();
            break;
        default:
            break;
        }
    }

    // The feed channels are loaded by the feeds mode (TFeedRefresh::LoadChannels).
    LoadBookAuthors();
    QueueAll(registry.BookAuthorList, queues.Book, queues, true);
    LoadRows<TPloxaMediaPlayList>(ReadPlaylistRows(db), registry.PlaylistList);
    LoadRows<TPloxaMediaFolder>(ReadMediaFolderRows(db), registry.MediaFolderList);
    // Only folders with ParentId 0 become roots, and SetDepths starts counting from them at 0 once
    // LinkFolders has joined the rest.
    for (TPloxaCustomItem* item : registry.MediaFolderList.Snapshot())
        if (static_cast<TPloxaMediaFolder*>(item)->ParentId == 0)
            registry.MediaFolderRoots.Add(item);
    LinkFolders();
    SetDepths(registry.MediaFolderRoots, 0);
    QueueAll(registry.MediaFolderList, queues.Library, queues, true);
    // Unlike the other lists, no playlist is skipped as the recent category.
    QueueAll(registry.PlaylistList, queues.Library, queues, false);
}
