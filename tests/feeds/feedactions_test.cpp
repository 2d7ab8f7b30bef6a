// What follows a refresh: podcast downloads with their file names and cancelling, marking
// articles read with the counters, keyword notices, site icons and the add-channel path.
#include "refreshfixture.h"

#include "feeds/refresh/feedreadmarks.h"
#include "feeds/refresh/keywordnotices.h"
#include "feeds/refresh/podcastdownloads.h"
#include "feeds/refresh/siteicons.h"
#include "items/itemkind.h"
#include "items/ploxarssarticle.h"
#include "storage/feedstore.h"

#include <QFileInfo>

class FeedActionsTest : public RefreshTest
{
protected:
    // Notices collects each podcast notification as "title | text", and the manager is resumed
    // only after that hook is in place.
    FeedActionsTest()
    {
        EnclosureManager = MakeManager(5, true);
        Podcasts = std::make_unique<TPodcastDownloads>(*EnclosureManager);
        Podcasts->PostNotification = [this](const QString& title, const QString& text, TPloxaCustomItem*) {
            Notices.append(title + QStringLiteral(" | ") + text);
        };
        EnclosureManager->Resume();
    }
    // Resets the manager in the destructor body. This runs before Podcasts is destroyed, which
    // would otherwise go first because it is declared later, and before the base fixture's members
    // are torn down.
    ~FeedActionsTest() override { EnclosureManager.reset(); }

    // A refreshed channel with its articles loaded as the details loader would.
    TPloxaRSSChannel* LoadedChannel(const QString& name, const QList<TTestItem>& items,
                                    const QString& rule = {}, bool opened = true)
    {
        // Every feed is titled "Show", which is why file names and notice captions below start
        // with it. LoadedCount records how many articles the new-since-last load read, and it
        // stays 0 when opened is false.
        Publish(name, {RssFeed(QStringLiteral("Show"), items)});
        TPloxaRSSChannel* channel = AddChannel(FeedUrl(name));
        channel->NotificationRule = rule;
        if (opened) {
            // The user selected the channel before: its (empty) first page is loaded.
            channel->AddPendingLoad(LoadMode::NextPage);
            channel->RunPendingLoads();
            channel->ClearPendingLoads();
        }
        RefreshAndWait(channel);
        channel->AddPendingLoad(LoadMode::NewSinceLast);
        LoadedCount = channel->RunPendingLoads();
        return channel;
    }
    TPloxaRSSArticle* Child(TPloxaRSSChannel* channel, const QString& title)
    {
        // Searches the children snapshot linearly by name and returns nullptr when no child has
        // that title; every child is assumed to be an article.
        for (TPloxaCustomItem* child : channel->Children.Snapshot())
            if (child->Name == title)
                return static_cast<TPloxaRSSArticle*>(child);
        return nullptr;
    }
    void WaitEnclosures()
    {
        // Waits up to 20 seconds for all queued enclosure downloads to end.
        ASSERT_TRUE(WaitFor([this] { return EnclosureManager->Idle(); }, 20000));
    }

    std::unique_ptr<TDownloadManager> EnclosureManager;
    std::unique_ptr<TPodcastDownloads> Podcasts;
    int LoadedCount = 0;
};

TEST_F(FeedActionsTest, PodcastDownloadNamesTheFileAndAnnouncesIt)
{
    // The first episode has an audio/mpeg enclosure on the loopback server and the second has
    // none, so only one article can be downloaded.
    TPloxaRSSChannel* channel =
        LoadedChannel("pod.xml", {{QStringLiteral("Ep: 1?"),
                                   QStringLiteral("http://s.example/1"),
                                   {},
                                   Server.Url(QStringLiteral("/bytes/1000?type=audio/mpeg"))},
                                  {QStringLiteral("Text only"), QStringLiteral("http://s.example/2")}});
    TPloxaRSSArticle* episode = Child(channel, QStringLiteral("Ep: 1?"));
    ASSERT_NE(episode, nullptr);
    EXPECT_FALSE(TPodcastDownloads::CanDownload(Child(channel, QStringLiteral("Text only"))));
    // Drops notices raised while loading, leaving only those from the download.
    Notices.clear();

    // Returns the number queued: 1, because the text-only article is skipped.
    EXPECT_EQ(Podcasts->DownloadChannel(channel), 1);
    EXPECT_TRUE(episode->DownloadQueued);
    EXPECT_FALSE(Podcasts->DownloadArticle(episode)); // queued already
    WaitEnclosures();

    // The channel and episode titles are joined, the colon and question mark are dropped from "Ep:
    // 1?", and the article id is appended. The .mp3 extension matches the audio/mpeg type the
    // server sends.
    const QString expected = MediaFolder() + QStringLiteral("Show - Ep 1 - %1.mp3").arg(episode->Id);
    EXPECT_EQ(episode->GetMediaFileName(), expected);
    EXPECT_EQ(QFileInfo(expected).size(), 1000);
    EXPECT_TRUE(episode->DownloadError.isEmpty());
    EXPECT_FALSE(episode->Downloading);
    EXPECT_TRUE(episode->CanPlay());
    EXPECT_FALSE(TPodcastDownloads::CanDownload(episode));
    EXPECT_EQ(Notices, QStringList{QStringLiteral("Audio podcast downloaded | Ep: 1?")});
    // The save-as name is the same name without the id.
    EXPECT_EQ(TPodcastDownloads::SaveAsFileName(episode), QStringLiteral("Show - Ep 1.mp3"));
    const QString copy = Home.File(QStringLiteral("saved.mp3"));
    EXPECT_TRUE(TPodcastDownloads::SaveAudioPodcastAs(episode, copy));
    EXPECT_EQ(QFileInfo(copy).size(), 1000);
}

