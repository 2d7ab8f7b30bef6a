// Tag edits on a real ploxa.db with the item registry: only changed columns are written, the
// file moves between the groups of the views, empty groups go, a quote is kept, and a failing
// edit of several files changes neither the rows nor the items.
#include "items/childloading.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "library/tagedit.h"
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/librarystore.h"
#include "support/temphome.h"

#include <gtest/gtest.h>

namespace {

// Fixture on a fresh database in a temporary home, with the item registry on top, one media
// folder, and a trigger that logs each updated file row.
class TagEditTest : public ::testing::Test
{
protected:
    TagEditTest()
    {
        Db.LoadLookups();
        // Disk syncs are turned off to speed up the test's writes.
        Db.Exec("PRAGMA synchronous = OFF");
        bool existed = false;
        Folder = Db.AddMediaFolder(0, "/music", existed);
        // Every UPDATE of a file row is counted.
        Db.Exec("CREATE TABLE file_updates (file_id INTEGER)");
        // SQLite triggers fire for each row, so Updates() counts updated rows, and an edit that
        // changes nothing leaves the count as it was.
        Db.Exec("CREATE TRIGGER count_file_updates AFTER UPDATE ON ploxa_media_file "
                "BEGIN INSERT INTO file_updates VALUES (NEW.id); END");
    }

    TPloxaMediaFile* File(const QString& path, const QString& year, const QString& album,
                          const QString& artist)
    {
        // The values given here are the ones the unchanged edit `same` repeats in the first test.
        const int id = Db.AddMediaFile(Folder, path, 1, "", year, album, artist, 18, "Song");
        // The item comes from the registry, so it is placed in the year, artist and album groups
        // the tests inspect.
        return FindOrLoadItem<TPloxaMediaFile>(Registry.MediaFileList, TLibraryStore(Db).FileRow(id));
    }

    int Updates() { return Db.ScalarInt("SELECT COUNT(*) FROM file_updates"); }

    TempHome Home;
    TDataManager Db{nullptr, Home.Path(), 1033};
    TPloxaObjects Registry{Db};
    int Folder = 0;
};

TEST_F(TagEditTest, OnlyChangedColumnsAreWrittenAndTheFileIsRegrouped)
{
    TPloxaMediaFile* file = File("/music/a.mp3", "2001", "First", "Band");
    TPloxaMediaFile* other = File("/music/b.mp3", "1999", "", "Other");
    ASSERT_TRUE(Registry.YearList.FindByName("2001"));

    // The same values: no statement, the groups stay.
    TTagEditValues same{"Song", "Band", "First", "2001", "", 18};
    // Every field is chosen but none differs, so no UPDATE runs and the trigger logs nothing.
    UpdateMediaFileTags(Db, *file, TagField::All, same);
    EXPECT_EQ(Updates(), 0);
    EXPECT_EQ(file->YearNode, Registry.YearList.FindByName("2001"));

    // Only the year: one statement; the file leaves 2001, which goes, and joins 1999.
    std::vector<TPloxaCustomItem*> released;
    TTagEditValues year = same;
    year.Year = "1999";
    // The callback receives each group node released when it empties.
    UpdateMediaFileTags(Db, *file, TagField::Year, year,
                        [&](TPloxaCustomItem* node) { released.push_back(node); });
    EXPECT_EQ(Updates(), 1);
    EXPECT_EQ(Db.ScalarStr("SELECT year_name FROM ploxa_media_file WHERE id = ?", {file->Id}), "1999");
    // The 2001 group held only this file, so it is removed from the year list.
    EXPECT_FALSE(Registry.YearList.FindByName("2001"));
    EXPECT_EQ(released.size(), 3u) << "the year with its artist and album";
    TPloxaCustomItem* year1999 = Registry.YearList.FindByName("1999");
    ASSERT_TRUE(year1999);
    EXPECT_TRUE(year1999->Children.Contains(file));
    // The file joins the existing 1999 group beside the other file.
    EXPECT_TRUE(year1999->Children.Contains(other));
    EXPECT_EQ(file->YearNode, year1999);

    // A quote in the title is kept; an unknown genre is written as it is given.
    TTagEditValues quoted = year;
    quoted.Title = "Don't \"stop\"";
    quoted.Genre = 255;
    quoted.Artist = "Other";
    // Title, genre and artist change together in one statement, so the count rises by only one.
    UpdateMediaFileTags(Db, *file, TagField::All, quoted);
    EXPECT_EQ(Db.ScalarStr("SELECT title FROM ploxa_media_file WHERE id = ?", {file->Id}), "Don't \"stop\"");
    EXPECT_EQ(Db.ScalarInt("SELECT genre_id FROM ploxa_media_file WHERE id = ?", {file->Id}), 255);
    EXPECT_EQ(file->Name, "Don't \"stop\"");
    EXPECT_FALSE(Registry.ArtistList.FindByName("Band")) << "no file of that artist is left";
    EXPECT_EQ(Registry.ArtistList.FindByName("Other")->Children.Count(), 2);
    EXPECT_EQ(Updates(), 2);
}

TEST_F(TagEditTest, AFailingEditOfSeveralFilesChangesNothing)
{
    TPloxaMediaFile* first = File("/music/a.mp3", "2001", "", "Band");
    TPloxaMediaFile* second = File("/music/b.mp3", "2001", "", "Band");
    // The trigger aborts only the second file's update, so the edit of the list fails partway.
    Db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ploxa_media_file WHEN NEW.id = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(second->Id));
    TTagEditValues values;
    values.Artist = "Crew";
    values.Year = "2020";
    EXPECT_THROW(UpdateMediaFilesTags(Db, {first, second}, TagField::Artist | TagField::Year, values),
                 EDatabaseError);
    // No row holds the new artist, and the first item keeps its artist and year group.
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_file WHERE artist_name = 'Crew'"), 0);
    EXPECT_EQ(first->Artist, "Band");
    EXPECT_EQ(first->YearNode, Registry.YearList.FindByName("2001"));
    // No transaction is left open after the exception.
    EXPECT_FALSE(Db.InTransaction());

    Db.Exec("DROP TRIGGER refuse");
    UpdateMediaFilesTags(Db, {first, second}, TagField::Artist | TagField::Year, values);
    EXPECT_EQ(Db.ScalarInt(
                  "SELECT COUNT(*) FROM ploxa_media_file WHERE artist_name = 'Crew' AND year_name = '2020'"),
              2);
    // Both files left 2001 for 2020, so only one year group remains.
    EXPECT_EQ(Registry.YearList.Count(), 1);
    EXPECT_EQ(Registry.ArtistList.FindByName("Crew")->Children.Count(), 2);
}

TEST(TagEditLimits, TextsOverTheirWidthsAreNamed)
{
    TTagEditValues values;
    values.Title = QString(30, 'x');
    values.Year = "12345";
    // With the year left out, a 30-character title raises no complaint.
    EXPECT_TRUE(TagEditTooLong(TagField::All & ~TagField::Year, values).isEmpty());
    EXPECT_EQ(TagEditTooLong(TagField::All, values), "The year is longer than 4 characters.");
    values.Comment = QString(30, 'c');
    // The comment allows 29 characters, so a comment of 30 is named.
    EXPECT_EQ(TagEditTooLong(TagField::Comment, values), "The comment is longer than 29 characters.");
}

} // namespace
