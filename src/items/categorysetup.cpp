/*
 * Fills the registry's category lists when the program starts. The "Recent" items of every mode
 * share RecentCategoryId, so lookups by that id find them in each list, and the other code skips
 * them where counts or database rows apply. Station categories come from the data manager's lookup
 * lists. SetStoredStationCounts only updates categories already in the lists, so it needs
 * CreateStationCategories first. LoadBookAuthors goes through FindOrLoadItem, so an author already
 * in the list is reused, not duplicated.
 */
#include "items/categorysetup.h"

#include "items/childloading.h"
#include "items/ploxabooksfolder.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxarsschannel.h"
#include "storage/datamanager.h"
#include "storage/listreaders.h"
#include "util/translate.h"

namespace {
template <class TCategory> TCategory* NewCategory(int id, const QString& name)
{
    auto* category = new TCategory();
    category->Id = id;
    category->Name = name;
    return category;
}
} // namespace

void CreateRecentCategories()
{
    TPloxaObjects& registry = RequireRegistry();
    const QString recent = Translate(QStringLiteral("Recent"));
    registry.RadioCategoryList.Add(NewCategory<TPloxaRadioCategory>(RecentCategoryId, recent));
    registry.TVCategoryList.Add(NewCategory<TPloxaTVCategory>(RecentCategoryId, recent));
    registry.FeedChannelList.Add(NewCategory<TPloxaRSSChannel>(RecentCategoryId, recent));
    // The library's "Recent" folder also gets its path, parent 0 and the Linked flag, and joins
    // MediaFolderRoots, so it shows as a root folder as well as a list entry.
    auto* folder = NewCategory<TPloxaMediaFolder>(RecentCategoryId, recent);
    folder->FolderPath = recent;
    folder->ParentId = 0;
    folder->Linked = true;
    registry.MediaFolderList.Add(folder);
    registry.MediaFolderRoots.Add(folder);
    registry.BookAuthorList.Add(NewCategory<TPloxaBookAuthor>(RecentCategoryId, recent));
}

void CreateStationCategories(const TDataManager& dataManager)
{
    TPloxaObjects& registry = RequireRegistry();
    for (const TLookupEntry& entry : dataManager.RadioCategories.Entries())
        registry.RadioCategoryList.Add(NewCategory<TPloxaRadioCategory>(entry.Id, entry.Name));
    for (const TLookupEntry& entry : dataManager.TVCategories.Entries())
        registry.TVCategoryList.Add(NewCategory<TPloxaTVCategory>(entry.Id, entry.Name));
}

void SetStoredStationCounts(TDataManager& dataManager)
{
    TPloxaObjects& registry = RequireRegistry();
    // The first pass reads radio counts and the second TV counts. "Recent" has no database row and
    // keeps its own count. A category missing from the counts gets 0 through QHash::value.
    for (const bool radio : {true, false}) {
        const QHash<int, int> counts = ReadStationCounts(dataManager, radio);
        for (TPloxaCustomItem* item : (radio ? registry.RadioCategoryList : registry.TVCategoryList).Snapshot())
            if (item->Id != RecentCategoryId)
                static_cast<TPloxaStationCategory*>(item)->StoredCount = counts.value(item->Id);
    }
}

void CreateFavoriteCategories()
{
    TPloxaObjects& registry = RequireRegistry();
    // Names are translated when each item is made; the table's order is the order in which the
    // favourite categories are added.
    const struct
    {
        int Id;
        const char* Name;
    } categories[] = {{FavoriteCategory::Radio, UI_TEXT("Radio")},
                      {FavoriteCategory::TV, UI_TEXT("Internet TV")},
                      {FavoriteCategory::Books, UI_TEXT("Books")},
                      {FavoriteCategory::Articles, UI_TEXT("RSS Articles")},
                      {FavoriteCategory::Sites, UI_TEXT("Sites")}};
    for (const auto& category : categories)
        registry.FavoriteCategoryList.Add(
            NewCategory<TPloxaFavoriteCategory>(category.Id, Translate(QString::fromLatin1(category.Name))));
}

int LoadBookAuthors(int authorId)
{
    TPloxaObjects& registry = RequireRegistry();
    // A positive id restricts the query through a bound parameter; zero or a negative id loads
    // every author.
    TRowSet row =
        authorId > 0
            ? registry.DataManager().OpenQuery(
                  QStringLiteral("SELECT aut.*  FROM ploxa_book_author aut WHERE aut.id = ?"), {authorId})
            : registry.DataManager().OpenQuery(QStringLiteral("SELECT aut.*  FROM ploxa_book_author aut"));
    int count = 0;
    for (; !row.Eof(); row.Next()) {
        // FindOrLoadItem returns a known author without adding it, so only growth of the list
        // counts: three rows, one of them already loaded, add 2.
        const int before = registry.BookAuthorList.Count();
        FindOrLoadItem<TPloxaBookAuthor>(registry.BookAuthorList, row);
        count += registry.BookAuthorList.Count() - before;
    }
    return count;
}
