// SIGKILL at any moment of the three bulk writers, each run as ploxa-inspect in a child
// process: the station catalogue import (from a fresh home, so the database creation is
// inside the window too), a feed refresh of many channels from the loopback server, and a
// library scan of a generated tree of audio files. After every kill the file must be sound,
// hold only whole units of work (committed chunks, whole channel refreshes, files only under
// stored folders), keep counters that match a recount, and the next uninterrupted run must
// reach exactly the state of a run that was never interrupted.
#include "storage/catalogrecords.h"
#include "storage/customdatamanager.h"
#include "storage/datamanager.h"
#include "support/audiofixtures.h"
#include "support/childprocess.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

constexpr int English = 1033;
constexpr int KillsPerFlow = 20;

// One moment in each of KillsPerFlow equal slices of the measured run, at a random point in
// its slice, so the kills cover the whole run rather than bunching at its start.
QList<int> KillMoments(qint64 runMs, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<int> moments;
    const double slice = double(std::max<qint64>(runMs, KillsPerFlow)) / KillsPerFlow;
    for (int i = 0; i < KillsPerFlow; ++i)
        moments.append(int(slice * i + random.bounded(slice)));
    return moments;
}

// Every row of the statement as one line of text, rows in the statement's order.
QString Dump(TDataManager& db, const QString& sql)
{
    QString text;
    for (TRowSet row = db.OpenQuery(sql); !row.Eof(); row.Next()) {
        for (int column = 0; column < row.ColumnCount(); ++column)
            text += row.FieldStr(column) + QLatin1Char('|');
        text += QLatin1Char('\n');
    }
    return text;
}

QString Integrity(TDataManager& db)
{
    return Dump(db, QStringLiteral("PRAGMA integrity_check")).trimmed();
}

