#pragma once
// The five favourite categories of the Favorites mode (pseudo-items, never stored): 1 radio
// stations, 2 TV stations, 3 watched sites, 4 feed articles, 5 books. Loading a category puts
// its items into ItemRegistry->FavoriteList too, so every site counts as a favourite.
#include "items/ploxacustomitem.h"

namespace FavoriteCategory {
constexpr int Radio = 1;
constexpr int TV = 2;
constexpr int Sites = 3;
constexpr int Articles = 4;
constexpr int Books = 5;
} // namespace FavoriteCategory

class TPloxaFavoriteCategory : public TPloxaCustomItem
{
public:
    TPloxaFavoriteCategory() : TPloxaCustomItem(EItemKind::FavoriteCategory) {}

    // The favourites of the kind given by Id, whatever the mode; 0 for an unknown id.
    int LoadChildren(int mode) override;
};
