// The station catalogue import on real files: chunked commits with their key, resuming after
// an interruption, duplicate stream urls, bad catalogues, and the shipped library.db.
#include "storage/datamanager.h"
#include "storage/stationimport.h"
#include "support/temphome.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Language id passed to the manager each test builds.
constexpr int English = 1033;

// Records what the wait window was asked to do; can fail at a chosen row to stand in for an
// interruption part-way.
class TRecordingProgress : public TImportProgress
{
public:
    // Counts each opening and keeps the last title and message, so a test can tell an import that
    // never showed the window (Shown 0) from one that did.
    void ShowWaitWindow(const QString& title, const QString& message) override
    {
        ++Shown;
        Title = title;
        Message = message;
        Open = true;
    }
    void SetProgressMax(int maximum) override { Maximum = maximum; }
    // Steps counts calls, not positions. When FailAtStep is positive, the call with that count
    // throws; 0 never throws. With 1234 rows, the tests expect step 700 to land after the first
    // 500-row commit, inside the second chunk.
    void SetProgress(int position) override
    {
        ++Steps;
        Position = position;
        if (FailAtStep > 0 && Steps == FailAtStep)
            throw std::runtime_error("interrupted");
    }
    void CloseWaitWindow() override { Open = false; }

    int Shown = 0;
    int Maximum = 0;
    // -1 shows that SetProgress was never called.
    int Position = -1;
    int Steps = 0;
    int FailAtStep = 0;
    bool Open = false;
    QString Title;
    QString Message;
};

class StationImportTest : public ::testing::Test
{
protected:
    // Returns a CREATE TABLE template with %1 for the table name. skip removes the column whose
    // definition starts with that name and a space, so "stream_url" would drop only stream_url and
    // keep stream_url2.
    static QString StationColumns(const QString& skip = QString())
    {
        QStringList columns = {"id INTEGER NOT NULL PRIMARY KEY",
                               "name VARCHAR(250)",
                               "url VARCHAR(250)",
                               "stream_url VARCHAR(250)",
                               "image_url VARCHAR(250)",
                               "language_id INTEGER",
                               "country_id INTEGER",
                               "category_id INTEGER",
                               "description TEXT"};
        for (int i = 2; i <= 10; ++i)
            columns.append(QString("stream_url%1 VARCHAR(250)").arg(i));
        columns.removeIf(
            [&](const QString& column) { return !skip.isEmpty() && column.startsWith(skip + " "); });
        return "CREATE TABLE %1 (" + columns.join(", ") + ")";
    }

    // A catalogue whose radio rows have ids 10, 20, 30, ... and stream urls s<id>.
    void WriteCatalogue(int radioRows, int tvRows, const QString& table = StationColumns())
    {
        // Writes library.db into the temporary catalogue folder. Both station tables come from the
        // same template.
        TCustomDataManager library(nullptr, false, "library", Catalogue.path());
        library.Exec(table.arg("ploxa_radio_station") + ";" + table.arg("ploxa_tv_station"));
        library.BeginTransaction();
        for (const auto& [name, rows] :
             {std::pair{"ploxa_radio_station", radioRows}, {"ploxa_tv_station", tvRows}})
            for (int i = 1; i <= rows; ++i)
                library.Exec(QString("INSERT INTO %1 (id, name, stream_url, url, language_id, country_id, "
                                     "category_id, stream_url2) VALUES (?, ?, ?, ?, 14, 233, 10, ?)")
                                 .arg(name),
                             {i * 10, QString("Station %1").arg(i), QString("http://s%1").arg(i * 10),
                              "http://home", QString("http://alt%1").arg(i * 10)});
        library.Commit();
    }

    TStationImportResult Import(EStationKind kind, TImportProgress* progress = nullptr)
    {
        // 500 is the chunk size: the tests expect a commit after every 500 rows and one at the
        // end.
        return ImportStations(Db, kind, {Catalogue.path(), 500, progress});
    }

    int Stations(const char* table = "ploxa_radio_station")
    {
        return Db.ScalarInt(QString("SELECT COUNT(*) FROM ") + table);
    }

