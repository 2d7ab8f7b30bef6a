// ploxa-inspect feed: the JSON of a fixture feed and the exit status of a broken one.
#include "feedtesthelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Exit code and both output streams of one tool run; ExitCode stays -1 if nothing reports
// otherwise.
struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Prepends the "feed" subcommand. A run that exceeds 120 s records a non-fatal failure, but
// whatever output was gathered is still returned.
TRun Inspect(const QStringList& args)
{
    QProcess process;
    process.setProgram(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"));
    process.setArguments(QStringList{QStringLiteral("feed")} + args);
    process.start();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString Fixture(const char* name)
{
    return qEnvironmentVariable("PLOXA_TEST_DATA") + QStringLiteral("/feeds/") + QString::fromLatin1(name);
}
} // namespace

// The podcast fixture must come out as iTunes with one item. The item's pubDate is normalised to
// UTC, and its description length and enclosure fields must appear in the JSON.
TEST(InspectFeed, PrintsChannelAndItemsAsJson)
{
    const TRun run = Inspect({Fixture("podcast.xml")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(json[QStringLiteral("format")].toString(), QStringLiteral("iTunes"));
    EXPECT_EQ(json[QStringLiteral("channel")][QStringLiteral("title")].toString(),
              QStringLiteral("Example Podcast"));
    const QJsonArray items = json[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject item = items[0].toObject();
    EXPECT_EQ(item[QStringLiteral("guid")].toString(), QStringLiteral("http://pod.example.org/1.mp3"));
    // Tue, 10 Jun 2003 04:00:00 +0300 is 01:00 UTC whatever the local zone.
    EXPECT_EQ(item[QStringLiteral("pubDate")].toString(), QStringLiteral("2003-06-10T01:00:00Z"));
    EXPECT_EQ(item[QStringLiteral("descriptionLength")].toInt(), 10);
    EXPECT_EQ(item[QStringLiteral("enclosure")][QStringLiteral("length")].toInt(), 9876543);
    EXPECT_EQ(item[QStringLiteral("enclosure")][QStringLiteral("type")].toString(),
              QStringLiteral("audio/mpeg"));
}

// A file that is not a feed exits with 1, prints the parser message on stderr and nothing on
// stdout. A path that does not exist also exits with 1.
TEST(InspectFeed, ReportsParseErrorsWithNonZeroExit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>not a feed</body></html>");
    file.close();
    const TRun run = Inspect({path});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("unkown format: html")) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_EQ(Inspect({folder.filePath(QStringLiteral("missing.xml"))}).ExitCode, 1);
}
