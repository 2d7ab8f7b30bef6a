// OPML in and out: files other readers write (folders, "url" instead of "xmlUrl", duplicates,
// addresses that are no web feeds, entity bombs, broken XML), one transaction per import, and
// our export read back.
#include "feeds/subscriptions/opmlfile.h"
#include "feeds/subscriptions/opmlimport.h"
#include "storage/datamanager.h"
#include "support/temphome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Writes the bytes into a file with this name inside the temporary home and returns its path. The
// QFile closes when it leaves scope, so the data is on disk before a reader opens the path.
QString WriteFile(const TempHome& home, const QString& name, const QByteArray& bytes)
{
    const QString path = home.File(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// An export in another reader's style: a feed inside a folder, one two folders deep given by "url"
// with an escaped ampersand, an upper-case repeat of the first address, non-web schemes, a
// relative path, an empty address and an empty folder.
const QByteArray OtherReader = R"OPML(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Feeds</title></head><body>
  <outline text="Tech" title="Tech">
    <outline text="A" type="rss" xmlUrl="https://a.example/feed" htmlUrl="https://a.example/"/>
    <outline text="Nested"><outline text="B" type="rss" url="http://b.example/rss?x=1&amp;y=2"/></outline>
  </outline>
  <outline text="A again" xmlUrl="HTTPS://A.EXAMPLE/FEED"/>
  <outline text="Local" xmlUrl="file:///etc/passwd"/>
  <outline text="Script" xmlUrl="javascript:alert(1)"/>
  <outline text="Data" xmlUrl="data:text/xml,&lt;rss/&gt;"/>
  <outline text="Relative" xmlUrl="/feed.xml"/>
  <outline text="Recent" xmlUrl=""/>
  <outline text="Empty folder"></outline>
</body></opml>)OPML";

} // namespace

// Found, Added and Refused are pinned at 2, 2 and 4 for this file, so the upper-case repeat never
// becomes a third channel and the nested "url" outline is still taken.
TEST(OpmlTest, ImportTakesEveryWebFeedOnceAndCountsTheRest)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    const QString file = WriteFile(home, "other.opml", OtherReader);

    const TOpmlImportResult first = ImportOpmlFile(db, file);
    EXPECT_TRUE(first.Error.isEmpty()) << first.Error.toStdString();
    EXPECT_EQ(first.Found, 2);
    EXPECT_EQ(first.Added, 2);
    EXPECT_EQ(first.Refused, 4);
    // The b address is stored with &amp; decoded to a plain &.
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel WHERE rss_url IN (?, ?)",
                           {"https://a.example/feed", "http://b.example/rss?x=1&y=2"}),
              2);
    EXPECT_EQ(OpmlImportSummary(first), "Imported 2 RSS channels");

    // Importing the same file again adds none and counts both feeds as Already, which switches the
    // summary to its all-exist wording.
    const TOpmlImportResult second = ImportOpmlFile(db, file);
    EXPECT_EQ(second.Added, 0);
    EXPECT_EQ(second.Already, 2);
    EXPECT_EQ(OpmlImportSummary(second), "All RSS channels already exists");
}

// Each bad file must leave the channel table exactly as it was, compared against the count taken
// before the loop.
TEST(OpmlTest, BrokenOrHostileFilesAddNothingAndSayWhy)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    const int before = db.ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel");
    const QByteArray bomb = R"(<?xml version="1.0"?>
<!DOCTYPE opml [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY ext SYSTEM "file:///etc/hostname">]>
<opml><body><outline xmlUrl="&c;"/><outline xmlUrl="&ext;"/></body></opml>)";
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        // True means an error text is required. The bomb may go either way, but like every case it
        // must add no channel.
        bool Error; // a bomb may be refused whole or read without its entities
    } cases[] = {
        {"truncated.opml", OtherReader.left(OtherReader.size() / 2), true},
        {"page.opml", "<html><body><a href='http://x/rss'>x</a></body></html>", true},
        {"empty.opml", "", true},
        {"bomb.opml", bomb, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const TOpmlImportResult result = ImportOpmlFile(db, WriteFile(home, test.Name, test.Bytes));
        if (test.Error) {
            EXPECT_FALSE(result.Error.isEmpty());
        }
        EXPECT_EQ(result.Added, 0);
    }
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel"), before);
    // A path that was never written must also give an error text rather than an empty result.
    EXPECT_FALSE(ImportOpmlFile(db, home.File("missing.opml")).Error.isEmpty());
}