// Rows of an item table whose id the id registry does not hold.
int Unregistered(TDataManager& db, const char* table)
{
    return db.ScalarInt(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id NOT IN (SELECT id FROM ploxa_object)").arg(table));
}

// Copies a prepared ploxa.db into a new home folder.
void CopyDatabase(const QString& fromHome, const TempHome& to)
{
    ASSERT_TRUE(QFile::copy(fromHome + QStringLiteral("ploxa.db"), to.File(QStringLiteral("ploxa.db"))));
}

// Runs one flow KillsPerFlow times with a kill at spread moments; after each kill runs the
// checks on what is left, then the flow again to its end, and compares the final state.
struct TFlow
{
    std::function<void(const TempHome&)> Prepare;
    std::function<QStringList(const TempHome&)> Args;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    std::function<void(TDataManager&)> CheckAfterKill;
    std::function<QString(TDataManager&)> FinalState;
};

void RunKills(const TFlow& flow, quint32 seed)
{
    // Three uninterrupted runs give the final state to reach and the run time to spread the
    // kills over (the middle one: the first run also warms the caches).
    QString expected;
    QList<qint64> runTimes;
    for (int reference = 0; reference < 3; ++reference) {
        TempHome home;
        flow.Prepare(home);
        const TChildRun run = RunChild(InspectProgram(), flow.Args(home), flow.Environment);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        runTimes.append(run.ElapsedMs);
        TDataManager db(nullptr, home.Path(), English);
        const QString state = flow.FinalState(db);
        if (reference == 0)
            expected = state;
        ASSERT_EQ(state, expected) << "uninterrupted runs differ";
    }
    std::sort(runTimes.begin(), runTimes.end());
    const qint64 runMs = runTimes.at(1);
    int killed = 0;
    for (const int moment : KillMoments(runMs, seed)) {
        SCOPED_TRACE(QStringLiteral("killed after %1 ms of a %2 ms run").arg(moment).arg(runMs).toStdString());
        TempHome home;
        flow.Prepare(home);
        const TChildRun interrupted = KillChildAfter(InspectProgram(), flow.Args(home), moment, flow.Environment);
        killed += interrupted.Killed;
        {
            TDataManager db(nullptr, home.Path(), English);
            ASSERT_EQ(Integrity(db), QStringLiteral("ok|"));
            flow.CheckAfterKill(db);
        }
        const TChildRun resumed = RunChild(InspectProgram(), flow.Args(home), flow.Environment);
        ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
        TDataManager db(nullptr, home.Path(), English);
        EXPECT_EQ(Integrity(db), QStringLiteral("ok|"));
        EXPECT_EQ(flow.FinalState(db), expected);
    }
    std::cout << "[ kills    ] " << killed << " of " << KillsPerFlow
              << " runs killed before their end; an uninterrupted run takes " << runMs << " ms\n";
    // The earliest moments fall inside any run; the later ones may miss a run that went faster.
    EXPECT_GE(killed, 1);
}

// ---- Station catalogue import --------------------------------------------------------------

constexpr int RadioRows = 2600;
constexpr int TVRows = 700;
constexpr int ImportChunk = 500;

// A catalogue of ids 1..rows with distinct stream urls and one alternative stream each.
void WriteCatalogue(const QString& folder)
{
    TCustomDataManager library(nullptr, false, QStringLiteral("library"), folder);
    QStringList columns = {QStringLiteral("id INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("name TEXT"),
                           QStringLiteral("url TEXT"),        QStringLiteral("stream_url TEXT"),
                           QStringLiteral("image_url TEXT"),  QStringLiteral("language_id INTEGER"),
                           QStringLiteral("country_id INTEGER"), QStringLiteral("category_id INTEGER"),
                           QStringLiteral("description TEXT")};
    for (int i = 2; i <= 10; ++i)
        columns.append(QStringLiteral("stream_url%1 TEXT").arg(i));
    library.BeginTransaction();
    for (const auto& [table, rows] : {std::pair{"ploxa_radio_station", RadioRows}, {"ploxa_tv_station", TVRows}}) {
        library.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table), columns.join(", ")));
        for (int i = 1; i <= rows; ++i)
            library.Exec(QStringLiteral("INSERT INTO %1 (id, name, stream_url, url, description, language_id, "
                                        "country_id, category_id, stream_url2) VALUES (?, ?, ?, ?, ?, 14, 233, "
                                        "10, ?)")
                             .arg(QLatin1String(table)),
                         {i, QStringLiteral("%1 station %2").arg(QLatin1String(table)).arg(i),
                          QStringLiteral("http://%1.example/%2").arg(QLatin1String(table)).arg(i),
                          QStringLiteral("http://home.example/%1").arg(i),
                          QStringLiteral("Station's \"description\" %1").arg(i),
                          QStringLiteral("http://alt.example/%1").arg(i)});
    }
    library.Commit();
}

// The rows of one kind are the committed chunks and nothing else, with the key that covers them.
void CheckImportedKind(TDataManager& db, const char* table, const char* key, int rows)
{
    SCOPED_TRACE(table);
    const int stored = db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    const int last = db.GetConfigInt(QLatin1String(key), -1);
    EXPECT_EQ(stored, std::max(last, 0)) << "the key covers exactly the stored rows";
    EXPECT_TRUE(stored % ImportChunk == 0 || stored == rows) << stored << " is not a whole number of chunks";
    // The stored stations are the catalogue's first rows, each once.
    EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(DISTINCT stream_url) FROM %1").arg(QLatin1String(table))),
              stored);
    EXPECT_EQ(Unregistered(db, table), 0);
}

TEST(CrashSafety, CatalogueImportKilledAtAnyMoment)
{
    QTemporaryDir programFolder;
    WriteCatalogue(programFolder.path());
    TFlow flow;
    flow.Environment.insert(QStringLiteral("PLOXA_PROGRAM_DIR"), programFolder.path());
    flow.Prepare = [](const TempHome&) {}; // an empty home: the database is created in the run
    flow.Args = [](const TempHome& home) { return QStringList{QStringLiteral("import-catalogue"), home.Path()}; };
    flow.CheckAfterKill = [](TDataManager& db) {
        CheckImportedKind(db, "ploxa_radio_station", "radio_import_id", RadioRows);
        CheckImportedKind(db, "ploxa_tv_station", "tv_import_id", TVRows);
        // TV is imported after radio: it has rows only once radio is complete.
        if (db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_tv_station")) > 0) {
            EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_radio_station")), RadioRows);
        }
    };
    flow.FinalState = [](TDataManager& db) {
        QString state;
        for (const char* table : {"ploxa_radio_station", "ploxa_tv_station"})
            state += Dump(db, QStringLiteral("SELECT name, stream_url, url, image_url, description, language_id, "
                                             "country_id, category_id, stream_url2, stream_url3 "
                                             "FROM %1 ORDER BY stream_url")
                                  .arg(QLatin1String(table)));
        return state + Dump(db, QStringLiteral("SELECT name, int_value FROM ploxa_config WHERE name IN "
                                               "('radio_import_id', 'tv_import_id') ORDER BY name"));
    };
    RunKills(flow, 101);
}