    // Members are built in declaration order, and Db's initializer reads Home.Path(), so Home must
    // stay declared before Db.
    TempHome Home;
    QTemporaryDir Catalogue;
    TDataManager Db{nullptr, Home.Path(), English};
};

TEST_F(StationImportTest, ImportsInChunksOnceAndNothingTheSecondTime)
{
    WriteCatalogue(1234, 3);
    TRecordingProgress progress;
    const TStationImportResult radio = Import(EStationKind::Radio, &progress);
    EXPECT_FALSE(radio.Failed) << radio.Error.toStdString();
    EXPECT_EQ(radio.Total, 1234);
    EXPECT_EQ(radio.Inserted, 1234);
    EXPECT_EQ(radio.Commits, 3) << "after 500, 1,000 and at the end";
    // The key stores the highest catalogue id taken, 1234 * 10 = 12340. The TV key stays 0 until
    // the TV import.
    EXPECT_EQ(Db.GetConfigInt("radio_import_id"), 12340);
    EXPECT_EQ(Db.GetConfigInt("tv_import_id"), 0);
    EXPECT_EQ(progress.Shown, 1);
    EXPECT_EQ(progress.Title, "Importing radio stations");
    EXPECT_TRUE(progress.Message.startsWith("Please wait while Ploxa importing radio stations"));
    // Progress is reported on a scale of 100 and ends at 100.
    EXPECT_EQ(progress.Maximum, 100);
    EXPECT_EQ(progress.Position, 100);
    EXPECT_FALSE(progress.Open);

    EXPECT_EQ(Stations(), 1234);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station s JOIN ploxa_object o ON o.id = s.id "
                           "WHERE o.is_favorite = 0"),
              1234)
        << "every station owns an object id";
    TRowSet row = Db.OpenQuery("SELECT * FROM ploxa_radio_station WHERE stream_url = 'http://s50'");
    EXPECT_EQ(row.FieldStr("name"), "Station 5");
    EXPECT_EQ(row.FieldStr("stream_url2"), "http://alt50");
    EXPECT_EQ(row.FieldInt("country_id"), 233);
    // icon_url is not a catalogue column, so it stays NULL.
    EXPECT_TRUE(row.FieldIsNull("icon_url"));

    const TStationImportResult tv = Import(EStationKind::TV, &progress);
    EXPECT_EQ(tv.Inserted, 3);
    EXPECT_EQ(Db.GetConfigInt("tv_import_id"), 30);
    EXPECT_EQ(progress.Title, "Importing TV stations");

    // Both keys now equal the catalogues' last ids, so a repeat finds no rows above them: Total 0,
    // no window and no new object ids.
    const int objects = Db.ScalarInt("SELECT COUNT(*) FROM ploxa_object");
    TRecordingProgress again;
    for (const EStationKind kind : {EStationKind::Radio, EStationKind::TV}) {
        const TStationImportResult second = Import(kind, &again);
        EXPECT_FALSE(second.Failed);
        EXPECT_EQ(second.Total, 0);
        EXPECT_EQ(second.Inserted, 0);
    }
    EXPECT_EQ(again.Shown, 0) << "no window when there is nothing to import";
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_object"), objects);
}

