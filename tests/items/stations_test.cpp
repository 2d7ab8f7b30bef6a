// Station categories, favourites, "Recent" and sites on a real database.
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/favorites.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxaradiostation.h"
#include "items/ploxasite.h"

#include <QRegularExpression>

// Fixture for the station tests: helpers look up radio and favourite categories by id and read a
// station's favourite flag from its row.
class StationsTest : public ItemsTest
{
protected:
    TPloxaRadioCategory* RadioCategory(int id)
    {
        return static_cast<TPloxaRadioCategory*>(Registry->RadioCategoryList.FindById(id));
    }
    TPloxaFavoriteCategory* Favorites(int id)
    {
        return static_cast<TPloxaFavoriteCategory*>(Registry->FavoriteCategoryList.FindById(id));
    }
    // Reads the stored is_favorite value through RowCount; the tests expect it to be 1 or 0.
    int IsFavoriteRow(int id) { return RowCount("SELECT is_favorite FROM ploxa_object WHERE id = ?", {id}); }
};

TEST_F(StationsTest, CategoriesComeFromTheLookupsAfterRecent)
{
    // Recent is created before the station categories, so it is first in RadioCategoryList and
    // adds one to each count checked below.
    CreateRecentCategories();
    CreateStationCategories(*Db);
    CreateFavoriteCategories();
    EXPECT_EQ(Registry->RadioCategoryList.GetAt(0)->Id, RecentCategoryId);
    EXPECT_EQ(Registry->RadioCategoryList.Count(), Db->RadioCategories.Count() + 1);
    EXPECT_EQ(Registry->TVCategoryList.Count(), Db->TVCategories.Count() + 1);
    QList<int> favoriteIds;
    for (TPloxaCustomItem* item : Registry->FavoriteCategoryList.Snapshot())
        favoriteIds << item->Id;
    // The favourite categories come in the order 1, 2, 5, 4, 3, not in id order.
    EXPECT_EQ(favoriteIds, QList<int>({1, 2, 5, 4, 3}));
    EXPECT_EQ(Favorites(3)->Name, "Sites");
    // Each of these four lists also holds a node named "Recent" under RecentCategoryId.
    for (TPloxaItemsList* list : {&Registry->FeedChannelList, &Registry->MediaFolderList,
                                  &Registry->MediaFolderRoots, &Registry->BookAuthorList})
        EXPECT_EQ(list->FindById(RecentCategoryId)->Name, "Recent");
}

TEST_F(StationsTest, CategoryLoadsItsStationsAndReusesLoadedObjects)
{
    CreateStationCategories(*Db);
    const int jazz = AddRadio("Jazz One", 1);
    AddRadio("Jazz Two", 1);
    AddRadio("Rock", 2);
    const int tv = AddStation("ploxa_tv_station", "News TV", 1, {"http://alt/1"});
    // stream_url2, stream_url3 and stream_url10 hold a, b and z; the test expects AltStreamUrls to
    // be exactly a, b, z. An image_url of 'URL Required' gives an empty GetImageUrl.
    Db->Exec("UPDATE ploxa_radio_station SET image_url = 'URL Required', stream_url3 = 'http://b', "
             "stream_url2 = 'http://a', stream_url10 = 'http://z' WHERE id = ?",
             {jazz});

    TPloxaRadioCategory* category = RadioCategory(1);
    category->AddPendingLoad(LoadMode::Everything);
    // Only the two stations in category 1 are added; Rock is in category 2.
    EXPECT_EQ(category->RunPendingLoads(), 2);
    EXPECT_EQ(category->LoadState, 2);
    auto* station = static_cast<TPloxaRadioStation*>(Registry->RadioStationList.FindById(jazz));
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(category->Children.Contains(station));
    EXPECT_EQ(station->AltStreamUrls, QStringList({"http://a", "http://b", "http://z"}));
    EXPECT_EQ(station->LanguageId, 7);
    EXPECT_EQ(station->CountryId, 3);
    EXPECT_EQ(station->GetImageUrl(), "");
    EXPECT_TRUE(station->IsLiveStream());

    // Loading again adds nothing and keeps the same objects.
    EXPECT_EQ(category->LoadChildren(LoadMode::Everything), 0);
    EXPECT_EQ(Registry->RadioStationList.Count(), 2);

    // A TV station added elsewhere is reused when its category loads.
    auto* added = new TPloxaTVStation();
    TRowSet row =
        Db->OpenQuery("SELECT sta.*  FROM ploxa_tv_station sta WHERE sta.id = ? ORDER BY sta.name", {tv});
    added->LoadFromRow(row);
    Registry->TVStationList.Add(added);
    auto* tvCategory = static_cast<TPloxaTVCategory*>(Registry->TVCategoryList.FindById(1));
    EXPECT_EQ(tvCategory->LoadChildren(LoadMode::Everything), 1);
    EXPECT_EQ(tvCategory->Children.GetAt(0), added);
    EXPECT_EQ(added->AltStreamUrls, QStringList({"http://alt/1"}));
}

