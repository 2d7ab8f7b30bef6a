// Loader threads fill items while the user-interface thread reads them (run under TSan too).
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/compareitems.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"

#include "support/waitfor.h"

#include <atomic>
#include <thread>

class ConcurrencyTest : public ItemsTest
{
};

TEST_F(ConcurrencyTest, LoaderFillsCategoriesWhileTheUiReadsThem)
{
    CreateRecentCategories();
    CreateStationCategories(*Db);
    Db->BeginTransaction();
    for (int i = 0; i < 600; ++i)
        AddRadio(QStringLiteral("Station %1").arg(i), 1 + i % 5);
    Db->Commit();
    const int channelId = AddChannel("Busy");
    Db->BeginTransaction();
    for (int i = 0; i < 200; ++i)
        AddArticle(channelId, QStringLiteral("Article %1").arg(i), 45000.0 + i);
    Db->Commit();
    TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_rss_channel WHERE id = ?", {channelId});
    auto* channel = FindOrLoadItem<TPloxaRSSChannel>(Registry->FeedChannelList, row);

    QList<TPloxaCustomItem*> categories;
    for (int id = 1; id <= 5; ++id)
        categories << Registry->RadioCategoryList.FindById(id);
    for (TPloxaCustomItem* category : categories)
        category->AddPendingLoad(LoadMode::Everything);
    channel->AddPendingLoad(LoadMode::NextPage);

    std::atomic<bool> done{false};
    std::atomic<int> loaded{0};
    std::thread loader([&] {
        for (TPloxaCustomItem* category : categories)
            loaded += category->RunPendingLoads();
        for (int page = 0; page < 8; ++page)
            loaded += channel->RunPendingLoads();
        done = true;
    });
    // The UI side: draw, sort, search and count while the loader adds (at least once: a fast
    // loader may be done before the first look).
    qint64 seen = 0;
    do {
        for (TPloxaCustomItem* category : categories) {
            TItemsListLock guard(category->Children);
            for (TPloxaCustomItem* station : category->Children.Items())
                seen += station->GetDisplayName().size();
            seen += category->LoadState;
        }
        channel->Children.Sort();
        seen += channel->GetDownloadProgressText().size() + channel->IsDownloading();
        seen += Registry->RadioStationList.FindById(12345) == nullptr;
        seen += Registry->AllItems.Count();
    } while (!done);
    loader.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(loaded, 600 + 200);
    EXPECT_EQ(Registry->RadioStationList.Count(), 600);
    EXPECT_EQ(channel->Children.Count(), 200);
    EXPECT_EQ(channel->LoadState, 2);
}

TEST_F(ConcurrencyTest, TwoThreadsBuildingViewsShareTheNodes)
{
    const int first = AddFolder(MediaFolder() + "one/");
    const int second = AddFolder(MediaFolder() + "two/");
    QDir().mkpath(MediaFolder() + "one");
    QDir().mkpath(MediaFolder() + "two");
    Db->BeginTransaction();
    for (int i = 0; i < 150; ++i) {
        const QString artist = QStringLiteral("Artist %1").arg(i % 10);
        const QString album = QStringLiteral("Album %1").arg(i % 4);
        const QString year = QString::number(1990 + i % 3);
        AddMediaFile(first, MediaFolder() + QStringLiteral("one/%1.mp3").arg(i), "", artist, album, year,
                     1 + i % 2);
        AddMediaFile(second, MediaFolder() + QStringLiteral("two/%1.mp3").arg(i), "", artist, album, year,
                     1 + i % 2);
    }
    Db->Commit();
    QList<TPloxaMediaFolder*> folders;
    for (int id : {first, second}) {
        TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_folder WHERE id = ?", {id});
        folders << FindOrLoadItem<TPloxaMediaFolder>(Registry->MediaFolderList, row);
    }
    std::thread other([&] { folders.at(1)->LoadChildren(LoadMode::Everything); });
    folders.at(0)->LoadChildren(LoadMode::Everything);
    other.join();

    EXPECT_EQ(Registry->MediaFileList.Count(), 300);
    EXPECT_EQ(Registry->ArtistList.Count(), 10);
    EXPECT_EQ(Registry->YearList.Count(), 3);
    EXPECT_EQ(Registry->GenreList.Count(), 2);
    for (TPloxaCustomItem* artist : Registry->ArtistList.Snapshot()) {
        const auto* node = static_cast<TPloxaCustomMediaFolder*>(artist);
        EXPECT_EQ(node->SubFolders.Count(), 2); // albums i % 4 of the artists i % 10
        EXPECT_EQ(node->Children.Count(), 30);
    }
}

