// The database manager on real files: opening, statements, configuration store, transactions,
// the id registry and lookup lists.
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "support/childprocess.h"
#include "support/temphome.h"
#include "util/translate.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// Language passed to the managers under test.
constexpr int English = 1033;

// Each test opens a fresh ploxa.db in its own temporary home.
class DataManagerTest : public ::testing::Test
{
protected:
    TempHome Home;
    TDataManager Db{nullptr, Home.Path(), English};
};

// Reads the file's raw bytes, used to show that a failed open did not rewrite the file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A new file starts at schema version 31 with three registry objects already present.
TEST_F(DataManagerTest, NewFileIsCreatedAtTheLastVersionAndReopensUnchanged)
{
    EXPECT_EQ(Db.Version(), 31);
    EXPECT_EQ(Db.FileName(), Home.File("ploxa.db"));
    const QString guid = Db.GetConfigStr("installation_id");
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_object"), 3);

    // Opening the same file again keeps its installation id and its rows, so nothing is recreated
    // or reseeded.
    TDataManager again(nullptr, Home.Path(), English);
    EXPECT_EQ(again.Version(), 31);
    EXPECT_EQ(again.GetConfigStr("installation_id"), guid);
    EXPECT_EQ(again.ScalarInt("SELECT COUNT(*) FROM ploxa_object"), 3);
    EXPECT_EQ(again.ScalarInt("SELECT COUNT(*) FROM ploxa_config"), 38);
}

TEST_F(DataManagerTest, ConfigGettersFollowTheDefaultRules)
{
    // media_folders_mode exists with a NULL int_value: 0, not the default.
    EXPECT_EQ(Db.GetConfigInt("media_folders_mode", 7), 0);
    // wind_speed holds -1: the default.
    EXPECT_EQ(Db.GetConfigInt("wind_speed", 7), 7);
    // A key that does not exist gives the default.
    EXPECT_EQ(Db.GetConfigInt("no_such_key", 7), 7);
    // A stored value is returned as it is.
    EXPECT_EQ(Db.GetConfigInt("rss_load_amount", 7), 30);
    // Empty stored text, NULL and a missing key all give the default.
    EXPECT_EQ(Db.GetConfigStr("ploxa_login", "dflt"), "dflt");
    EXPECT_EQ(Db.GetConfigStr("cache_folder", "dflt"), "dflt");
    EXPECT_EQ(Db.GetConfigStr("no_such_key", "dflt"), "dflt");
    // Stored text wins over the default.
    EXPECT_EQ(Db.GetConfigStr("desc_body_font_name", "dflt"), "Arial");
}

TEST_F(DataManagerTest, ConfigSettersUpdateOnlyExistingKeysAndTheirOwnColumn)
{
    // Setters on a missing key neither throw nor add a row.
    const int rows = Db.ScalarInt("SELECT COUNT(*) FROM ploxa_config");
    EXPECT_NO_THROW(Db.SetConfigInt("no_such_key", 5));
    EXPECT_NO_THROW(Db.SetConfigStr("no_such_key", "x"));
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_config"), rows);

    // An int and a text set on the same key land in separate columns, and each reads back
    // unchanged.
    Db.SetConfigInt("desc_title_font_size", 14);
    Db.SetConfigStr("desc_title_font_size", "kept apart");
    EXPECT_EQ(Db.GetConfigInt("desc_title_font_size"), 14);
    EXPECT_EQ(Db.GetConfigStr("desc_title_font_size"), "kept apart");
}

TEST_F(DataManagerTest, TextValuesAreStoredAsTheyAre)
{
    // Each value is bound, not spliced into the SQL: quotes, column names, SQL fragments and
    // non-ASCII text must all round-trip.
    const QString cases[] = {
        QStringLiteral("say \"hi\" and 'bye'"),
        QStringLiteral("url"),       // equal to a column name
        QStringLiteral("str_value"), // equal to a column of this very table
        QStringLiteral("x\"; DROP TABLE ploxa_config; --"),
        QStringLiteral("Ünïcødé ёжик 日本"),
    };
    for (const QString& value : cases) {
        Db.SetConfigStr("save_radio_folder", value);
        EXPECT_EQ(Db.GetConfigStr("save_radio_folder"), value);
    }
    // The empty text is stored as '' and not as NULL.
    Db.SetConfigStr("save_radio_folder", "");
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_config WHERE name = 'save_radio_folder' "
                           "AND str_value IS NOT NULL AND str_value = ''"),
              1);
}

