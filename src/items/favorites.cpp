/*
 * Keeps favourites and "Recent" lists in step with the registry. Adding or removing a favourite
 * touches three places in order: the item's flag through SetFavorite, FavoriteList, and the
 * children of the matching favourite category. The kind decides both the favourite category and
 * the list holding the "Recent" category. Media files have a "Recent" list but no favourite
 * category.
 */
#include "items/favorites.h"

#include "items/ploxacustomitem.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"

namespace {
// The favourite category of the item's kind, or 0 when the kind cannot be a favourite.
int FavoriteCategoryOf(const TPloxaCustomItem* item)
{
    switch (item->Kind()) {
    case EItemKind::RadioStation:
        return FavoriteCategory::Radio;
    case EItemKind::TVStation:
        return FavoriteCategory::TV;
    case EItemKind::RSSArticle:
        return FavoriteCategory::Articles;
    case EItemKind::Book:
        return FavoriteCategory::Books;
    default:
        return 0;
    }
}

TPloxaItemsList* RecentOwnerList(TPloxaObjects& registry, const TPloxaCustomItem* item)
{
    switch (item->Kind()) {
    case EItemKind::RadioStation:
        return &registry.RadioCategoryList;
    case EItemKind::RSSArticle:
        return &registry.FeedChannelList;
    case EItemKind::TVStation:
        return &registry.TVCategoryList;
    case EItemKind::MediaFile:
        return &registry.MediaFolderRoots;
    case EItemKind::Book:
        return &registry.BookAuthorList;
    default:
        return nullptr;
    }
}
} // namespace

bool AddToFavorites(TPloxaCustomItem* item)
{
    if (!item)
        return false;
    const int category = FavoriteCategoryOf(item);
    TPloxaObjects& registry = RequireRegistry();
    if (category == 0 || registry.IsFavorite(item))
        return false;
    // SetFavorite runs first; if it throws, neither list has changed yet.
    item->SetFavorite(true);
    registry.FavoriteList.Add(item);
    // A missing favourite category is tolerated: the item is still counted as added, just not
    // shown under a category.
    if (TPloxaCustomItem* favorites = registry.FavoriteCategoryList.FindById(category))
        favorites->Children.Add(item);
    return true;
}

bool RemoveFromFavorites(TPloxaCustomItem* item)
{
    if (!item)
        return false;
    const int category = FavoriteCategoryOf(item);
    TPloxaObjects& registry = RequireRegistry();
    if (category == 0 || !registry.IsFavorite(item))
        return false;
    item->SetFavorite(false);
    registry.FavoriteList.Remove(item);
    if (TPloxaCustomItem* favorites = registry.FavoriteCategoryList.FindById(category))
        favorites->Children.Remove(item);
    return true;
}

void AddToRecent(TPloxaCustomItem* item)
{
    if (!item)
        return;
    TPloxaObjects& registry = RequireRegistry();
    TPloxaItemsList* owner = RecentOwnerList(registry, item);
    TPloxaCustomItem* recent = owner ? owner->FindById(RecentCategoryId) : nullptr;
    if (!recent)
        return;
    {
        TItemsListLock guard(recent->Children);
        // Insert and trimming happen under one lock, so no reader sees more than RecentCapacity
        // entries. With 51 items after the insert, removing index 50 leaves 50.
        recent->Children.Insert(0, item);
        while (recent->Children.Count() > RecentCapacity)
            recent->Children.Remove(recent->Children.GetAt(RecentCapacity));
    }
    // The callback runs after the lock is released.
    if (registry.OnRecentChanged)
        registry.OnRecentChanged(recent);
}
