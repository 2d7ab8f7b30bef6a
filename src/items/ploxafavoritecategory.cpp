#include "items/ploxafavoritecategory.h"

#include "items/childloading.h"
#include "items/ploxabook.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxasite.h"
#include "storage/datamanager.h"

namespace {
// Favourites of one kind: each item found or created through its registry list, then placed
// in FavoriteList and the category's children.
template <class TItem>
int LoadFavorites(TPloxaCustomItem& category, TPloxaItemsList& registryList, const QString& sql)
{
    TPloxaObjects& registry = RequireRegistry();
    int count = 0;
    // The pass outlives the batch: the batch's last load still writes to the held articles.
    TLoadPass pass;
    // Favourite articles bring their bookmarks in one query; the items are published after it.
    TBookmarkBatch bookmarks;
    QList<TItem*> loaded;
    for (TRowSet row = registry.DataManager().OpenQuery(sql); !row.Eof(); row.Next()) {
        if (TItem* item = pass.FindOrLoad<TItem>(registryList, row))
            loaded.append(item);
    }
    bookmarks.Load();
    for (TItem* item : std::as_const(loaded)) {
        registry.FavoriteList.Add(item);
        count += AddChildOnce(category.Children, item);
    }
    return count;
}

int LoadSites(TPloxaCustomItem& category)
{
    TPloxaObjects& registry = RequireRegistry();
    int count = 0;
    TLoadPass pass;
    for (TRowSet row = registry.DataManager().OpenQuery(QStringLiteral("SELECT sit.*  FROM ploxa_site sit"));
         !row.Eof(); row.Next()) {
        if (registry.FavoriteList.FindById(row.FieldInt("id")))
            continue;
        auto site = std::make_unique<TPloxaSite>();
        site->LoadFromRow(row);
        TPloxaSite* loaded = site.release();
        // Held before it is visible in FavoriteList, where the window may find and delete it.
        pass.Hold(loaded);
        registry.FavoriteList.Add(loaded);
        count += AddChildOnce(category.Children, loaded);
    }
    return count;
}
} // namespace

int TPloxaFavoriteCategory::LoadChildren(int)
{
    TPloxaObjects& registry = RequireRegistry();
    switch (Id) {
    case FavoriteCategory::Radio:
        return LoadFavorites<TPloxaRadioStation>(
            *this, registry.RadioStationList,
            QStringLiteral(
                "SELECT sta.*  FROM ploxa_radio_station sta INNER JOIN ploxa_object obj ON obj.id = sta.id "
                "WHERE obj.is_favorite = 1"));
    case FavoriteCategory::TV:
        return LoadFavorites<TPloxaTVStation>(
            *this, registry.TVStationList,
            QStringLiteral(
                "SELECT sta.*  FROM ploxa_tv_station sta INNER JOIN ploxa_object obj ON obj.id = sta.id "
                "WHERE obj.is_favorite = 1"));
    case FavoriteCategory::Sites:
        return LoadSites(*this);
    case FavoriteCategory::Articles:
        return LoadFavorites<TPloxaRSSArticle>(
            *this, registry.FeedArticleList,
            QStringLiteral(
                "SELECT art.*  FROM ploxa_rss_article art INNER JOIN ploxa_object obj ON art.id = obj.id "
                "WHERE obj.is_favorite = 1"));
    case FavoriteCategory::Books:
        return LoadFavorites<TPloxaBook>(
            *this, registry.BookList,
            QStringLiteral(
                "SELECT bok.*     , aut.name author_name     , seq.name sequence_name  FROM ploxa_book bok "
                "INNER JOIN ploxa_object obj ON obj.id = bok.id                      INNER JOIN "
                "ploxa_book_author aut ON bok.author_id = aut.id                 LEFT OUTER JOIN "
                "ploxa_book_sequence seq ON bok.sequence_id = seq.id WHERE obj.is_favorite = 1"));
    default:
        return 0;
    }
}