TEST_F(DataManagerTest, ScalarsReadNullAsEmptyAndNoRowAsMinusOne)
{
    // No row gives -1 and NULL gives 0, so ScalarInt alone cannot tell a stored -1 from a missing
    // row.
    EXPECT_EQ(Db.ScalarInt("SELECT int_value FROM ploxa_config WHERE name = 'nothing'"), -1);
    EXPECT_EQ(Db.ScalarInt("SELECT NULL"), 0);
    EXPECT_EQ(Db.ScalarInt("SELECT -1"), -1);
    // For texts, NULL and a missing row both give the empty string.
    EXPECT_EQ(Db.ScalarStr("SELECT NULL"), "");
    EXPECT_EQ(Db.ScalarStr("SELECT str_value FROM ploxa_config WHERE name = 'nothing'"), "");
    EXPECT_EQ(Db.ScalarStr("SELECT ?", {QStringLiteral("echo")}), "echo");
}

TEST_F(DataManagerTest, ExecRunsEveryStatementUntilTheFirstFailure)
{
    try {
        // The single value binds to the one placeholder in the second statement; the third
        // statement fails, and the fourth never runs.
        Db.Exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (?); INSERT INTO nowhere VALUES (1); "
                "INSERT INTO t VALUES (2);",
                {1});
        FAIL() << "the missing table must raise";
    } catch (const EDatabaseError& error) {
        // The exception carries SQLite's generic error code 1 together with its message.
        EXPECT_EQ(error.Code(), 1);
        EXPECT_TRUE(error.Message().startsWith("SQLite Error 1 - no such table: nowhere")) << error.what();
    }
    // Statements before the failure are not undone, so the row from the bound value stays.
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(DataManagerTest, RowSetsReadColumnsByName)
{
    TRowSet rows = Db.OpenQuery("SELECT id, name FROM ploxa_weather ORDER BY id");
    QStringList names;
    for (; !rows.Eof(); rows.Next()) {
        // Column lookup ignores case, so ID finds id; the seeded ids run 1, 2, 3.
        EXPECT_EQ(rows.FieldInt("ID"), names.size() + 1);
        names << rows.FieldStr("name");
    }
    EXPECT_EQ(names, QStringList({"Kyiv", "Moscow", "New York"}));
    // A bad column fails when the query is prepared, inside OpenQuery.
    EXPECT_THROW(Db.OpenQuery("SELECT nonsense FROM ploxa_weather"), EDatabaseError);
}