TEST_F(StationsTest, ACategoryShowsItsStoredStationCountUntilItsStationsAreLoaded)
{
    CreateStationCategories(*Db);
    AddRadio("Jazz One", 1);
    AddRadio("Jazz Two", 1);
    AddStation("ploxa_tv_station", "News TV", 2, {});
    // Stores each category's station count, so a category can show a number before its stations
    // are loaded.
    SetStoredStationCounts(*Db);
    TPloxaRadioCategory* jazz = RadioCategory(1);
    EXPECT_EQ(jazz->ShownCount(), 2);
    // Category 2 has no stations in this test, so it shows 0.
    EXPECT_EQ(RadioCategory(2)->ShownCount(), 0);
    EXPECT_EQ(static_cast<TPloxaTVCategory*>(Registry->TVCategoryList.FindById(2))->ShownCount(), 1);

    // Once loaded, the category counts what it holds: a station deleted since is gone.
    Db->Exec("DELETE FROM ploxa_radio_station WHERE name = 'Jazz Two'");
    jazz->LoadChildren(LoadMode::Everything);
    EXPECT_EQ(jazz->ShownCount(), 1);
}

TEST_F(StationsTest, MissingColumnRaisesAndLeavesNothingBehind)
{
    const int before = Registry->AllItems.Count();
    // A category row with only id and name lacks the columns of a station.
    TRowSet row = Db->OpenQuery("SELECT id, name FROM ploxa_radio_category WHERE id = 1");
    // Loading the row throws, and the checks after it expect no item left in AllItems or
    // RadioStationList.
    EXPECT_ANY_THROW(FindOrLoadItem<TPloxaRadioStation>(Registry->RadioStationList, row));
    EXPECT_EQ(Registry->AllItems.Count(), before);
    EXPECT_EQ(Registry->RadioStationList.Count(), 0);
}

TEST_F(StationsTest, StationIconBookkeepingWritesItsRow)
{
    CreateStationCategories(*Db);
    const int id = AddRadio("Icon FM", 1);
    RadioCategory(1)->LoadChildren(LoadMode::Everything);
    auto* station = static_cast<TPloxaRadioStation*>(Registry->RadioStationList.FindById(id));
    // The icon URL is written to the station's row.
    station->SetIconUrl("http://icon.example/f.png");
    EXPECT_EQ(Db->ScalarStr("SELECT icon_url FROM ploxa_radio_station WHERE id = ?", {id}),
              "http://icon.example/f.png");
    // After these three calls the column is still empty; only the fourth call, below, stores a
    // date, and the field holds the same value.
    for (double date : {45000.5, 45001.5, 45002.5})
        station->SetIconCheckDate(date);
    EXPECT_EQ(Db->ScalarStr("SELECT icon_check_date FROM ploxa_radio_station WHERE id = ?", {id}), "");
    station->SetIconCheckDate(45003.25);
    EXPECT_EQ(station->IconCheckDate, 45003.25);
    EXPECT_EQ(Db->ScalarStr("SELECT icon_check_date FROM ploxa_radio_station WHERE id = ?", {id}),
              "45003.25");
}

TEST_F(StationsTest, FavouritesAddRemoveAndLoad)
{
    CreateStationCategories(*Db);
    CreateFavoriteCategories();
    const int id = AddRadio("Fav FM", 1);
    AddRadio("Other FM", 1);
    RadioCategory(1)->LoadChildren(LoadMode::Everything);
    TPloxaCustomItem* station = Registry->RadioStationList.FindById(id);

    // The first add succeeds and sets is_favorite to 1; adding the same station again returns
    // false.
    EXPECT_TRUE(AddToFavorites(station));
    EXPECT_FALSE(AddToFavorites(station)); // already a favourite
    EXPECT_EQ(IsFavoriteRow(id), 1);
    EXPECT_TRUE(Registry->IsFavorite(station));
    EXPECT_TRUE(Favorites(1)->Children.Contains(station));

    EXPECT_TRUE(RemoveFromFavorites(station));
    EXPECT_EQ(IsFavoriteRow(id), 0);
    EXPECT_FALSE(Favorites(1)->Children.Contains(station));
    EXPECT_FALSE(Registry->FavoriteList.Contains(station));

    // Loading the category finds the marked station and reuses its object.
    station->SetFavorite(true);
    EXPECT_EQ(Favorites(1)->LoadChildren(LoadMode::Everything), 1);
    EXPECT_EQ(Favorites(1)->Children.GetAt(0), station);
    EXPECT_TRUE(Registry->IsFavorite(station));
    // A category with an id that has no stations loads nothing.
    TPloxaFavoriteCategory unknown;
    unknown.Id = 77;
    EXPECT_EQ(unknown.LoadChildren(0), 0);

    // Categories themselves are never favourites.
    EXPECT_FALSE(AddToFavorites(RadioCategory(1)));
}