TEST_F(FeedActionsTest, CancelledAndFailedDownloadsKeepTheirError)
{
    TPloxaRSSChannel* channel =
        LoadedChannel("cancel.xml", {{QStringLiteral("slow"),
                                      QStringLiteral("http://s.example/1"),
                                      {},
                                      Server.Url(QStringLiteral("/slow/100000?delay=50&x=.mp3"))},
                                     {QStringLiteral("missing"),
                                      QStringLiteral("http://s.example/2"),
                                      {},
                                      Server.Url(QStringLiteral("/status/404?.mp3"))}});
    TPloxaRSSArticle* slow = Child(channel, QStringLiteral("slow"));
    TPloxaRSSArticle* missing = Child(channel, QStringLiteral("missing"));
    ASSERT_TRUE(Podcasts->DownloadArticle(slow));
    ASSERT_TRUE(Podcasts->DownloadArticle(missing));
    // Cancelling only after the slow transfer has started checks that a running download is
    // stopped, not just a queued one.
    ASSERT_TRUE(WaitFor([&] { return slow->Downloading.load(); }));
    Podcasts->CancelChannel(channel);
    WaitEnclosures();

    EXPECT_FALSE(slow->Downloading);
    EXPECT_FALSE(slow->DownloadQueued);
    EXPECT_FALSE(slow->DownloadError.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(slow->GetMediaFileName()));
    // The missing file either failed with its status or was cancelled before it started.
    EXPECT_FALSE(missing->Downloading);
    EXPECT_FALSE(QFileInfo::exists(missing->GetMediaFileName()));
}

TEST_F(FeedActionsTest, AutomaticDownloadTakesOnlyNewEpisodesOfChannelsThatAskForIt)
{
    // A channel nobody opened: the details loader does not read its new articles.
    TPloxaRSSChannel* channel = LoadedChannel("auto.xml",
                                              {{QStringLiteral("new"),
                                                QStringLiteral("http://s.example/1"),
                                                {},
                                                Server.Url(QStringLiteral("/bytes/10?type=audio/mpeg"))}},
                                              {}, false);
    // The channel was never opened, so its new articles were not loaded. DownloadNewArticles
    // returns 0 until the store's auto media download flag is set for this channel, then 1 for its
    // one new episode.
    EXPECT_EQ(LoadedCount, 0);
    TFeedStore store(*Db);
    EXPECT_EQ(Podcasts->DownloadNewArticles(channel, store), 0);
    store.SetAutoMediaDownload(channel->Id, true);
    EXPECT_EQ(Podcasts->DownloadNewArticles(channel, store), 1);
    WaitEnclosures();
    EXPECT_TRUE(Child(channel, QStringLiteral("new"))->IsMediaDownloaded());
}

TEST_F(FeedActionsTest, MarkReadLowersTheCounters)
{
    TPloxaRSSChannel* channel = LoadedChannel("read.xml", Items3());
    // Reads the counter from the database, so each check covers both the stored value and the one
    // in memory.
    const auto storedUnread = [&] {
        return Db->ScalarInt(QStringLiteral("SELECT unread_childs_count FROM ploxa_rss_channel WHERE id = ?"),
                             {channel->Id});
    };
    ASSERT_EQ(channel->UnreadCount, 3);
    TPloxaRSSArticle* first = Child(channel, QStringLiteral("a"));

    // The unread count goes from 3 to 2, both in memory and in the table.
    EXPECT_EQ(MarkFeedItemsRead(*Db, {first}), 1);
    EXPECT_EQ(MarkFeedItemsRead(*Db, {first}), 0); // already read: nothing runs
    EXPECT_EQ(channel->UnreadCount, 2);
    EXPECT_EQ(storedUnread(), 2);

    // Passing the channel marks its two remaining articles read. The call returns 1, and the
    // counter goes from 2 to 0.
    EXPECT_EQ(MarkFeedItemsRead(*Db, {channel}), 1);
    EXPECT_EQ(channel->UnreadCount, 0);
    EXPECT_EQ(storedUnread(), 0);
    for (TPloxaCustomItem* child : channel->Children.Snapshot())
        EXPECT_TRUE(static_cast<TPloxaRSSArticle*>(child)->Read);
}