// ---- Feed refresh --------------------------------------------------------------------------

constexpr int FeedChannels = 12;
constexpr int ItemsPerFeed = 50;

// Feed k<i>.xml: ItemsPerFeed articles; every fifth has an audio enclosure.
QByteArray ServedFeed(int channel)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel>"
                                 "<title>Channel %1</title><link>http://site.example/%1</link>"
                                 "<description>About channel %1</description>")
                      .arg(channel);
    for (int n = 0; n < ItemsPerFeed; ++n) {
        xml += QStringLiteral("<item><title>Article %1.%2</title><link>http://site.example/%1/%2</link>"
                              "<pubDate>Mon, 07 Dec 2026 10:%3:00 GMT</pubDate>"
                              "<description>Text of article %2 &amp; more</description>")
                   .arg(channel)
                   .arg(n)
                   .arg(n % 60, 2, 10, QLatin1Char('0'));
        if (n % 5 == 0)
            xml += QStringLiteral("<enclosure url=\"http://site.example/%1/%2.mp3\" length=\"1000\" "
                                  "type=\"audio/mpeg\"/>")
                       .arg(channel)
                       .arg(n);
        xml += QStringLiteral("</item>");
    }
    return (xml + QStringLiteral("</channel></rss>")).toUtf8();
}

TEST(CrashSafety, FeedRefreshKilledAtAnyMoment)
{
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [](httplib::Server& routes) {
        routes.Get(R"(/feed/k(\d+)\.xml)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(ServedFeed(std::stoi(request.matches[1].str())).toStdString(),
                                 "application/rss+xml");
        });
    });
    // One prepared database with the subscriptions, copied into each run's home.
    TempHome subscribed;
    {
        TDataManager db(nullptr, subscribed.Path(), English);
        for (int i = 0; i < FeedChannels; ++i) {
            TRssChannelRecord channel;
            channel.RssUrl = server.Url(QStringLiteral("/feed/k%1.xml").arg(i));
            db.AddRssChannel(channel);
        }
    }
    TFlow flow;
    flow.Prepare = [&](const TempHome& home) { CopyDatabase(subscribed.Path(), home); };
    flow.Args = [](const TempHome& home) { return QStringList{QStringLiteral("refresh"), home.Path()}; };
    flow.CheckAfterKill = [](TDataManager& db) {
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_channel")), FeedChannels);
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_article WHERE channel_id NOT IN "
                                              "(SELECT id FROM ploxa_rss_channel)")),
                  0);
        // Each refresh stores a whole feed or nothing of it.
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_channel chn WHERE (SELECT COUNT(*) "
                                              "FROM ploxa_rss_article art WHERE art.channel_id = chn.id) NOT IN "
                                              "(0, ?)"),
                               {ItemsPerFeed}),
                  0);
        // The counters the triggers keep agree with a recount.
        EXPECT_EQ(Dump(db, QStringLiteral(
                               "SELECT chn.id, chn.total_childs_count, chn.unread_childs_count, "
                               "chn.media_childs_count FROM ploxa_rss_channel chn WHERE chn.total_childs_count <> "
                               "(SELECT COUNT(*) FROM ploxa_rss_article a WHERE a.channel_id = chn.id) OR "
                               "chn.unread_childs_count <> (SELECT COUNT(*) FROM ploxa_rss_article a WHERE "
                               "a.channel_id = chn.id AND a.is_read = 0) OR chn.media_childs_count <> (SELECT "
                               "COUNT(*) FROM ploxa_rss_article a WHERE a.channel_id = chn.id AND "
                               "COALESCE(a.enclosure_url, '') <> '' AND a.enclosure_type LIKE '%audio%')")),
                  QString());
        EXPECT_EQ(Unregistered(db, "ploxa_rss_article"), 0);
    };
    flow.FinalState = [](TDataManager& db) {
        return Dump(db, QStringLiteral("SELECT rss_url, name, url, description, total_childs_count, "
                                       "unread_childs_count, media_childs_count FROM ploxa_rss_channel ORDER BY "
                                       "rss_url")) +
               Dump(db, QStringLiteral("SELECT chn.rss_url, art.name, art.url, art.description, art.pub_date, "
                                       "art.is_read, art.enclosure_url, art.enclosure_type, art.enclosure_size "
                                       "FROM ploxa_rss_article art JOIN ploxa_rss_channel chn ON chn.id = "
                                       "art.channel_id ORDER BY chn.rss_url, art.url"));
    };
    RunKills(flow, 202);
}

