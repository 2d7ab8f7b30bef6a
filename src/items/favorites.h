#pragma once
// The favourite and "Recent" operations of the main window, on the item registry.
// User-interface thread; database errors of SetFavorite propagate.
class TPloxaCustomItem;

// For a radio or TV station, feed article or book that is not a favourite yet: marks it in
// the database and adds it to FavoriteList and its favourite category's children. Other kinds
// are ignored. True when the item was added.
bool AddToFavorites(TPloxaCustomItem* item);
// The reverse for such an item that is a favourite; sites stay where they are.
bool RemoveFromFavorites(TPloxaCustomItem* item);
// Moves the item to the front of the "Recent" category of its kind (radio or TV station,
// feed article, media file, book), keeping the 50 newest, then calls
// ItemRegistry->OnRecentChanged. Other kinds have no "Recent" list.
void AddToRecent(TPloxaCustomItem* item);

// The most items a "Recent" category keeps.
constexpr int RecentCapacity = 50;