TEST_F(StationImportTest, StoredStreamUrlsAreSkippedButAdvanceTheKey)
{
    WriteCatalogue(3, 0);
    {
        TCustomDataManager library(nullptr, true, "library", Catalogue.path());
        // Inside SQL, '' stores one apostrophe, so the stored-url check meets a quote inside the
        // url.
        library.Exec(
            "INSERT INTO ploxa_radio_station (id, name, stream_url) VALUES (40, 'Twin', 'http://s20');"
            "INSERT INTO ploxa_radio_station (id, name, stream_url) VALUES (50, 'Quote', "
            "'http://o''neil/stream');"
            "INSERT INTO ploxa_radio_station (id, name, stream_url) VALUES (60, 'Quote 2', "
            "'http://o''neil/stream')");
    }
    // The user adds s10 and the apostrophe url before the import. Catalogue rows 10, 50 and 60 are
    // therefore skipped, and rows 20, 30 and 40 go in, where 40 repeats s20.
    TStationRecord user;
    user.Name = "Added by the user";
    user.StreamUrl = "http://s10";
    const int userStation = Db.AddRadioStation(user);
    TStationRecord quoted;
    quoted.Name = "Quoted";
    quoted.StreamUrl = "http://o'neil/stream";
    Db.AddRadioStation(quoted);

    const TStationImportResult result = Import(EStationKind::Radio);
    EXPECT_FALSE(result.Failed);
    // s10 and the quoted url are stored already; s20 appears twice in one chunk and the check
    // only sees rows already written, so both copies arrive.
    EXPECT_EQ(result.Skipped, 3);
    EXPECT_EQ(result.Inserted, 3);
    // The key reaches 60 although row 60 was skipped, so skipped rows are not read again on the
    // next import.
    EXPECT_EQ(Db.GetConfigInt("radio_import_id"), 60);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station WHERE stream_url = 'http://s20'"), 2);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station WHERE stream_url = 'http://s10'"), 1);
    EXPECT_EQ(Db.ScalarStr("SELECT name FROM ploxa_radio_station WHERE id = ?", {userStation}),
              "Added by the user");
}

// Automatic checkpoints wait while the chunks commit; afterwards they run again and the log
// has been written into the database file and emptied, also after a failed import.
TEST_F(StationImportTest, TheLogIsCheckpointedOnceTheImportEnds)
{
    WriteCatalogue(1234, 0);
    // In WAL mode, changes go to ploxa.db-wal beside the database until a checkpoint copies them
    // into the file.
    const QString log = Home.Path() + "/ploxa.db-wal";
    ASSERT_EQ(Db.ScalarStr("PRAGMA journal_mode"), "wal");
    const int pagesPerCheckpoint = Db.ScalarInt("PRAGMA wal_autocheckpoint");
    // The page count must be positive, because 0 turns automatic checkpoints off and the restore
    // checks below would then prove nothing.
    ASSERT_GT(pagesPerCheckpoint, 0);

    TRecordingProgress failing;
    failing.FailAtStep = 700;
    EXPECT_TRUE(Import(EStationKind::Radio, &failing).Failed);
    // After the failed import the setting is back at its starting value and the log file has been
    // emptied.
    EXPECT_EQ(Db.ScalarInt("PRAGMA wal_autocheckpoint"), pagesPerCheckpoint);
    EXPECT_EQ(QFileInfo(log).size(), 0);

    EXPECT_FALSE(Import(EStationKind::Radio).Failed);
    EXPECT_EQ(Db.ScalarInt("PRAGMA wal_autocheckpoint"), pagesPerCheckpoint);
    EXPECT_EQ(QFileInfo(log).size(), 0);
    EXPECT_EQ(Stations(), 1234);
}

TEST_F(StationImportTest, AnInterruptedImportKeepsCommittedChunksAndResumes)
{
    WriteCatalogue(1234, 0);
    TRecordingProgress failing;
    failing.FailAtStep = 700;
    // Step 700 throws inside the second chunk. Only the first 500 rows stay, the key is 5000 (row
    // 500's id), and no transaction is left open.
    const TStationImportResult first = Import(EStationKind::Radio, &failing);
    EXPECT_TRUE(first.Failed);
    EXPECT_EQ(first.Processed, 500);
    EXPECT_FALSE(failing.Open) << "the window closes on failure";
    EXPECT_EQ(Stations(), 500) << "the open chunk is rolled back whole";
    EXPECT_EQ(Db.GetConfigInt("radio_import_id"), 5000);
    EXPECT_FALSE(Db.InTransaction());

    // Resuming reads only rows above id 5000: 1234 - 500 = 734. There are 1234 distinct stream
    // urls, so no row came in twice.
    const TStationImportResult resumed = Import(EStationKind::Radio);
    EXPECT_FALSE(resumed.Failed);
    EXPECT_EQ(resumed.Total, 734);
    EXPECT_EQ(Stations(), 1234);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(DISTINCT stream_url) FROM ploxa_radio_station"), 1234);
    EXPECT_EQ(Db.GetConfigInt("radio_import_id"), 12340);
}

