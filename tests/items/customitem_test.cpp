// Base item behaviour: image addresses, icon bookkeeping, play positions, pending loads.
#include "itemsfixture.h"

#include "items/itemdates.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "util/daynumber.h"

#include <QFile>

namespace {
// Records the modes it is asked to load and reports a fixed count.
class TRecordingItem : public TPloxaCustomItem
{
public:
    // Each call logs its mode, sets LoadState to 2 when the mode equals CompleteOn, and returns 10
    // plus the mode, so a total of 21 in the table below means modes 0 and 1 both ran.
    int LoadChildren(int mode) override
    {
        Modes.append(mode);
        if (CompleteOn == mode)
            LoadState = 2;
        return 10 + mode;
    }
    QList<int> Modes;
    // -1 equals no mode the table uses, so by default no load marks the item complete.
    int CompleteOn = -1;
};

// ASSERT_TRUE here returns from this helper only, so a failed open fails the test but the caller
// goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class CustomItemTest : public ItemsTest
{
};

TEST_F(CustomItemTest, UrlRequiredImageIsEmptyAndCleared)
{
    TPloxaCustomItem item;
    // The text "URL Required" counts as no address: the getter returns empty and also clears the
    // stored field.
    item.ImageUrl = "URL Required";
    EXPECT_EQ(item.GetImageUrl(), "");
    EXPECT_EQ(item.ImageUrl, "");
    item.ImageUrl = "http://x/logo.png";
    EXPECT_EQ(item.GetImageUrl(), "http://x/logo.png");
}

TEST_F(CustomItemTest, IconCheckDateIsStoredFromTheFourthCall)
{
    TPloxaCustomItem item;
    // Three dates that differ from the stored one only raise IconCheckCount; the stored date stays
    // 100 until the fourth distinct call, and repeating the current date adds nothing.
    item.IconCheckDate = 100;
    for (double date : {101.0, 102.0, 103.0})
        item.SetIconCheckDate(date);
    EXPECT_EQ(item.IconCheckDate, 100);
    item.SetIconCheckDate(100); // the same date does not count
    EXPECT_EQ(item.IconCheckCount, 3);
    item.SetIconCheckDate(104);
    EXPECT_EQ(item.IconCheckDate, 104);
}

TEST_F(CustomItemTest, IconPathAndNeedsIconCheck)
{
    TPloxaCustomItem item;
    EXPECT_EQ(item.IconPath(), "");
    item.IconUrl = "http://site.example/favicon.ico?v=2";
    const QString path = item.IconPath();
    EXPECT_TRUE(path.startsWith(CacheFolder()));
    EXPECT_TRUE(path.endsWith(".ico"));
    // The file name is 32 characters plus the extension from the URL path, with the query string
    // dropped: cache folder, 32 characters, then ".ico".
    EXPECT_EQ(path.size(), CacheFolder().size() + 32 + 4);

    // A check one day old is recent enough, one four days old is not, unless the icon file already
    // sits in the cache.
    item.IconCheckDate = NowDayNumber() - 1;
    EXPECT_FALSE(item.NeedsIconCheck());
    item.IconCheckDate = NowDayNumber() - 4;
    EXPECT_TRUE(item.NeedsIconCheck());
    WriteFile(path, "icon");
    EXPECT_FALSE(item.NeedsIconCheck());
}

TEST_F(CustomItemTest, PlayPositionFileReadAndWrite)
{
    TPloxaMediaItem item;
    // Only the last extension is replaced, so show.episode.mp3 gives show.episode.pos.
    item.FileName = MediaFolder() + "show.episode.mp3";
    const QString positionFile = MediaFolder() + "show.episode.pos";
    EXPECT_EQ(item.PositionFileName(), positionFile);
    EXPECT_EQ(item.GetPlayPosition(), 0); // no file yet

    // A value beyond 32 bits is written as plain decimal text, and a fresh item with the same
    // FileName reads it back.
    item.SetPlayPosition(123456789012);
    QFile file(positionFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "123456789012");

    TPloxaMediaItem again;
    again.FileName = item.FileName;
    EXPECT_EQ(again.GetPlayPosition(), 123456789012);

    // File content that is not a number reads as position 0.
    WriteFile(positionFile, "abc");
    TPloxaMediaItem garbage;
    garbage.FileName = item.FileName;
    EXPECT_EQ(garbage.GetPlayPosition(), 0);

    // A missing folder only loses the position file; the position is still kept.
    TPloxaMediaItem nowhere;
    nowhere.FileName = Home.Path() + "no/such/folder/a.mp3";
    nowhere.SetPlayPosition(5);
    EXPECT_EQ(nowhere.GetPlayPosition(), 5);
}

TEST_F(CustomItemTest, LiveStreamsWriteNoPositionFile)
{
    const QString previous = QDir::currentPath();
    // The current directory moves into the temporary home so a .pos file written relative to it
    // would be caught below; it is restored at the end.
    QDir::setCurrent(Home.Path());
    TPloxaRadioStation station;
    station.Name = "Jazz FM";
    station.SetPlayPosition(42);
    EXPECT_EQ(station.GetPlayPosition(), 42);
    EXPECT_TRUE(QDir(Home.Path()).entryList({"*.pos"}).isEmpty());
    QDir::setCurrent(previous);
}

TEST_F(CustomItemTest, PendingLoadsTable)
{
    struct TCase
    {
        QList<int> Pending;
        int StartState;
        QString Rule;
        int CompleteOn;
        QList<int> ExpectedModes;
        int ExpectedResult;
        int ExpectedState;
    };
    // Each row gives pending modes, starting state, rule, completing mode, modes expected to run,
    // summed result and final state; {{0, 1}, 0, ...} runs 0 then 1 for 10 + 11 = 21 and ends at
    // state 1.
    const TCase cases[] = {
        {{3}, 0, "", -1, {3}, 13, 2},       {{3}, 2, "", -1, {}, 0, 2}, // already complete
        {{0}, 0, "", -1, {0}, 10, 1},                                   // a page: partly loaded
        {{0}, 0, "", 0, {0}, 10, 2},                                    // the last page completes it
        {{1}, 0, "", -1, {}, 0, 0},       // nothing loaded and no rules: skip new articles
        {{1}, 0, "word", -1, {1}, 11, 1}, // rules need the new articles even so
        {{1}, 1, "", -1, {1}, 11, 1},       {{4}, 0, "", -1, {4}, 14, 2},
        {{3, 0}, 0, "", -1, {3}, 13, 2}, // page skipped after everything
        {{0, 1}, 0, "", -1, {0, 1}, 21, 1},
    };
    for (const TCase& c : cases) {
        TRecordingItem item;
        item.LoadState = c.StartState;
        item.NotificationRule = c.Rule;
        item.CompleteOn = c.CompleteOn;
        for (int mode : c.Pending)
            item.AddPendingLoad(mode);
        // The result is the sum of the LoadChildren results of the modes that ran, or 0 when none
        // ran.
        EXPECT_EQ(item.RunPendingLoads(), c.ExpectedResult);
        EXPECT_EQ(item.Modes, c.ExpectedModes);
        EXPECT_EQ(item.LoadState, c.ExpectedState);
        // Cleared by the completion handler, not by the load.
        EXPECT_NE(item.PendingLoadsMask(), 0);
        item.ClearPendingLoads();
        EXPECT_EQ(item.PendingLoadsMask(), 0);
    }
}
