// The settings' pieces that hold no window: which media content is old enough, the clean-ups
// on real files, and that saving writes only what changed.
#include "shell/settings/contentcleanup.h"
#include "shell/settings/settingsvalues.h"
#include "shellfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// For each choice, content exactly YoungestDeleted days old counts as old enough and one day
// younger does not. All starts at day zero, so it has no younger case.
TEST(ContentCleanupTest, AgeChoicesDeleteFromTheirFirstDay)
{
    const struct
    {
        EContentAge Age;
        int YoungestDeleted;
    } cases[] = {{EContentAge::All, 0},
                 {EContentAge::Year, 365},
                 {EContentAge::ThreeMonths, 90},
                 {EContentAge::Month, 30},
                 {EContentAge::Week, 7}};
    for (const auto& test : cases) {
        EXPECT_TRUE(ContentIsOldEnough(test.YoungestDeleted, test.Age)) << int(test.Age);
        if (test.YoungestDeleted > 0) {
            EXPECT_FALSE(ContentIsOldEnough(test.YoungestDeleted - 1, test.Age)) << int(test.Age);
        }
    }
}

TEST(ContentCleanupTest, DeletesOldFilesOnlyAndLeavesSubFolders)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    // Each file gets one byte and a modification time ageDays before now, the same now later
    // passed to the clean-up, so the ages are exact.
    const auto make = [&](const QString& name, int ageDays) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        ASSERT_TRUE(file.setFileTime(now.addDays(-ageDays), QFileDevice::FileModificationTime));
    };
    make("new.mp3", 6);
    make("week.mp3", 7);
    make("old.fb2.zip", 400);
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));

    // Week removes the 7- and 400-day files, so the count is 2. The 6-day file and the sub folder
    // stay.
    EXPECT_EQ(DeleteContentOlderThan(folder.path(), EContentAge::Week, now), 2);
    EXPECT_TRUE(QFile::exists(folder.filePath("new.mp3")));
    EXPECT_FALSE(QFile::exists(folder.filePath("week.mp3")));
    EXPECT_TRUE(QDir(folder.filePath("sub")).exists());
    // A blank path deletes nothing and returns 0.
    EXPECT_EQ(DeleteContentOlderThan(QStringLiteral("  "), EContentAge::All, now), 0);
    // Only new.mp3 remains, so one file is cleared.
    EXPECT_EQ(ClearFolderFiles(folder.path()), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

using SettingsValuesTest = ShellDataTest;

TEST_F(SettingsValuesTest, SavingWritesOnlyWhatChangedAndReadsItBack)
{
    const TSettingsValues before =
        ReadSettingsValues(*Db, "/home/a/imagecache/", "/home/a/mediacache/", false);
    EXPECT_EQ(before.CacheFolder, "/home/a/imagecache/") << "an unset folder shows its default";
    EXPECT_TRUE(before.CloseConfirmation);
    TSettingsValues after = before;
    after.RssRefreshFrequency = 99999;
    after.CloseConfirmation = false;
    after.ItemsFont = "DejaVu Sans";
    after.MediaContentFolder = "/data/media/";
    // SaveSettingsValues compares before with after and writes only the fields that differ.
    SaveSettingsValues(*Db, before, after);

    EXPECT_EQ(Db->GetConfigStr("cache_folder"), "") << "the untouched default is not pinned";
    const TSettingsValues read = ReadSettingsValues(*Db, "/other/imagecache/", "/other/mediacache/", false);
    // 99999 comes back as MaxRssRefreshFrequency, so the frequency is capped on the way through.
    EXPECT_EQ(read.RssRefreshFrequency, MaxRssRefreshFrequency);
    EXPECT_FALSE(read.CloseConfirmation);
    EXPECT_EQ(read.ItemsFont, "DejaVu Sans");
    EXPECT_EQ(read.MediaContentFolder, "/data/media/");
    // The cache folder was never stored, so a read with other defaults shows the new default.
    EXPECT_EQ(read.CacheFolder, "/other/imagecache/");
}
