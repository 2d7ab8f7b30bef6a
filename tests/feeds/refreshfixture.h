/*
 * Sets up a test base in which each test owns a database, an item registry, two download managers
 * and a TFeedRefresh, plus an HTTP server whose handlers read documents from a map guarded by a
 * mutex. A test calls Publish to choose what a name serves, AddChannel to store and load a
 * channel, and RefreshAndWait to run one refresh. It then reads Results, Notices, NewLoads and
 * Added, which the refresh callbacks fill. Server helpers report how many requests a feed got and
 * the headers of the last one. StoredState turns a channel's row and articles into one string for
 * before-and-after comparisons.
 */
#pragma once
// The feed refresh as the window wires it, on real parts: a temporary home with ploxa.db, the
// item registry, the feed-refresh and feed-fetch download managers (completions on their
// workers) and TFeedRefresh, against a loopback server whose feeds a test can change between
// refreshes. Served feeds answer conditional requests with 304 like real servers.
#include "feeds/refresh/feedrefresh.h"
#include "items/ploxaobjects.h"
#include "items/ploxarsschannel.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QDir>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

// One served document.
struct TServedFeed
{
    // The defaults are a plain 200 RSS answer with no validators. Giving ETag or LastModified
    // turns on the 304 answer in Serve.
    TServedFeed(QByteArray body = {}, QByteArray contentType = "application/rss+xml", QByteArray etag = {},
                QByteArray lastModified = {}, int status = 200)
        : Body(std::move(body)), ContentType(std::move(contentType)), ETag(std::move(etag)),
          LastModified(std::move(lastModified)), Status(status)
    {
    }
    QByteArray Body;
    QByteArray ContentType;
    QByteArray ETag;
    QByteArray LastModified;
    // The status sent with a full answer. Only 200 can ever become 304; any other status is always
    // sent with the body.
    int Status;
};

// One item of a generated feed. An empty Link, Guid or Enclosure is left out of the XML.
struct TTestItem
{
    TTestItem(QString title, QString link = {}, QString guid = {}, QString enclosure = {},
              QString description = QStringLiteral("text"))
        : Title(std::move(title)), Link(std::move(link)), Guid(std::move(guid)),
          Enclosure(std::move(enclosure)), Description(std::move(description))
    {
    }
    QString Title;
    QString Link;
    QString Guid;
    QString Enclosure; // url; type audio/mpeg
    QString Description;
};

// An RSS 2.0 document.
inline QByteArray RssFeed(const QString& title, const QList<TTestItem>& items)
{
    // Every inserted text is HTML-escaped, so titles containing & or < keep the document
    // well-formed. The channel link is fixed, and the description is "About " followed by the
    // title.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel>"
                                 "<title>%1</title><link>http://site.example/</link><description>About %1"
                                 "</description>")
                      .arg(title.toHtmlEscaped());
    for (const TTestItem& item : items) {
        xml += QStringLiteral("<item><title>%1</title>").arg(item.Title.toHtmlEscaped());
        if (!item.Link.isEmpty())
            xml += QStringLiteral("<link>%1</link>").arg(item.Link.toHtmlEscaped());
        // isPermaLink="false" marks the guid as an opaque id, not an address.
        if (!item.Guid.isEmpty())
            xml += QStringLiteral("<guid isPermaLink=\"false\">%1</guid>").arg(item.Guid.toHtmlEscaped());
        if (!item.Enclosure.isEmpty())
            xml += QStringLiteral("<enclosure url=\"%1\" length=\"1000\" type=\"audio/mpeg\"/>")
                       .arg(item.Enclosure.toHtmlEscaped());
        // The description is always written; its default is "text".
        xml += QStringLiteral("<description>%1</description></item>").arg(item.Description.toHtmlEscaped());
    }
    // Encoded as UTF-8 to match the encoding named in the declaration.
    return (xml + QStringLiteral("</channel></rss>")).toUtf8();
}

// Three plain articles "a", "b", "c".
inline QList<TTestItem> Items3()
{
    // Three items with distinct links and no guid.
    return {{QStringLiteral("a"), QStringLiteral("http://site.example/a")},
            {QStringLiteral("b"), QStringLiteral("http://site.example/b")},
            {QStringLiteral("c"), QStringLiteral("http://site.example/c")}};
}