// Statements are kept prepared per text and reused: every reuse must behave like a fresh
// statement (new values, no values left over, a changed schema, nested use, failures).
TEST_F(DataManagerTest, ReusedStatementsBehaveLikeFreshOnes)
{
    Db.Exec("CREATE TABLE t (a INTEGER, b TEXT)");
    const QString insert = "INSERT INTO t (a, b) VALUES (?, ?)";
    const QString read = "SELECT b FROM t WHERE a = ?";
    struct TCase
    {
        int A;
        QVariant B;
        QString Expected;
    };
    // Three runs of one kept statement: a text, a bound NULL that reads back as empty, and an
    // empty text.
    for (const TCase& c : {TCase{1, "one", "one"}, TCase{2, QVariant(), ""}, TCase{3, "", ""}}) {
        Db.Exec(insert, {c.A, c.B});
        EXPECT_EQ(Db.ScalarStr(read, {c.A}), c.Expected) << c.A;
    }
    // Only case 2 stored NULL, so the NULL was not reused in run 3.
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t WHERE b IS NULL"), 1)
        << "a bound NULL is not kept for later";
    // One value for two placeholders is an error, not a reuse of the previous run's second value;
    // the count stays 3.
    EXPECT_THROW(Db.Exec(insert, {4}), EDatabaseError) << "values of an earlier run must not fill in";
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t"), 3);

    // The same text open twice at once: each row set steps on its own.
    QStringList pairs;
    // Outer and inner use the same text at once, and each must step on its own for the pairs below
    // to come out in full.
    for (TRowSet outer = Db.OpenQuery("SELECT a FROM t ORDER BY a"); !outer.Eof(); outer.Next())
        for (TRowSet inner = Db.OpenQuery("SELECT a FROM t ORDER BY a"); !inner.Eof(); inner.Next())
            if (inner.FieldInt("a") <= outer.FieldInt("a"))
                pairs << QString("%1%2").arg(outer.FieldInt("a")).arg(inner.FieldInt("a"));
    // With rows 1, 2 and 3, the pairs where inner is at most outer are 11, 21, 22, 31, 32 and 33.
    EXPECT_EQ(pairs, QStringList({"11", "21", "22", "31", "32", "33"}));

    // A kept "SELECT *" sees a column added after its first run.
    EXPECT_FALSE(Db.OpenQuery("SELECT * FROM t").HasField("c"));
    // Adding a column with a default of 7 changes what SELECT * returns.
    Db.Exec("ALTER TABLE t ADD COLUMN c INTEGER DEFAULT 7");
    EXPECT_EQ(Db.OpenQuery("SELECT * FROM t").FieldInt("c"), 7);
    // The columns it found by name are found again after the table is made anew in another
    // order, and a name held in a buffer that changes reads its own column.
    Db.Exec(
        "DROP TABLE t; CREATE TABLE t (c INTEGER, b TEXT, a INTEGER); INSERT INTO t VALUES (30, 'x', 10)");
    {
        // The table now has c first and a last, so the names must resolve again, to 10 and 30.
        const TRowSet row = Db.OpenQuery("SELECT * FROM t");
        EXPECT_EQ(row.FieldInt("a"), 10);
        EXPECT_EQ(row.FieldInt("c"), 30);
        // The same buffer is read as a and then as c, so the lookup has to follow the text and not
        // the buffer's address.
        QByteArray name("a");
        EXPECT_EQ(row.FieldInt(name.constData()), 10);
        name[0] = 'c';
        EXPECT_EQ(row.FieldInt(name.constData()), 30);
    }
    // Restores the original column order for the script below.
    Db.Exec(
        "DROP TABLE t; CREATE TABLE t (a INTEGER, b TEXT, c INTEGER); INSERT INTO t VALUES (1, 'one', 3)");

    // A script that failed half-way runs whole once its cause is gone.
    const QString script =
        "INSERT INTO t (a) VALUES (10); INSERT INTO later (x) VALUES (?); INSERT INTO t (a) "
        "VALUES (11)";
    // The second statement fails on the missing table after the first has inserted a = 10.
    EXPECT_THROW(Db.Exec(script, {5}), EDatabaseError);
    Db.Exec("CREATE TABLE later (x INTEGER)");
    // The rerun goes through in full: a = 10 now counts 2, one from each run, while a = 11 and x =
    // 5 come only from this run.
    Db.Exec(script, {5});
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t WHERE a = 10"), 2);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t WHERE a = 11"), 1);
    EXPECT_EQ(Db.ScalarInt("SELECT x FROM later"), 5);
}

TEST_F(DataManagerTest, ExecForEachRunsTheTextOncePerRowUntilAFailure)
{
    Db.Exec("CREATE TABLE t (a INTEGER NOT NULL, b TEXT)");
    // The text runs once per parameter row, and last_insert_rowid gives each run the object id
    // inserted just before it.
    Db.ExecForEach(
        "INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO t VALUES (last_insert_rowid(), ?)",
        {{"x"}, {"y"}});
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(DISTINCT a) FROM t"), 2) << "each run has its own object id";
    // The NULL in the second row breaks NOT NULL: the first row stays, and the third never runs.
    EXPECT_THROW(
        Db.ExecForEach("INSERT INTO t VALUES (?, ?)", {{1, "ok"}, {QVariant(), "fails"}, {3, "never"}}),
        EDatabaseError);
    EXPECT_EQ(Db.ScalarStr("SELECT group_concat(b) FROM t WHERE a < 4 ORDER BY a"), "ok");
    // An empty list runs nothing.
    EXPECT_NO_THROW(Db.ExecForEach("INSERT INTO t VALUES (?, ?)", {}));
}

TEST_F(DataManagerTest, RepeatedColumnNamesReadTheFirstWhateverTheOrder)
{
    // The lookup treats a and A as the same name, and the first of them, 1, wins.
    TRowSet row = Db.OpenQuery("SELECT 1 AS a, 2 AS b, 3 AS A, 4 AS c");
    // Read in an order that puts the repeated name right after the one found before.
    EXPECT_EQ(row.FieldInt("b"), 2);
    EXPECT_EQ(row.FieldInt("A"), 1);
    EXPECT_EQ(row.FieldInt("b"), 2);
    EXPECT_EQ(row.FieldInt("a"), 1);
    EXPECT_EQ(row.FieldInt("C"), 4);
    // An unknown column throws.
    EXPECT_THROW(row.FieldInt("d"), EDatabaseError);
}