// One file with 100000 outlines: both the reported Added count and the rows found in the table
// must reach the full number.
TEST(OpmlTest, ManyOutlinesImportInOneGo)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    QByteArray bytes = "<opml version=\"1.0\"><body>";
    for (int i = 0; i < 100000; ++i)
        bytes += "<outline text=\"f\" xmlUrl=\"http://f.example/" + QByteArray::number(i) + "\"/>";
    bytes += "</body></opml>";
    const TOpmlImportResult result = ImportOpmlFile(db, WriteFile(home, "many.opml", bytes));
    EXPECT_EQ(result.Added, 100000);
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel WHERE rss_url LIKE 'http://f.example/%'"),
              100000);
}

TEST(OpmlTest, ExportIsReadBackByTheImportAndEscapesItsTexts)
{
    TempHome home;
    // Three channels: one with no address, one whose title and address need XML escaping, and one
    // with a non-ASCII title and host.
    const QList<TOpmlChannel> channels{
        {"Recent", "", ""},
        {"News & \"Views\" <daily>", "http://n.example/rss?a=1&b=2", "http://n.example/"},
        {"Новости", "https://новости.example/feed", ""},
    };
    // A creation time that has milliseconds, in UTC.
    const QDateTime created(QDate(2026, 12, 12), QTime(10, 20, 30, 45), Qt::UTC);
    QString error;
    const QString file = home.File("ploxa.opml");
    ASSERT_TRUE(WriteOpmlFile(file, channels, created, error)) << error.toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    // A time of day is written in ISO form with milliseconds and a trailing Z.
    EXPECT_TRUE(text.contains("<dateCreated>2026-12-12T10:20:30.045Z</dateCreated>"));
    // An ampersand, quotes and angle brackets in a title come out as entities inside the
    // attribute.
    EXPECT_TRUE(text.contains("text=\"News &amp; &quot;Views&quot; &lt;daily&gt;\""));
    EXPECT_TRUE(text.contains("type=\"rss\""));
    EXPECT_TRUE(text.contains("htmlUrl=\"http://n.example/\""));

    // Reads the file back with the import's own reader. Only channels with an address return, in
    // export order, with the escaped ampersand decoded again.
    const TOpmlFeeds back = ReadOpmlFeeds(file);
    EXPECT_EQ(back.Addresses, QStringList({"http://n.example/rss?a=1&b=2", "https://новости.example/feed"}))
        << "the Recent entry has no address and is skipped";
    // With an empty list and a midnight time, BuildOpml writes the date alone, with no time part.
    EXPECT_TRUE(BuildOpml({}, QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC))
                    .contains("<dateCreated>2026-01-02</dateCreated>"));
}

// The maintainers' commands run the same import and export: counts as JSON, then the file.
TEST(OpmlTest, InspectCommandsImportAndExport)
{
    TempHome home;
    // The tool is looked up in the directory named by PLOXA_PROGRAM_DIR; if the variable is unset,
    // the path is just "/ploxa-inspect".
    const QString program = qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect");
    // Runs the tool, waits up to 120 seconds, stores its standard output in out and returns its
    // exit code. A timeout is recorded as a failure, but the lambda still returns.
    const auto run = [&](const QStringList& args, QByteArray& out) {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        out = process.readAllStandardOutput();
        return process.exitCode();
    };
    const QString file = WriteFile(home, "other.opml", OtherReader);
    QByteArray out;
    ASSERT_EQ(run({"opml-import", home.Path(), file}, out), 0) << out.toStdString();
    // opml-import prints its counts as one JSON object; for the other reader's file they must
    // match the library import.
    const QJsonObject counts = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(counts["found"].toInt(), 2);
    EXPECT_EQ(counts["added"].toInt(), 2);
    EXPECT_EQ(counts["already"].toInt(), 0);
    EXPECT_EQ(counts["refused"].toInt(), 4);

    const QString exported = home.File("out.opml");
    // opml-export writes the file and prints how many channels it wrote, which must equal the
    // number of addresses read back.
    ASSERT_EQ(run({"opml-export", home.Path(), exported}, out), 0);
    const TOpmlFeeds back = ReadOpmlFeeds(exported);
    EXPECT_TRUE(back.Addresses.contains("https://a.example/feed"));
    EXPECT_TRUE(back.Addresses.contains("http://b.example/rss?x=1&y=2"));
    EXPECT_EQ(out.trimmed().toInt(), back.Addresses.size());
}