TEST_F(StationImportTest, BadCataloguesImportNothing)
{
    // No library.db at all.
    TRecordingProgress progress;
    // The catalogue folder is still empty, so the import fails before the wait window opens and
    // does not create library.db.
    TStationImportResult result = Import(EStationKind::Radio, &progress);
    EXPECT_TRUE(result.Failed);
    EXPECT_EQ(progress.Shown, 0);
    EXPECT_FALSE(QFileInfo::exists(Catalogue.filePath("library.db"))) << "never created";

    // A catalogue without one of the alternative stream columns fails on its first row.
    WriteCatalogue(3, 3, StationColumns("stream_url5"));
    result = Import(EStationKind::Radio, &progress);
    EXPECT_TRUE(result.Failed);
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_FALSE(progress.Open);

    // A catalogue without a TV table.
    {
        // Removes the TV table from the catalogue so that the TV import fails.
        TCustomDataManager library(nullptr, true, "library", Catalogue.path());
        library.Exec("DROP TABLE ploxa_tv_station");
    }
    EXPECT_TRUE(Import(EStationKind::TV).Failed);

    // None of the three failures stored a station or moved a key.
    EXPECT_EQ(Stations(), 0);
    EXPECT_EQ(Stations("ploxa_tv_station"), 0);
    EXPECT_EQ(Db.GetConfigInt("radio_import_id"), 0);
    EXPECT_EQ(Db.GetConfigInt("tv_import_id"), 0);
    EXPECT_FALSE(Db.InTransaction());
}

// Catalogue values of any type and encoding are stored as the text and numbers they read as:
// NULL texts as empty text, numbers in text columns as their text, non-ASCII text intact,
// bytes that are not UTF-8 as the replacement character, text in id columns as 0.
TEST_F(StationImportTest, CatalogueValuesAreStoredAsTheTextAndNumbersTheyReadAs)
{
    // Starts from empty tables. The rows below are written with mixed SQLite types.
    WriteCatalogue(0, 0);
    {
        TCustomDataManager library(nullptr, true, "library", Catalogue.path());
        library.Exec("INSERT INTO ploxa_radio_station (id, name, stream_url, url, image_url, description, "
                     "language_id, country_id, category_id, stream_url2, stream_url10) VALUES "
                     "(1, 'Радио Ñ 日本', 'http://ñ.example/ström', NULL, 42, X'41FF42C3', 'text', NULL, "
                     "2.5, X'6100620063', '');"
                     "INSERT INTO ploxa_radio_station (id, name, stream_url) VALUES "
                     "(2, 'Stored as user station', 'http://ö.example/');"
                     "INSERT INTO ploxa_radio_station (id, name, stream_url) VALUES (3, 'Empty', NULL)");
    }
    // The user station's url matches catalogue row 2, so that row is skipped, and rows 1 and 3 are
    // inserted.
    TStationRecord user;
    user.Name = "User's";
    user.StreamUrl = QString::fromUtf8("http://ö.example/");
    Db.AddRadioStation(user);

    const TStationImportResult result = Import(EStationKind::Radio);
    ASSERT_FALSE(result.Failed) << result.Error.toStdString();
    EXPECT_EQ(result.Inserted, 2);
    EXPECT_EQ(result.Skipped, 1) << "a non-ASCII stream url already stored";

    // Reads typeof and hex of one column, for catalogue row 1 (found by its Cyrillic name) or row
    // 3 (named 'Empty'), so both the type and the exact bytes are compared.
    const auto stored = [&](const char* column, int catalogueId) {
        const QString where = catalogueId == 1 ? "name LIKE 'Радио%'" : "name = 'Empty'";
        return Db.ScalarStr(
            QString("SELECT typeof(%1) || ':' || hex(%1) FROM ploxa_radio_station WHERE ").arg(column) +
            where);
    };
    // Expected text is the upper-case hex of the UTF-8 bytes, matching SQLite's hex().
    const auto hexText = [](const char* utf8) { return "text:" + QByteArray(utf8).toHex().toUpper(); };
    EXPECT_EQ(stored("name", 1), hexText("Радио Ñ 日本"));
    EXPECT_EQ(stored("stream_url", 1), hexText("http://ñ.example/ström"));
    EXPECT_EQ(stored("url", 1), "text:");
    // Integer 42 read into a text column is stored as the text "42".
    EXPECT_EQ(stored("image_url", 1), hexText("42"));
    // X'41FF42C3' reads as A, a replacement character, B, then a replacement character. FF is
    // never valid UTF-8, and C3 starts a sequence that the data ends before completing.
    EXPECT_EQ(stored("description", 1), hexText("A\xEF\xBF\xBD"
                                                "B\xEF\xBF\xBD"));
    // 'text' and NULL in id columns become integer 0, and 2.5 becomes 2.
    EXPECT_EQ(stored("language_id", 1), "integer:" + QByteArray("0").toHex().toUpper());
    EXPECT_EQ(stored("country_id", 1), "integer:" + QByteArray("0").toHex().toUpper());
    EXPECT_EQ(stored("category_id", 1), "integer:" + QByteArray("2").toHex().toUpper());
    EXPECT_EQ(stored("stream_url2", 1), "text:6100620063") << "embedded NUL bytes kept";
    EXPECT_EQ(stored("stream_url10", 1), "text:");
    // stream_url3 was never set in the catalogue, so it arrives as empty text. icon_url is not in
    // the catalogue and stays NULL.
    EXPECT_EQ(stored("stream_url3", 1), "text:");
    EXPECT_EQ(stored("stream_url", 3), "text:");
    EXPECT_EQ(stored("icon_url", 3), "null:");
}