// ---- Library scan --------------------------------------------------------------------------

// music/ with three folders of two subfolders each, forty MP3 files in every folder.
void WriteMusicTree(const QString& root, const QString& sample)
{
    QStringList folders = {root};
    for (int i = 0; i < 3; ++i) {
        folders.append(root + QStringLiteral("/Artist %1").arg(i));
        for (int j = 0; j < 2; ++j)
            folders.append(root + QStringLiteral("/Artist %1/Album %2").arg(i).arg(j));
    }
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int n = 0; n < 40; ++n)
            ASSERT_TRUE(QFile::copy(sample, folder + QStringLiteral("/Track %1.mp3").arg(n)));
    }
}

TEST(CrashSafety, LibraryScanKilledAtAnyMoment)
{
    QTemporaryDir files;
    const QString sample = files.filePath(QStringLiteral("sample.mp3"));
    ASSERT_TRUE(WriteMp3(sample, SinePcm(0.2, 440)));
    const QString music = files.filePath(QStringLiteral("music"));
    WriteMusicTree(music, sample);
    TempHome created;
    {
        TDataManager db(nullptr, created.Path(), English);
    }
    TFlow flow;
    flow.Prepare = [&](const TempHome& home) { CopyDatabase(created.Path(), home); };
    flow.Args = [&](const TempHome& home) { return QStringList{QStringLiteral("scan"), home.Path(), music}; };
    flow.CheckAfterKill = [](TDataManager& db) {
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file WHERE folder_id NOT IN "
                                              "(SELECT id FROM ploxa_media_folder)")),
                  0);
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_folder WHERE parent_id <> 0 AND "
                                              "parent_id NOT IN (SELECT id FROM ploxa_media_folder)")),
                  0);
        // The folder tree is added in one transaction: all of it or none.
        const int folders = db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_folder"));
        EXPECT_TRUE(folders == 0 || folders == 10) << folders;
        EXPECT_EQ(db.ScalarInt(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT name) FROM ploxa_media_file")), 0);
        EXPECT_EQ(Unregistered(db, "ploxa_media_file"), 0);
        EXPECT_EQ(Unregistered(db, "ploxa_media_folder"), 0);
    };
    flow.FinalState = [](TDataManager& db) {
        return Dump(db, QStringLiteral("SELECT fol.folder, IFNULL(par.folder, '') FROM ploxa_media_folder fol "
                                       "LEFT JOIN ploxa_media_folder par ON par.id = fol.parent_id ORDER BY "
                                       "fol.folder")) +
               Dump(db, QStringLiteral("SELECT fol.folder, fil.name, fil.title, fil.artist_name, fil.album_name, "
                                       "fil.year_name, fil.comment, fil.genre_id, fil.track, fil.duration FROM "
                                       "ploxa_media_file fil JOIN ploxa_media_folder fol ON fol.id = "
                                       "fil.folder_id ORDER BY fil.name"));
    };
    RunKills(flow, 303);
}

} // namespace