TEST(DataManagerFiles, ARowSetMayOutliveItsManager)
{
    TempHome home;
    TRowSet rows;
    {
        TDataManager db(nullptr, home.Path(), English);
        // The row set is assigned from the manager, which is destroyed at the end of the block.
        rows = db.OpenQuery("SELECT name FROM ploxa_weather ORDER BY id");
    }
    // The row already read stays readable; the statement ends with the row set.
    ASSERT_FALSE(rows.Eof());
    EXPECT_EQ(rows.FieldStr("name"), "Kyiv");
}

TEST_F(DataManagerTest, TransactionsNestByCount)
{
    Db.Exec("CREATE TABLE t (a INTEGER)");
    // The outer begin opens the transaction; the inner one only raises a count.
    Db.BeginTransaction();
    Db.Exec("INSERT INTO t VALUES (1)");
    Db.BeginTransaction();
    Db.Exec("INSERT INTO t VALUES (2)");
    Db.Commit(); // inner: nothing is sent
    EXPECT_TRUE(Db.InTransaction());
    // Rolling back the outer level discards both inserts, including the one whose inner level was
    // committed.
    Db.Rollback(); // outer: both rows go
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t"), 0);

    // Commit and rollback with no open transaction are accepted without throwing.
    EXPECT_NO_THROW(Db.Commit());
    EXPECT_NO_THROW(Db.Rollback());
}

TEST_F(DataManagerTest, AnotherThreadsTransactionWaitsForTheOpenOne)
{
    Db.Exec("CREATE TABLE t (a INTEGER)");
    Db.BeginTransaction();
    // Set by the other thread right after its BeginTransaction returns.
    std::atomic<bool> begun{false};
    std::thread other([&] {
        Db.BeginTransaction();
        begun = true;
        Db.Exec("INSERT INTO t VALUES (2)");
        Db.Commit();
    });
    // After 50 ms the other thread must still be waiting, since this thread's transaction is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(begun.load());
    Db.Exec("INSERT INTO t VALUES (1)");
    // Committing lets the other thread begin, and both inserts end up in the table.
    Db.Commit();
    other.join();
    EXPECT_TRUE(begun.load());
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM t"), 2);
}

