/*
 * Holds the global registry pointer and the cache and media folder paths guarded by FolderMutex.
 * The constructor publishes itself in ItemRegistry; the destructor frees the items of each list
 * and then clears the pointer.
 */
#include "items/ploxaobjects.h"

#include "items/ploxacustomitem.h"

#include <stdexcept>

TPloxaObjects* ItemRegistry = nullptr;

TPloxaObjects& RequireRegistry()
{
    if (!ItemRegistry)
        throw std::logic_error("The item registry does not exist");
    return *ItemRegistry;
}

TPloxaObjects::TPloxaObjects(TDataManager& dataManager) : Data(dataManager)
{
    ItemRegistry = this;
}

TPloxaObjects::~TPloxaObjects()
{
    // Kind lists are freed first, feed articles at the head, and AllItems last.
    for (TPloxaItemsList* list :
         {&FeedArticleList, &FeedChannelList, &TVStationList, &TVCategoryList, &RadioStationList,
          &RadioCategoryList, &BookList, &BookAuthorList, &MediaFileList, &MediaFolderList, &ArtistList,
          &AlbumList, &YearList, &GenreList, &FavoriteList, &FavoriteCategoryList, &AllItems})
        list->FreeAll();
    // The pointer is cleared only if it still points here, so a registry that replaced it stays in
    // place.
    if (ItemRegistry == this)
        ItemRegistry = nullptr;
}

bool TPloxaObjects::IsFavorite(const TPloxaCustomItem* item) const
{
    // A null item gives false; only the id is compared.
    return item && FavoriteList.FindById(item->Id) != nullptr;
}

void TPloxaObjects::SetCacheFolder(const QString& folder)
{
    std::lock_guard guard(FolderMutex);
    CacheFolderPath = folder;
}

void TPloxaObjects::SetMediaFolder(const QString& folder)
{
    std::lock_guard guard(FolderMutex);
    MediaFolderPath = folder;
}

QString TPloxaObjects::CacheFolder() const
{
    // The path is returned as a copy taken under the lock, so a concurrent setter cannot change it
    // mid-read.
    std::lock_guard guard(FolderMutex);
    return CacheFolderPath;
}

QString TPloxaObjects::MediaFolder() const
{
    std::lock_guard guard(FolderMutex);
    return MediaFolderPath;
}
