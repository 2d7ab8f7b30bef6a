#pragma once
// The item registry: one list per kind of item plus the media and cache folders. Exactly one
// instance exists, created by the main window after the database manager; ItemRegistry points
// at it for as long as it lives. Every part finds items here by id.
//
// Ownership: the registry owns every item. Destroying it frees the items list by list (feed
// articles first, AllItems last), then the lists.
//
// Threads: the lists lock themselves (see TPloxaItemsList); the folders are guarded, so
// loader threads may read them while the user-interface thread changes them. Creation and
// destruction happen on the user-interface thread while no loader runs.
#include "items/ploxaitemslist.h"

#include <QString>

#include <functional>
#include <mutex>

class TDataManager;
class TPloxaCustomItem;

class TPloxaObjects
{
public:
    explicit TPloxaObjects(TDataManager& dataManager);
    ~TPloxaObjects();
    TPloxaObjects(const TPloxaObjects&) = delete;
    TPloxaObjects& operator=(const TPloxaObjects&) = delete;

    TDataManager& DataManager() const { return Data; }

    // True when FavoriteList holds an item with the same id.
    bool IsFavorite(const TPloxaCustomItem* item) const;

    // Folders with their trailing "/".
    void SetCacheFolder(const QString& folder);
    void SetMediaFolder(const QString& folder);
    QString CacheFolder() const;
    QString MediaFolder() const;

    // Serialises the find-or-create of library view nodes (TPloxaMediaFile::BuildViews) and
    // their pruning, which loader threads and the user-interface thread both run.
    std::recursive_mutex& ViewsLock() { return ViewsMutex; }

    // Called on the user-interface thread after AddToRecent changed a "Recent" category; the
    // main window attaches its re-render of the category list (and of the item list when a
    // "Recent" category is selected).
    std::function<void(TPloxaCustomItem* recentCategory)> OnRecentChanged;

    TPloxaItemsList FavoriteCategoryList;
    TPloxaItemsList RadioCategoryList;
    TPloxaItemsList TVCategoryList;
    TPloxaItemsList MediaFolderList;
    TPloxaItemsList MediaFolderRoots;
    TPloxaItemsList ArtistList{true, true};
    TPloxaItemsList AlbumList{true, true};
    TPloxaItemsList YearList{true, true};
    TPloxaItemsList MediaFileList;
    TPloxaItemsList RadioStationList;
    TPloxaItemsList FeedChannelList;
    TPloxaItemsList FeedArticleList;
    TPloxaItemsList GenreList{true, true};
    TPloxaItemsList TVStationList;
    TPloxaItemsList FavoriteList;
    TPloxaItemsList AllItems{false, false, true};
    TPloxaItemsList PlaylistList;
    TPloxaItemsList BookList;
    TPloxaItemsList BookAuthorList;

private:
    TDataManager& Data;
    mutable std::mutex FolderMutex;
    QString CacheFolderPath;
    QString MediaFolderPath;
    std::recursive_mutex ViewsMutex;
};

// The one registry, or null before the main window created it and after it was destroyed.
extern TPloxaObjects* ItemRegistry;
// ItemRegistry for code that cannot work without it; raises std::logic_error when it is null.
TPloxaObjects& RequireRegistry();
