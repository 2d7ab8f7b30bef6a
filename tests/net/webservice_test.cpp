// The service client against the loopback reference service: the exact requests, login,
// the subscription synchronisation, the reports and the setting that stops them, and what
// a broken service leads to.
#include "net/downloadmanager.h"
#include "net/servicereports.h"
#include "net/webservice.h"
#include "support/servicereferenceserver.h"
#include "support/temphome.h"
#include "support/waitfor.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <httplib.h>

#include <gtest/gtest.h>

namespace {

// The password "secret": its MD5 in upper case, and that digest as the service's form
// encoding sends it (every digit escaped).
const QString SecretDigest = QStringLiteral("5EF50BDFAEBA5BE9DABDC9804099A663");

// Escapes each ASCII digit as "%3" followed by that digit, which is the digit's hex code, and
// keeps letters as they are; so "5EB" becomes "%35EB". The expected requests below use this form
// for the digest.
QString Escaped(const QString& digest)
{
    QString out;
    for (const QChar c : digest)
        out += c.isDigit() ? QStringLiteral("%3") + c : QString(c);
    return out;
}

} // namespace

TEST(ServiceRequestsTest, RequestsCarryThePathsKeysAndDigestExactly)
{
    const QString base = QStringLiteral("https://svc");
    const QString secret = Escaped(SecretDigest);
    // Every command except the listener report goes to this one script, with the command name as
    // the first query key.
    const QString service = base + QStringLiteral("/cms/modules/ploxa/service.php");
    // The same login and password as in the cases below; the last field is the one the reports
    // test switches off, and here it is on.
    TServiceIdentity identity{QStringLiteral("{GUID-1}"), QStringLiteral("ann"), QStringLiteral("secret"),
                              true};

    TListenedItem station;
    station.Kind = TListenedItem::EKind::Station;
    station.Caption = QStringLiteral("Radio 1");
    station.WebPage = QStringLiteral("http://r1.example/");
    station.StreamTitle = QStringLiteral("Кино - Звезда");
    TListenedItem song;
    song.Kind = TListenedItem::EKind::Song;
    song.Title = QStringLiteral("Song");
    song.Album = QStringLiteral("Best");
    song.Year = QStringLiteral("1999");
    song.Artist = QStringLiteral("Band");
    // A song without a title: the cases expect no request at all for it, as for a default item.
    TListenedItem untitled = song;
    untitled.Title.clear();

    // Each case pairs a built request with its exact expected text. Spaces go out as '+', reserved
    // characters and digits as lower-case %xx escapes, and letters and hyphens as they are. The
    // plain password "secret" always goes out as its escaped digest, never as itself, and an empty
    // new password leaves out the new_password key.
    const struct
    {
        QString Actual;
        QString Expected;
    } cases[] = {
        {LoginRequest(base, "ann", "secret", ""), service + "?command=login&login=ann&password=" + secret},
        {LoginRequest(base, "ann b", "secret", "secret"),
         service + "?command=login&login=ann+b&password=" + secret + "&new_password=" + secret},
        {UploadRssRequest(base, "ann", "secret", "News & more", "http://x/rss?a=1"),
         service + "?command=upload_rss&login=ann&password=" + secret +
             "&rss_url=http%3a%2f%2fx%2frss%3fa%3d%31&rss_name=News+%26+more"},
        {DownloadRssRequest(base, "ann", "secret", 12),
         service + "?command=download_rss&login=ann&password=" + secret + "&last_index=12"},
        {TrackUsageRequest(base, identity, "change_work_mode", "3"),
         service + "?command=track_usage&login=ann&password=" + secret +
             "&installation_code=%7bGUID-%31%7d&name=change_work_mode&value=%33"},
        {ListenerRequest(base, "G", station),
         base + "/cms/modules/ploxa/"
                "register_listener.php?station=Radio+%31&station_url=http%3a%2f%2fr%31.example%2f"
                "&listener=G&song=%d0%9a%d0%b8%d0%bd%d0%be+-+%d0%97%d0%b2%d0%b5%d0%b7%d0%b4%d0%b0"},
        {ListenerRequest(base, "G", song),
         base + "/cms/modules/ploxa/register_listener.php?song=Song"
                "&album_name=Best&listener=G&album_year=%31%39%39%39&singer_name=Band"},
        {ListenerRequest(base, "G", untitled), QString()},
        {ListenerRequest(base, "G", TListenedItem{}), QString()},
        {VersionFileUrl(base), base + "/downloads/version"},
    };
    // Converted to std::string so that a mismatch prints both requests as readable text.
    for (const auto& test : cases)
        EXPECT_EQ(test.Actual.toStdString(), test.Expected.toStdString());
}