TEST_F(ConcurrencyTest, ConcurrentListTrafficKeepsEveryListConsistent)
{
    // Several threads add, move and remove the same items in shared lists; the UI thread then
    // destroys them all, which must leave every list empty.
    QList<TPloxaCustomItem*> items;
    for (int i = 0; i < 64; ++i) {
        auto* item = new TPloxaCustomItem();
        item->Id = i;
        item->Name = QString::number(i);
        items << item;
    }
    TPloxaItemsList shared;
    TPloxaItemsList favourites;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                TPloxaCustomItem* item = items.at((round * 7 + t * 13) % items.size());
                shared.Add(item);
                favourites.Insert(0, item);
                if (round % 3 == t % 3)
                    shared.Remove(item);
                if (round % 10 == 0)
                    shared.Sort();
                shared.FindById(item->Id);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(favourites.Count(), items.size());
    for (TPloxaCustomItem* item : items)
        delete item;
    EXPECT_EQ(shared.Count(), 0);
    EXPECT_EQ(favourites.Count(), 0);
}

// The window deletes a station while a loader has just found it in its registry list. Both
// sides are stopped at the exact interleaving by the locks the deletion has to pass: the
// destructor has begun (its owners are taken) and waits for a list the test holds.
class DeletionRaceTest : public ItemsTest
{
protected:
    DeletionRaceTest()
    {
        StationId = AddRadio(QStringLiteral("Doomed"), 1);
        Station = FindOrLoadItem<TPloxaRadioStation>(Registry->RadioStationList, StationRow());
    }
    TRowSet StationRow()
    {
        return Db->OpenQuery("SELECT * FROM ploxa_radio_station WHERE id = ?", {StationId});
    }
    // Deletes the station on another thread, as the window does, and returns once its
    // destructor has taken the owners; it then waits for the first list the caller holds.
    std::thread DeleteWhileHeld()
    {
        std::thread deleter([station = Station] { delete station; });
        EXPECT_TRUE(WaitFor([&] { return Station->OwnerLists().empty(); }, 60000));
        return deleter;
    }

    int StationId = 0;
    TPloxaRadioStation* Station = nullptr;
};

TEST_F(DeletionRaceTest, NoListAcceptsAnItemWhoseDestructorHasBegun)
{
    TPloxaItemsList children;
    std::thread deleter;
    {
        // The deletion stops at the registry list, where a loader could still find the station.
        TItemsListLock registry(Registry->RadioStationList);
        deleter = DeleteWhileHeld();
        children.Add(Station);
        children.Insert(0, Station);
        EXPECT_EQ(children.Count(), 0);
        EXPECT_EQ(AddChildOnce(children, Station), 0);
        TLoadPass pass;
        EXPECT_EQ(pass.FindOrLoad<TPloxaRadioStation>(Registry->RadioStationList, StationRow()), nullptr)
            << "a pass does not take up a station on its way out";
    }
    deleter.join();
    EXPECT_EQ(children.Count(), 0);
    EXPECT_EQ(Registry->RadioStationList.FindById(StationId), nullptr);
}

TEST_F(DeletionRaceTest, ALoadPassKeepsWhatItFoundAliveUntilItEnds)
{
    TPloxaItemsList children;
    std::thread deleter;
    {
        TLoadPass pass;
        auto* found = pass.FindOrLoad<TPloxaRadioStation>(Registry->RadioStationList, StationRow());
        ASSERT_EQ(found, Station);
        deleter = DeleteWhileHeld();
        // The destructor waits for the pass: the station is still listed, its memory still valid.
        EXPECT_TRUE(Registry->RadioStationList.Snapshot().contains(found));
        EXPECT_EQ(found->Name, "Doomed");
        EXPECT_EQ(AddChildOnce(children, found), 0) << "publishing a station on its way out";
        Registry->FavoriteList.Add(found);
        EXPECT_EQ(Registry->FavoriteList.Count(), 0);
    }
    deleter.join();
    EXPECT_EQ(children.Count(), 0);
    EXPECT_EQ(Registry->RadioStationList.FindById(StationId), nullptr);
}

TEST_F(DeletionRaceTest, NoBatchAcceptsAnItemWhoseDestructorHasBegun)
{
    TPloxaItemsList children;
    TPloxaRadioStation other;
    std::thread deleter;
    {
        TItemsListLock registry(Registry->RadioStationList);
        deleter = DeleteWhileHeld();
        std::vector<TPloxaCustomItem*> refused;
        const std::vector<TPloxaCustomItem*> batch{&other, Station};
        EXPECT_EQ(children.AddMany(batch, &refused), 1);
        EXPECT_EQ(refused, std::vector<TPloxaCustomItem*>{Station});
        EXPECT_EQ(children.Count(), 1);
    }
    deleter.join();
    EXPECT_EQ(children.Snapshot(), QList<TPloxaCustomItem*>{&other});
}

// The pass lets go of its live items at its end, while one it holds is being destroyed.
TEST_F(DeletionRaceTest, ALoadPassReleasesItsLiveItemsAndWaitsForTheDyingOne)
{
    TPloxaRadioStation survivor;
    std::thread deleter;
    {
        TLoadPass pass;
        ASSERT_EQ(pass.FindOrLoad<TPloxaRadioStation>(Registry->RadioStationList, StationRow()), Station);
        ASSERT_TRUE(pass.Hold(&survivor));
        deleter = DeleteWhileHeld();
    }
    deleter.join();
    EXPECT_EQ(survivor.OwnerLists().size(), 1u) << "only AllItems is left";
    EXPECT_EQ(Registry->RadioStationList.FindById(StationId), nullptr);
}
