// ploxa-inspect subscribe and refresh: their JSON, and a refresh killed with SIGKILL halfway,
// after which the database is sound, every channel holds all or none of its articles, and the
// next refresh completes.
#include "refreshfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

namespace {
QString InspectProgram()
{
    return qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect");
}

struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Arguments are passed verbatim, so the caller supplies the subcommand.
TRun Inspect(const QStringList& args)
{
    QProcess process;
    process.start(InspectProgram(), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// refresh prints one JSON object per line. Blank lines are skipped, and a line that fails to parse
// becomes an empty object.
QList<QJsonObject> JsonLines(const QByteArray& out)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    return lines;
}
} // namespace

// Runs the tool as a separate process against the fixture's home folder, then checks the result
// through fresh connections.
class InspectRefreshTest : public RefreshTest
{
protected:
    // The test's own connection is closed while the tool works on the file.
    void CloseDatabase()
    {
        RefreshManager.reset();
        FetchManager.reset();
        Refresh.reset();
        Registry.reset();
        Db.reset();
    }
    // Opens a new TDataManager on the home folder for every query, so it sees what the tool
    // committed and works after CloseDatabase.
    int Scalar(const QString& sql)
    {
        TDataManager db(nullptr, Home.Path(), 1033);
        return db.ScalarInt(sql);
    }
};

// subscribe on a page follows its alternate link to news.xml and stores that address with the
// feed's title as the name. A page without such a link must exit nonzero with an error and no
// channels.
TEST_F(InspectRefreshTest, SubscribeToAPageThenRefresh)
{
    Publish("news.xml", {RssFeed(QStringLiteral("News"), Items3()), "text/xml", "\"n1\""});
    Publish("blog.html", {"<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                          "href=\"news.xml\"></head></html>",
                          "text/html"});
    Publish("plain.html", {"<html><body>nothing</body></html>", "text/html"});
    CloseDatabase();

    const TRun subscribed = Inspect({QStringLiteral("subscribe"), Home.Path(), FeedUrl("blog.html")});
    ASSERT_EQ(subscribed.ExitCode, 0) << subscribed.Err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(subscribed.Out).object();
    const QJsonArray channels = json[QStringLiteral("channels")].toArray();
    ASSERT_EQ(channels.size(), 1) << subscribed.Out.toStdString();
    EXPECT_EQ(channels[0][QStringLiteral("address")].toString(), FeedUrl("news.xml"));
    EXPECT_EQ(channels[0][QStringLiteral("name")].toString(), QStringLiteral("News"));
    EXPECT_TRUE(json[QStringLiteral("error")].isNull());

    const TRun nothing = Inspect({QStringLiteral("subscribe"), Home.Path(), FeedUrl("plain.html")});
    EXPECT_NE(nothing.ExitCode, 0);
    const QJsonObject failed = QJsonDocument::fromJson(nothing.Out).object();
    EXPECT_TRUE(failed[QStringLiteral("channels")].toArray().isEmpty());
    EXPECT_FALSE(failed[QStringLiteral("error")].toString().isEmpty());
    // Still one channel row, so the failed subscribe left nothing behind.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_channel")), 1);

    // A fourth item and a new ETag make the next refresh report "updated" with exactly one new
    // article.
    Publish(
        "news.xml",
        {RssFeed(QStringLiteral("News"),
                 Items3() + QList<TTestItem>{{QStringLiteral("d"), QStringLiteral("http://site.example/d")}}),
         "text/xml", "\"n2\""});
    const TRun refreshed = Inspect({QStringLiteral("refresh"), Home.Path()});
    ASSERT_EQ(refreshed.ExitCode, 0) << refreshed.Err.toStdString();
    QList<QJsonObject> lines = JsonLines(refreshed.Out);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][QStringLiteral("outcome")].toString(), QStringLiteral("updated"));
    EXPECT_EQ(lines[0][QStringLiteral("new")].toInt(), 1);

    // A second refresh of just that channel, against an unchanged document and ETag, must report
    // "not modified" with no new articles.
    const int id = lines[0][QStringLiteral("id")].toInt();
    lines = JsonLines(
        Inspect({QStringLiteral("refresh"), Home.Path(), QStringLiteral("--channel"), QString::number(id)})
            .Out);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][QStringLiteral("outcome")].toString(), QStringLiteral("not modified"));
    EXPECT_EQ(lines[0][QStringLiteral("new")].toInt(), 0);
}

// There are 40 channels of 50 items each. The tool is killed once a third of the feeds have been
// requested, so the run stops partway through.
TEST_F(InspectRefreshTest, KilledRefreshLeavesASoundDatabase)
{
    constexpr int Channels = 40;
    for (int i = 0; i < Channels; ++i) {
        QList<TTestItem> items;
        for (int n = 0; n < 50; ++n)
            items.append(TTestItem{QStringLiteral("Item %1").arg(n),
                                   QStringLiteral("http://k.example/%1/%2").arg(i).arg(n)});
        const QString name = QStringLiteral("k%1.xml").arg(i);
        Publish(name, {RssFeed(name, items), "text/xml", "\"k\""});
        AddChannel(FeedUrl(name));
    }
    CloseDatabase();

    QProcess process;
    process.start(InspectProgram(), {QStringLiteral("refresh"), Home.Path()});
    ASSERT_TRUE(process.waitForStarted());
    // 40 / 3 is 13 in integer division. The predicate is polled for up to 60 s.
    ASSERT_TRUE(WaitFor([&] { return Server.RequestsTo("/feed/k").size() >= Channels / 3; }, 60000));
    process.kill(); // SIGKILL
    process.waitForFinished();

    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'")),
        0);
    // All or nothing per channel, and the counters agree with the rows.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_channel chn WHERE total_childs_count NOT IN "
                              "(0, 50) OR total_childs_count <> (SELECT COUNT(*) FROM ploxa_rss_article art "
                              "WHERE art.channel_id = chn.id)")),
        0);

    const TRun again = Inspect({QStringLiteral("refresh"), Home.Path()});
    ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    const QList<QJsonObject> lines = JsonLines(again.Out);
    // One line per channel shows that the interrupted channels were refreshed too.
    EXPECT_EQ(lines.size(), Channels);
    for (const QJsonObject& line : lines)
        EXPECT_NE(line[QStringLiteral("outcome")].toString(), QStringLiteral("error"));
    // Every channel complete: 40 × 50 = 2000 articles, with no duplicates left from the killed
    // run.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_article")), Channels * 50);
}