TEST(ServiceRequestsTest, VersionsCompareFromTheBuildNumberUp)
{
    const struct
    {
        const char* Local;
        const char* Remote;
        bool Newer;
    } cases[] = {
        {"1.0.0.316", "1.0.0.317", true},
        {"1.0.0.316", "1.1.0.300", false},
        {"1.0.0.316", "1.0.0.316", false},
        {"1.0.1.316", "1.0.2.316", true},
        {"1.0", "1.0.0.1", true},
        {"1.0.0.1", "1.0", false},
        {"0.1.0", "0.1.0.0", false},
        {"1.0.0.5", "garbage", false},
        {"1.0.0.5", "", false},
        {"2.0.0.5", "1.x.y.6", true},
    };
    // The streamed pair names the failing case in the report.
    for (const auto& test : cases)
        EXPECT_EQ(IsNewerVersion(test.Local, test.Remote), test.Newer) << test.Local << " vs " << test.Remote;
}

TEST(ServiceRequestsTest, DownloadAnswersAndNumbersParseAsTheServiceWritesThem)
{
    // The answer is three lines: next index, feed address and feed name. Here they are split on
    // CRLF, and in a later case on a bare newline.
    const TDownloadRssAnswer feed = ParseDownloadRssAnswer("4\r\nhttp://x/rss\r\nНовости\r\n");
    EXPECT_EQ(feed.NextIndex, 4);
    EXPECT_EQ(feed.Address, "http://x/rss");
    EXPECT_EQ(feed.Name, "Новости");
    // No body, "-1" alone, or "-1" padded with whitespace all mean there is no further feed: index
    // -1 and no address.
    for (const QByteArray& end : {QByteArray(), QByteArray("-1"), QByteArray(" -1\n")}) {
        const TDownloadRssAnswer none = ParseDownloadRssAnswer(end);
        EXPECT_EQ(none.NextIndex, -1);
        EXPECT_TRUE(none.Address.isEmpty());
    }
    // A first line that is not a number makes the whole answer read as the end, index -1, even
    // when an address follows.
    EXPECT_EQ(ParseDownloadRssAnswer("x\nhttp://y\nY").NextIndex, -1);
    // Surrounding whitespace is ignored; any body that is not a number, such as an HTML page,
    // gives -1.
    EXPECT_EQ(ServiceInteger(" 17\n"), 17);
    EXPECT_EQ(ServiceInteger("<html>"), -1);
}

TEST(WebServiceTest, LoginRegistersChecksAndChangesThePassword)
{
    // Each test gets its own loopback reference service, so accounts start empty.
    TServiceReferenceServer server;
    TWebService service(server.BaseUrl());
    // Login answers above zero on success and zero or below on refusal; an unknown login is
    // registered with the given password.
    EXPECT_GT(service.Login("ann", "secret"), 0) << "a new login registers";
    // The service stores the upper-case MD5 digest of the password, not the password itself.
    EXPECT_EQ(server.Digest("ann"), SecretDigest);
    EXPECT_LE(service.Login("ann", "wrong"), 0);
    // The third argument is the new password. The call succeeds against the old password, and
    // afterwards only the new one is accepted.
    EXPECT_GT(service.Login("ann", "secret", "better"), 0);
    EXPECT_LE(service.Login("ann", "secret"), 0);
    EXPECT_GT(service.Login("ann", "better"), 0);
}

TEST(WebServiceTest, SynchronisationUploadsTheLocalListAndOffersOnlyNewFeeds)
{
    TServiceReferenceServer server;
    // The account already holds three feeds on the service; the local list shares only the first
    // of them.
    server.AddAccount("ann", SecretDigest,
                      {{"http://a/rss", "A"}, {"http://b/rss", "Бэ"}, {"http://c/rss", "C"}});
    TWebService service(server.BaseUrl());
    const QList<TAccountFeed> local{{"http://a/rss", "A"}, {"http://local/rss", "Local"}};
    // Returns the account's feeds that the local list lacks, in the service's order, and uploads
    // the local feeds that the account lacks.
    const QList<TAccountFeed> offered = SynchronizeSubscriptions(service, "ann", "secret", local);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].Address, "http://b/rss");
    EXPECT_EQ(offered[0].Name, "Бэ");
    EXPECT_EQ(offered[1].Address, "http://c/rss");
    // Three original feeds plus the uploaded local one; the feed both sides already had is not
    // uploaded again.
    EXPECT_EQ(server.Feeds("ann").size(), 4) << "the local feed was uploaded once";
    EXPECT_EQ(server.Feeds("ann").last().first, "http://local/rss");

    // Cancelled before it starts: nothing is asked and nothing offered.
    const int before = server.Server().Requests().size();
    // The last argument is a cancel check. Answering true at once leaves the result empty and the
    // server's request count unchanged.
    EXPECT_TRUE(SynchronizeSubscriptions(service, "ann", "secret", local, [] { return true; }).isEmpty());
    EXPECT_EQ(server.Server().Requests().size(), before);
}