class RefreshTest : public ::testing::Test
{
protected:
    // The server answers /feed/<name> and the site root from the Feeds map through Serve. The root
    // is looked up under the key "<root>", so a test publishes that name to serve a site page.
    RefreshTest()
        : Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
              server.Get(R"(/feed/(.*))",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             Serve(request.matches[1].str(), request, response);
                         });
              // The site root, for site icons.
              server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
                  Serve("<root>", request, response);
              });
          })
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.Path(), 1033);
        Db->LoadLookups();
        // Stops SQLite from waiting for disk syncs. This only speeds the tests up, because
        // durability after a crash does not matter in a temporary home.
        Db->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Registry = std::make_unique<TPloxaObjects>(*Db);
        // The three folders must exist before the registry and the managers use them.
        for (const QString& folder : {TempFolder(), MediaFolder(), CacheFolder()})
            QDir().mkpath(folder);
        Registry->SetMediaFolder(MediaFolder());
        Registry->SetCacheFolder(CacheFolder());
        // Refresh downloads run one at a time and fetches three at a time. Passing false keeps
        // completions on the worker threads.
        RefreshManager = MakeManager(1, false);
        FetchManager = MakeManager(3, false);
        Refresh = std::make_unique<TFeedRefresh>(*Db, *Registry, *RefreshManager, *FetchManager);
        // Each callback only records what it was given, so tests can assert on it after WaitIdle.
        Refresh->Refreshed = [this](const TFeedRefreshResult& result) { Results.append(result); };
        Refresh->PostNotification = [this](const QString& title, const QString& text, TPloxaCustomItem*) {
            Notices.append(title + QStringLiteral(" | ") + text);
        };
        Refresh->LoadNewArticles = [this](TPloxaRSSChannel* channel) { NewLoads.append(channel->Id); };
        Refresh->ChannelAdded = [this](TPloxaRSSChannel* channel) { Added.append(channel->Id); };
        // Resumed only after every callback is in place.
        RefreshManager->Resume();
        FetchManager->Resume();
    }
    ~RefreshTest() override
    {
        // The managers go first, so their workers stop before the refresh, registry and database
        // they report into are destroyed. Db goes last because the others use it.
        RefreshManager.reset();
        FetchManager.reset();
        Refresh.reset();
        Registry.reset();
        Db.reset();
    }

    QString TempFolder() const { return Home.Path() + QStringLiteral("temp/"); }
    QString MediaFolder() const { return Home.Path() + QStringLiteral("media/"); }
    QString CacheFolder() const { return Home.Path() + QStringLiteral("cache/"); }

    // A 2 s connect timeout and a 1 s stall timeout keep tests short when the server is silent or
    // unreachable.
    std::unique_ptr<TDownloadManager> MakeManager(int workers, bool sync)
    {
        auto manager = std::make_unique<TDownloadManager>(TempFolder());
        manager->SetMaxJobs(workers);
        manager->SetSyncCallbacks(sync);
        THttpSettings http;
        http.ConnectTimeoutSeconds = 2;
        http.StallTimeoutSeconds = 1;
        manager->SetHttpSettings(http);
        return manager;
    }

    // ---- Served documents ------------------------------------------------------------------
    void Publish(const QString& name, const TServedFeed& feed)
    {
        // The whole entry is replaced under FeedsLock, which Serve also takes, so a handler thread
        // sees either the old feed or the new one.
        std::lock_guard guard(FeedsLock);
        Feeds[name.toStdString()] = feed;
    }
    QString FeedUrl(const QString& name) const { return Server.Url(QStringLiteral("/feed/") + name); }
    int RequestsFor(const QString& name) const
    {
        // Counts every recorded request for this path, including those answered with 304 or 404.
        return int(Server.RequestsTo("/feed/" + name.toUtf8()).size());
    }
    QByteArray LastHeader(const QString& name, const QByteArray& header) const
    {
        const auto requests = Server.RequestsTo("/feed/" + name.toUtf8());
        // Empty when the feed was never requested.
        return requests.isEmpty() ? QByteArray() : requests.last().Header(header);
    }

    // ---- Channels --------------------------------------------------------------------------
    TPloxaRSSChannel* AddChannel(const QString& address)
    {
        TRssChannelRecord record;
        record.RssUrl = address;
        // Stores a row holding only the address, then has the refresh load it as a channel item.
        return Refresh->LoadChannel(Db->AddRssChannel(record));
    }
    // Queues the channel on the refresh manager and waits for every completion that follows.
    void RefreshAndWait(TPloxaRSSChannel* channel)
    {
        Refresh->QueueFeed(channel, *RefreshManager);
        WaitIdle();
    }
    void WaitIdle()
    {
        // Waits up to 20 s for both managers to be idle. A failed ASSERT in a void helper ends
        // only this helper, so the calling test continues.
        ASSERT_TRUE(WaitFor([this] { return RefreshManager->Idle() && FetchManager->Idle(); }, 20000));
    }
    TFeedRefreshResult LastResult() const
    {
        // A default-built result when no refresh has reported yet.
        return Results.isEmpty() ? TFeedRefreshResult{} : Results.last();
    }
    int ArticleCount(int channelId) const
    {
        return Db->ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_article WHERE channel_id = ?"),
                             {channelId});
    }
    // The stored channel row and its articles as one text, to see whether anything changed.
    QString StoredState(int channelId) const
    {
        QString state;
        // Each column of the channel row followed by '|', then each article's id, name, url and
        // is_read followed by ';'. The id order keeps the text stable between calls.
        for (TRowSet row =
                 Db->OpenQuery(QStringLiteral("SELECT * FROM ploxa_rss_channel WHERE id = ?"), {channelId});
             !row.Eof(); row.Next())
            for (int column = 0; column < row.ColumnCount(); ++column)
                state += row.FieldStr(column) + QLatin1Char('|');
        for (TRowSet row = Db->OpenQuery(
                 QStringLiteral(
                     "SELECT id, name, url, is_read FROM ploxa_rss_article WHERE channel_id = ? ORDER "
                     "BY id"),
                 {channelId});
             !row.Eof(); row.Next())
            state += row.FieldStr(0) + row.FieldStr(1) + row.FieldStr(2) + row.FieldStr(3) + QLatin1Char(';');
        return state;
    }

    // Before the server, so they outlive its handler threads.
    std::mutex FeedsLock;
    // Keyed by the name after /feed/, or by "<root>" for the site root.
    std::map<std::string, TServedFeed> Feeds;
    TempHome Home;
    TTestHttpServer Server;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    std::unique_ptr<TDownloadManager> RefreshManager;
    std::unique_ptr<TDownloadManager> FetchManager;
    std::unique_ptr<TFeedRefresh> Refresh;
    // Each refresh result, in order of arrival.
    QList<TFeedRefreshResult> Results;
    // Each notification, as "title | text".
    QStringList Notices;
    // Ids of channels passed to LoadNewArticles.
    QList<int> NewLoads;
    // Ids of channels passed to ChannelAdded.
    QList<int> Added;