TEST_F(StationsTest, SitesAreAlwaysFavouritesAndCannotBeRemoved)
{
    CreateFavoriteCategories();
    // The final true sets MonitorChanges on the site item.
    const int site = Db->GetOrAddSite("Example", "http://example.org", "", true);
    TPloxaFavoriteCategory* sites = Favorites(3);
    EXPECT_EQ(sites->LoadChildren(LoadMode::Everything), 1);
    // The second load finds the site already loaded and adds nothing.
    EXPECT_EQ(sites->LoadChildren(LoadMode::Everything), 0); // a loaded site is skipped
    auto* item = static_cast<TPloxaSite*>(sites->Children.GetAt(0));
    EXPECT_EQ(item->Id, site);
    EXPECT_TRUE(item->MonitorChanges);
    // The image URL ends with the site's address, percent-encoded, as a url parameter.
    EXPECT_TRUE(item->GetImageUrl().endsWith("url=http%3A%2F%2Fexample.org"));
    // RemoveFromFavorites refuses a site, and the site stays in Sites and remains a favourite.
    EXPECT_FALSE(RemoveFromFavorites(item));
    EXPECT_TRUE(sites->Children.Contains(item));
    EXPECT_TRUE(Registry->IsFavorite(item));
}

TEST_F(StationsTest, RecentKeepsFiftyNewestFirst)
{
    CreateRecentCategories();
    CreateStationCategories(*Db);
    // Zero-padded names, so sorting orders them Station 00 to Station 50 and played keeps that
    // order.
    for (int i = 0; i < 51; ++i)
        AddRadio(QStringLiteral("Station %1").arg(i, 2, 10, QLatin1Char('0')), 1);
    RadioCategory(1)->LoadChildren(LoadMode::Everything);
    RadioCategory(1)->Children.Sort();
    QList<TPloxaCustomItem*> played = RadioCategory(1)->Children.Snapshot();

    QList<TPloxaCustomItem*> notified;
    // Records every Recent node passed to the callback.
    Registry->OnRecentChanged = [&](TPloxaCustomItem* recent) { notified << recent; };
    for (TPloxaCustomItem* station : played)
        AddToRecent(station);
    TPloxaCustomItem* recent = RadioCategory(RecentCategoryId);
    // 51 stations are played into a list capped at RecentCapacity, so the first one played falls
    // out.
    EXPECT_EQ(recent->Children.Count(), RecentCapacity);
    EXPECT_EQ(recent->Children.GetAt(0), played.last());
    EXPECT_FALSE(recent->Children.Contains(played.first())); // the 51st drops the oldest
    EXPECT_EQ(notified.size(), 51);
    // The callback fires once for each play and receives the radio Recent node.
    EXPECT_EQ(notified.first(), recent);

    // Playing an item already there moves it to the top without growing the list.
    AddToRecent(played.at(10));
    // The station moves to the top; the count stays at RecentCapacity.
    EXPECT_EQ(recent->Children.GetAt(0), played.at(10));
    EXPECT_EQ(recent->Children.Count(), RecentCapacity);

    // Kinds without a "Recent" list are ignored.
    AddToRecent(RadioCategory(1));
    // A category adds nothing to Recent, but the callback still fires once, making 52.
    EXPECT_EQ(notified.size(), 52);
}

TEST_F(StationsTest, RecordingFileName)
{
    TPloxaRadioStation station;
    station.Name = "AC/DC: Live?";
    // "/" turns into a space and ":" and "?" are dropped, giving "AC DC Live", then " - ", a
    // date-time with dashes in the time, and ".mp3".
    EXPECT_TRUE(QRegularExpression("^AC DC Live - \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.mp3$")
                    .match(station.GetMediaFileName())
                    .hasMatch())
        << station.GetMediaFileName().toStdString();
    station.StreamTitle = "Artist - \"Song\"";
    // With a stream title, it follows the name, with its quotes dropped, before the date-time.
    EXPECT_TRUE(station.GetMediaFileName().startsWith("AC DC Live - Artist - Song - "));
}