TEST(WebServiceTest, ABrokenServiceIsAFailedCallNeverAHang)
{
    TServiceReferenceServer server;
    server.AddAccount("ann", SecretDigest, {{"http://a/rss", "A"}});
    // Each fault makes the reference service answer badly in its own way; a fresh client per fault
    // carries no state over from the previous round.
    for (const auto fault :
         {TServiceReferenceServer::EFault::ServerError, TServiceReferenceServer::EFault::Garbage,
          TServiceReferenceServer::EFault::Html, TServiceReferenceServer::EFault::Huge}) {
        server.SetFault(fault);
        TWebService service(server.BaseUrl());
        // Every kind of bad answer, including an oversized one, comes back as the failure value -1
        // rather than as a parsed result.
        EXPECT_EQ(service.Login("ann", "secret"), -1) << int(fault);
        const TDownloadRssAnswer answer = service.DownloadRss("ann", "secret", 0);
        EXPECT_EQ(answer.NextIndex, -1) << int(fault);
        EXPECT_TRUE(answer.Address.isEmpty());
        // With no readable download answer, synchronisation offers nothing.
        EXPECT_TRUE(SynchronizeSubscriptions(service, "ann", "secret", {}).isEmpty());
    }
    // A port no one listens on: the connection is refused, and Login still returns -1 instead of
    // hanging.
    TWebService dead(QStringLiteral("http://127.0.0.1:%1").arg(TTestHttpServer::UnusedPort()));
    EXPECT_EQ(dead.Login("ann", "secret"), -1);
}

TEST(WebServiceTest, AServiceRepeatingItsIndexEndsTheDownloadLoop)
{
    // A service that answers every request with the same index 0 and the same feed, whatever was
    // asked.
    TTestHttpServer loop(TTestHttpServer::EScheme::Http, [](httplib::Server& server) {
        server.Get("/cms/modules/ploxa/service.php",
                   [](const httplib::Request&, httplib::Response& response) {
                       response.set_content("0\nhttp://same/rss\nSame\n", "text/plain");
                   });
    });
    TWebService service(loop.BaseUrl());
    // The download loop must stop once the index does not move on, instead of asking forever. The
    // feed is offered once, and only one download request is made.
    const QList<TAccountFeed> offered = SynchronizeSubscriptions(service, "ann", "secret", {});
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(loop.RequestsTo("/cms/modules/ploxa/service.php?command=download_rss").size(), 1);
}

TEST(WebServiceTest, FailedRequestsLogNoCredentials)
{
    // Static because the handler lambda must have no captures to convert to a QtMessageHandler
    // function pointer.
    static QStringList logged;
    logged.clear();
    // Turns on every ploxa.* logging category so the failure messages reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("ploxa.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    TWebService dead(QStringLiteral("http://127.0.0.1:%1").arg(TTestHttpServer::UnusedPort()));
    dead.Login("ann", "secret");
    dead.DownloadRss("ann", "secret", 0);
    // The previous handler and filter rules are restored before the checks, so the test leaves
    // logging as it found it.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(logged.isEmpty()) << "the failure is logged";
    // No logged line may carry the word "password" or the escaped digest that the request query
    // holds.
    for (const QString& line : logged) {
        EXPECT_FALSE(line.contains("password")) << line.toStdString();
        EXPECT_FALSE(line.contains(Escaped(SecretDigest))) << line.toStdString();
    }
}

TEST(ServiceReportsTest, ReportsGoOutOnlyWhileTheUserAllowsThem)
{
    // TempHome gives the download manager a folder of its own.
    TempHome home;
    TServiceReferenceServer server;
    TDownloadManager manager(home.Path());
    // Resumed, since the reports are expected to reach the service through this manager.
    manager.Resume();
    TServiceReports reports(manager, server.BaseUrl());
    TListenedItem station;
    station.Kind = TListenedItem::EKind::Station;
    station.Caption = QStringLiteral("Radio 1");

    // With the identity's last field off, these two reports must be dropped, not queued for later.
    reports.SetIdentity({QStringLiteral("id-1"), QStringLiteral("ann"), QStringLiteral("secret"), false});
    reports.TrackUsage("change_work_mode", "2");
    reports.RegisterListener(station);

    reports.SetIdentity({QStringLiteral("id-1"), QStringLiteral("ann"), QStringLiteral("secret"), true});
    reports.TrackUsage("search_book", "Толстой");
    reports.RegisterListener(station);
    // Waits for the two reports sent while the setting is on, then 300 ms more so that any late
    // request from the off period would still show up.
    ASSERT_TRUE(WaitFor([&] { return server.Server().Requests().size() >= 2; }, 10000));
    WaitFor([] { return false; }, 300);
    const auto usage = server.Server().RequestsTo("/cms/modules/ploxa/service.php?command=track_usage");
    ASSERT_EQ(usage.size(), 1) << "nothing was sent while the setting was off";
    // The value is sent as escaped UTF-8; only its start is checked.
    EXPECT_TRUE(usage[0].Target.contains("&name=search_book&value=%d0%a2%d0%be"));
    const auto listeners = server.Server().RequestsTo("/cms/modules/ploxa/register_listener.php");
    ASSERT_EQ(listeners.size(), 1);
    // The station has no web page, so station_url is empty. The listener key is the installation
    // code "id-1" with its digit escaped, and a station without a stream title sends an empty
    // song.
    EXPECT_TRUE(listeners[0].Target.contains("station=Radio+%31&station_url=&listener=id-%31&song="))
        << listeners[0].Target.toStdString();
}