private:
    // Copies the entry under the lock and builds the answer outside it. An unknown name gets 404
    // with no body.
    void Serve(const std::string& name, const httplib::Request& request, httplib::Response& response)
    {
        TServedFeed feed;
        {
            std::lock_guard guard(FeedsLock);
            const auto found = Feeds.find(name);
            if (found == Feeds.end()) {
                response.status = 404;
                return;
            }
            feed = found->second;
        }
        // Validators are sent on every answer, including 304.
        if (!feed.ETag.isEmpty())
            response.set_header("ETag", feed.ETag.toStdString());
        if (!feed.LastModified.isEmpty())
            response.set_header("Last-Modified", feed.LastModified.toStdString());
        // A match needs the request to echo the stored value byte for byte. For example, a stored
        // ETag "v1" with If-None-Match "v1" gives 304 with no body, while If-None-Match "v2" gets
        // the full 200.
        const bool etagMatches =
            !feed.ETag.isEmpty() && request.get_header_value("If-None-Match") == feed.ETag.toStdString();
        const bool dateMatches =
            !feed.LastModified.isEmpty() &&
            request.get_header_value("If-Modified-Since") == feed.LastModified.toStdString();
        // Only a feed published with status 200 can be answered with 304.
        if (feed.Status == 200 && (etagMatches || dateMatches)) {
            response.status = 304;
            return;
        }
        response.status = feed.Status;
        response.set_content(feed.Body.toStdString(), feed.ContentType.toStdString());
    }
};