// The library.db that the build puts beside the executable.
TEST_F(StationImportTest, ShippedCatalogueImportsWithSeededIds)
{
    // The build supplies this folder. It is joined to "library.db" without a separator, so it must
    // end with one.
    const QString programFolder = PLOXA_SHIPPED_DATA_DIR;
    ASSERT_TRUE(QFileInfo::exists(programFolder + "library.db")) << "built into the program folder";
    // Uses the same chunk size of 500, with no progress object.
    const TStationImportResult radio = ImportStations(Db, EStationKind::Radio, {programFolder, 500, nullptr});
    const TStationImportResult tv = ImportStations(Db, EStationKind::TV, {programFolder, 500, nullptr});
    ASSERT_FALSE(radio.Failed) << radio.Error.toStdString();
    ASSERT_FALSE(tv.Failed) << tv.Error.toStdString();
    EXPECT_GE(radio.Inserted, 150);
    EXPECT_GE(tv.Inserted, 30);

    // For each kind, counts stations with an empty name or stream url, or with a category, country
    // or language id missing from the seeded tables. Every imported id must point at a seeded row.
    for (const auto& [stations, categories] : {std::pair{"ploxa_radio_station", "ploxa_radio_category"},
                                               {"ploxa_tv_station", "ploxa_tv_category"}}) {
        SCOPED_TRACE(stations);
        const QString unknown = QString("SELECT COUNT(*) FROM %1 s WHERE s.stream_url = '' OR s.name = '' OR "
                                        "s.category_id NOT IN (SELECT id FROM %2) OR "
                                        "s.country_id NOT IN (SELECT id FROM ploxa_country) OR "
                                        "s.language_id NOT IN (SELECT id FROM ploxa_language)")
                                    .arg(stations, categories);
        EXPECT_EQ(Db.ScalarInt(unknown), 0);
    }
    EXPECT_GE(Db.ScalarInt("SELECT COUNT(DISTINCT country_id) FROM ploxa_radio_station"), 25);
    EXPECT_GE(Db.ScalarInt("SELECT COUNT(DISTINCT language_id) FROM ploxa_radio_station"), 20);
    EXPECT_GE(Db.ScalarInt("SELECT COUNT(DISTINCT category_id) FROM ploxa_radio_station"), 15);

    // A second import of the same catalogue inserts nothing, because both keys have reached its
    // last ids.
    EXPECT_EQ(ImportStations(Db, EStationKind::Radio, {programFolder, 500, nullptr}).Inserted, 0);
    EXPECT_EQ(ImportStations(Db, EStationKind::TV, {programFolder, 500, nullptr}).Inserted, 0);
}

} // namespace