TEST_F(FeedActionsTest, KeywordMatchesAreAnnouncedOnce)
{
    // The rule holds one keyword line per row. Only "release 2.0" matches, in the first article;
    // "Other", with "1.0", matches neither line.
    TPloxaRSSChannel* channel = LoadedChannel(
        "kw.xml",
        {{QStringLiteral("New release"),
          QStringLiteral("http://s.example/1"),
          {},
          {},
          QStringLiteral("<p>version <b>2.0</b> is out</p>")},
         {QStringLiteral("Other"), QStringLiteral("http://s.example/2"), {}, {}, QStringLiteral("1.0")}},
        QStringLiteral("nothing here\nrelease 2.0"));
    const QList<TKeywordNotice> notices =
        TakeKeywordNotices(channel, channel->PendingLoadsMask(), LoadedCount);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().Caption, QStringLiteral("\"release 2.0\" in Show"));
    EXPECT_EQ(notices.first().Address, QStringLiteral("http://s.example/1"));
    // The summary is the title followed by the text with its tags removed, so <b>2.0</b> reads as
    // 2.0.
    EXPECT_TRUE(notices.first().Summary.startsWith(QStringLiteral("New release\nversion 2.0 is out")));
    EXPECT_TRUE(notices.first().Article->Read);
    // Announcing marks the article read, which takes the unread count from 2 to 1.
    EXPECT_EQ(channel->UnreadCount, 1);
    // Announced once; other loads (a page, everything) announce nothing.
    EXPECT_TRUE(TakeKeywordNotices(channel, channel->PendingLoadsMask(), LoadedCount).isEmpty());
    EXPECT_TRUE(TakeKeywordNotices(channel, quint8(1u << LoadMode::NextPage), 5).isEmpty());
}

TEST_F(FeedActionsTest, SiteIconFromThePageLinkOrFavicon)
{
    struct TCase
    {
        const char* Html;
        const char* Expected;
    };
    // A relative href is resolved against the page's host, and tag and attribute names match in
    // any case and order. A protocol-relative href takes the page's scheme, and with no link the
    // fallback is favicon.ico at the host root, not under /blog/.
    const TCase cases[] = {
        {"<link rel=\"shortcut icon\" href=\"/img/i.png\">", "http://h.example/img/i.png"},
        {"<LINK href=\"http://cdn.example/x.ico\" rel=\"icon\" type=\"image/x-icon\">",
         "http://cdn.example/x.ico"},
        {"<link rel=\"icon\" href=\"//cdn.example/y.ico\">", "http://cdn.example/y.ico"},
        {"<html>no icon</html>", "http://h.example/favicon.ico"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(
            TSiteIcons::IconAddress(QString::fromLatin1(c.Html), QStringLiteral("http://h.example/blog/")),
            QString::fromLatin1(c.Expected))
            << c.Html;

    // The whole path on the loopback server: the site's front page, its icon link, the file.
    Publish("icon.png", {QByteArray("\x89PNG\r\n\x1a\n0000", 12), "image/png"});
    Publish("<root>", {"<html><head><link rel=\"icon\" href=\"/feed/icon.png\"></head></html>", "text/html"});
    auto iconManager = MakeManager(5, true);
    TSiteIcons icons(*iconManager);
    iconManager->Resume();
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("x"));
    channel->Url = Server.Url(QStringLiteral("/blog/today"));
    icons.CheckItemIcon(channel);
    // Waits up to 10 seconds for the icon file. The address found must also be stored in the
    // channel's row, and after that no further check is needed.
    ASSERT_TRUE(WaitFor([&] { return channel->IconFileExists(); }, 10000));
    EXPECT_EQ(channel->IconUrl, Server.Url(QStringLiteral("/feed/icon.png")));
    EXPECT_EQ(
        Db->ScalarStr(QStringLiteral("SELECT icon_url FROM ploxa_rss_channel WHERE id = ?"), {channel->Id}),
        channel->IconUrl);
    EXPECT_FALSE(channel->NeedsIconCheck());
    // The icon manager is destroyed before the fixture is torn down.
    iconManager.reset();
}

TEST_F(FeedActionsTest, SubscribeChecksTheAddress)
{
    Publish("sub.xml", {RssFeed(QStringLiteral("Sub"), Items3())});
    QString error;
    // A blank address is rejected with a message and no channel.
    EXPECT_EQ(Refresh->Subscribe(QStringLiteral("   "), error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Please specify RSS channel url"));
    TPloxaRSSChannel* channel = Refresh->Subscribe(FeedUrl("sub.xml"), error);
    ASSERT_NE(channel, nullptr);
    // The name and article count are checked only after the refresh work goes idle.
    WaitIdle();
    EXPECT_EQ(channel->Name, QStringLiteral("Sub"));
    EXPECT_EQ(ArticleCount(channel->Id), 3);
    EXPECT_EQ(Refresh->Subscribe(FeedUrl("sub.xml"), error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Such RSS channel already exists"));
}
