// The pending notification, the timers' periods and the tray's favourite stations.
#include "shell/common/pendingnotification.h"
#include "shell/common/timerschedule.h"
#include "shell/frame/traycontroller.h"

#include "items/ploxaradiostation.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

TEST(ScheduleTest, OnlyTheLatestNotificationIsShown)
{
    TPendingNotification slot;
    TPloxaRadioStation first, second;
    EXPECT_FALSE(slot.Take());
    slot.Post("Jazz FM", "Song A", &first);
    slot.Post("Rock FM", "Song B", &second);
    const auto shown = slot.Take();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Title, "Rock FM");
    EXPECT_EQ(shown->Tag, &second);
    EXPECT_FALSE(slot.Take()) << "the slot empties once shown";
    slot.Post("Gone", "soon", &first);
    slot.Forget(&first);
    EXPECT_FALSE(slot.Take());
}

TEST(ScheduleTest, NotificationsMayComeFromAnotherThread)
{
    TPendingNotification slot;
    TPloxaRadioStation station;
    std::thread player([&] {
        for (int i = 0; i < 1000; ++i)
            slot.Post("Station", QString::number(i), &station);
    });
    for (int i = 0; i < 1000; ++i)
        slot.Take();
    player.join();
    const auto last = slot.Take();
    // Whatever the scheduler took meanwhile, the slot ends holding the last post or nothing.
    if (last) {
        EXPECT_EQ(last->Text, "999");
    }
}

TEST(ScheduleTest, StatusTextShowsAmpersands)
{
    // A plain label draws "&" literally: a doubled one would show twice.
    EXPECT_EQ(NotificationStatusText("Rock & Roll", "A&B"), "Rock & Roll - A&B");
}

TEST(ScheduleTest, FeedRefreshPeriodHasASaneMinimum)
{
    EXPECT_EQ(FeedRefreshPeriod(15), 15 * 60000);
    EXPECT_EQ(FeedRefreshPeriod(0), 60000);
    EXPECT_EQ(FeedRefreshPeriod(-4), 60000);
    EXPECT_GT(FeedRefreshPeriod(2000000000), 0);
}

TEST(ScheduleTest, TrayListsTheLast19FavoriteStations)
{
    TPloxaItemsList favorites;
    std::vector<std::unique_ptr<TPloxaRadioStation>> stations;
    for (int i = 0; i < 25; ++i) {
        stations.push_back(std::make_unique<TPloxaRadioStation>());
        stations.back()->Id = i + 1;
        favorites.Add(stations.back().get());
    }
    const QList<TPloxaCustomItem*> listed = TrayFavoriteStations(favorites);
    ASSERT_EQ(listed.size(), 19);
    EXPECT_EQ(listed.first()->Id, 7);
    EXPECT_EQ(listed.last()->Id, 25);
    stations.resize(3); // the rest leave the list as they go
    EXPECT_EQ(TrayFavoriteStations(favorites).size(), 3);
}