TEST_F(DataManagerTest, NewObjectIdNeverRepeatsAcrossThreads)
{
    // Four threads take 50 ids each, 200 in all, with no lock of their own.
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> ids(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                ids[t].push_back(Db.NewObjectId());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> unique;
    for (const auto& list : ids)
        unique.insert(list.begin(), list.end());
    EXPECT_EQ(unique.size(), 200u);
    EXPECT_EQ(*unique.begin(), 4); // after the three seeded weather cities
    // Each id leaves a registry row, so 200 plus the three seeded cities make 203.
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_object WHERE is_favorite = 0"), 203);
}

TEST_F(DataManagerTest, LookupListsAreTranslatedSortedAndFirstNameWins)
{
    // The translator is applied at load time; resetting it afterwards leaves the loaded names
    // translated.
    SetTranslator(
        [](const QString& text) { return text == QLatin1String("Blues") ? QStringLiteral("Блюз") : text; });
    Db.LoadLookups();
    SetTranslator({});

    EXPECT_EQ(Db.RadioCategories.Count(), 33);
    EXPECT_EQ(Db.RadioCategories.NameOf(2), QStringLiteral("Блюз"));
    EXPECT_EQ(Db.TVCategories.Count(), 11);
    EXPECT_EQ(Db.Languages.Count(), 57);
    EXPECT_EQ(Db.MediaGenres.Count(), 127);
    // The second "Congo" and the second "Virgin Islands" are dropped.
    EXPECT_EQ(Db.Countries.Count(), 235);
    // Lookup by name ignores case, and the first Congo keeps its id.
    EXPECT_EQ(Db.Countries.IdOf("congo"), 24);
    // An id without an entry gives the empty name.
    EXPECT_EQ(Db.CountryName(163), "");
    EXPECT_EQ(Db.LanguageName(14), "English");
    EXPECT_EQ(Db.LanguageName(999), "");
    EXPECT_EQ(Db.MediaGenreName(255), "Unclassified");

    const auto& entries = Db.Countries.Entries();
    // Each name must sort strictly before the next, ignoring case, so the list is sorted and holds
    // no two equal names.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(QString::compare(entries[i - 1].Name, entries[i].Name, Qt::CaseInsensitive), 0);
}

TEST(DataManagerFiles, AFileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    TempHome home;
    const QByteArray content = QByteArray("this is a text file, not a database\n").repeated(200);
    QFile file(home.File("ploxa.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    try {
        TDataManager db(nullptr, home.Path(), English);
        FAIL() << "a text file must not open";
    } catch (const EDatabaseError& error) {
        // The error names the file, and the bytes on disk are compared afterwards to show nothing
        // was written.
        EXPECT_TRUE(error.Message().startsWith("Cannot open file " + home.File("ploxa.db"))) << error.what();
    }
    EXPECT_EQ(ReadAll(home.File("ploxa.db")), content);
}

TEST(DataManagerFiles, ADamagedDatabaseIsReportedAndLeftAlone)
{
    TempHome home;
    {
        TDataManager db(nullptr, home.Path(), English);
    }
    QByteArray content = ReadAll(home.File("ploxa.db"));
    // Overwriting the first 16 bytes with X breaks the header, so the file is no longer accepted
    // as a database.
    content.replace(0, 16, QByteArray(16, 'X')); // the header magic
    QFile file(home.File("ploxa.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // Opening throws, and the damaged bytes stay exactly as they were written.
    EXPECT_THROW(TDataManager(nullptr, home.Path(), English), EDatabaseError);
    EXPECT_EQ(ReadAll(home.File("ploxa.db")), content);
}

TEST(DataManagerFiles, AMissingOptionalFileLeavesTheManagerClosed)
{
    TempHome home;
    // With the second argument true and no library.db present, the manager stays closed and does
    // not create the file.
    TCustomDataManager library(nullptr, true, "library", home.Path());
    EXPECT_FALSE(library.IsOpen());
    EXPECT_FALSE(QFile::exists(home.File("library.db")));
    // Any statement on the closed manager throws the Cannot open file error, with nothing after
    // the path.
    try {
        library.ScalarInt("SELECT 1");
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + home.File("library.db"));
    }
}

TEST(DataManagerFiles, AFolderThatCannotHoldTheFileGivesTheCreateError)
{
    TempHome home;
    try {
        // The parent of sub does not exist, so the file cannot be created, and the error names the
        // full file path.
        TDataManager db(nullptr, home.File("missing/sub"), English);
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().startsWith("Cannot create file " + home.File("missing/sub/ploxa.db")))
            << error.what();
    }
}

// What a start killed while creating the file leaves behind is a new database, not a broken
// home: an empty file, or (from older versions) a version table without its row.
TEST(DataManagerFiles, ALeftoverOfAnInterruptedCreationBecomesANewDatabase)
{
    // Each pass starts from a new home with one of the two leftovers.
    for (const bool emptyTable : {false, true}) {
        SCOPED_TRACE(emptyTable ? "empty version table" : "empty file");
        TempHome home;
        if (emptyTable) {
            // With the second argument false the file is created with its schema, and deleting the
            // version row leaves that table empty.
            TCustomDataManager partial(nullptr, false, "ploxa", home.Path());
            partial.Exec("DELETE FROM ploxa_db_version");
        } else {
            // Opening the file for writing creates it empty.
            QFile file(home.File("ploxa.db"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Either leftover is rebuilt to the last schema, with the seeded categories present.
        TDataManager db(nullptr, home.Path(), English);
        EXPECT_EQ(db.Version(), TDataManager::LastSchemaVersion);
        EXPECT_GT(db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_category"), 0);
    }
}

// Creation killed at random moments: every leftover opens to the complete schema.
TEST(DataManagerFiles, CreationKilledAtAnyMomentLeavesAUsableHome)
{
    // A fixed seed makes the kill moments the same from one run to the next.
    QRandomGenerator random(12345);
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        TempHome home;
        // Runs init-db on this home in a child process and kills it after a random value from 0 to
        // 119.
        KillChildAfter(InspectProgram(), {QStringLiteral("init-db"), home.Path()}, random.bounded(0, 120));
        TDataManager db(nullptr, home.Path(), English);
        EXPECT_EQ(db.Version(), TDataManager::LastSchemaVersion);
        // Besides the version, SQLite's integrity check must report ok.
        EXPECT_EQ(db.ScalarStr("PRAGMA integrity_check"), "ok");
    }
}

} // namespace
