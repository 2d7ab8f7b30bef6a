// The feed refresh end to end on the loopback server: first load, conditional reloads, added
// items, the article key, pages with feed links, encodings, and bad input that must leave
// every stored value as it was.
#include "refreshfixture.h"

#include "feeds/refresh/feeddecoding.h"
#include "feeds/xmldocument.h"
#include "items/ploxarssarticle.h"
#include "storage/feedstore.h"

namespace {
QList<TTestItem> Items(int count, const QString& prefix = QStringLiteral("Story"))
{
    QList<TTestItem> items;
    for (int i = 0; i < count; ++i)
        items.append(TTestItem{QStringLiteral("%1 %2").arg(prefix).arg(i),
                               QStringLiteral("http://site.example/a%1").arg(i)});
    return items;
}
} // namespace

TEST_F(RefreshTest, FirstLoadStoresArticlesCountersAndNotice)
{
    QList<TTestItem> items = Items(3);
    items[1].Enclosure = QStringLiteral("http://site.example/episode.mp3");
    // Served with an ETag. The channel title carries blanks that the stored name must lose.
    Publish("a.xml", {RssFeed(QStringLiteral("  Channel A "), items), "application/rss+xml", "\"v1\""});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("a.xml"));

    RefreshAndWait(channel);

    // The error text is printed when the outcome differs.
    EXPECT_EQ(LastResult().Outcome, EFeedRefreshOutcome::Updated) << LastResult().Error.toStdString();
    EXPECT_EQ(LastResult().NewCount, 3);
    EXPECT_EQ(ArticleCount(channel->Id), 3);
    EXPECT_EQ(channel->Name, QStringLiteral("Channel A"));
    // The channel URL comes from the feed's link, not from the feed address.
    EXPECT_EQ(channel->Url, QStringLiteral("http://site.example/"));
    EXPECT_EQ(channel->TotalCount, 3);
    EXPECT_EQ(channel->UnreadCount, 3);
    // Only the item with an enclosure counts as media. The stored check below packs the counters
    // into one number: 3 + 10 × 3 + 100 × 1 = 133, so any wrong counter changes it.
    EXPECT_EQ(channel->MediaCount, 1);
    // The stored counters (kept by the article triggers) agree with memory.
    EXPECT_EQ(Db->ScalarInt(QStringLiteral("SELECT total_childs_count + 10 * unread_childs_count + 100 * "
                                           "media_childs_count FROM ploxa_rss_channel WHERE id = ?"),
                            {channel->Id}),
              133);
    EXPECT_EQ(Notices, QStringList{QStringLiteral("Channel A | 3 new articles downloaded")});
    EXPECT_EQ(NewLoads, QList<int>{channel->Id});
    // LastMaxId holds the highest article id from before the load, as the added-item test shows,
    // and that is 0 here.
    EXPECT_EQ(channel->LastMaxId, 0);
    // The refreshing flag is cleared once the refresh has finished.
    EXPECT_FALSE(channel->Refreshing);
}

TEST_F(RefreshTest, UnchangedFeedAnswers304AndNothingHappens)
{
    struct TCase
    {
        const char* Name;
        QByteArray ETag;
        QByteArray LastModified;
        QByteArray SentHeader;
    };
    // One feed is served with only an ETag and the other with only Last-Modified, so each
    // validator is tested alone.
    const TCase cases[] = {
        {"etag.xml", "\"abc\"", "", "If-None-Match"},
        {"date.xml", "", "Tue, 10 Jun 2003 04:00:00 GMT", "If-Modified-Since"},
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        Publish(name, {RssFeed(QStringLiteral("Same"), Items(2)), "text/xml", c.ETag, c.LastModified});
        TPloxaRSSChannel* channel = AddChannel(FeedUrl(name));
        RefreshAndWait(channel);
        ASSERT_EQ(LastResult().NewCount, 2) << c.Name;
        // A snapshot of the stored rows after the first load; the conditional reload must not
        // alter it.
        const QString before = StoredState(channel->Id);
        Notices.clear();

        RefreshAndWait(channel);

        // The validator from the first answer must have been sent back in the matching request
        // header.
        EXPECT_FALSE(LastHeader(name, c.SentHeader).isEmpty()) << c.Name;
        EXPECT_EQ(LastResult().Outcome, EFeedRefreshOutcome::NotModified) << c.Name;
        EXPECT_EQ(LastResult().NewCount, 0) << c.Name;
        EXPECT_EQ(StoredState(channel->Id), before) << c.Name;
        EXPECT_TRUE(Notices.isEmpty()) << c.Name;
    }
}

TEST_F(RefreshTest, AddedItemIsTheOnlyNewArticle)
{
    Publish("grow.xml", {RssFeed(QStringLiteral("Grow"), Items(2)), "text/xml", "\"1\""});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("grow.xml"));
    RefreshAndWait(channel);
    // The highest article id before the second load; new articles get larger ids.
    const int maxBefore = Db->ScalarInt(QStringLiteral("SELECT MAX(id) FROM ploxa_rss_article"));
    Notices.clear();

    // The same two items plus one, under a new ETag.
    Publish("grow.xml", {RssFeed(QStringLiteral("Grow"), Items(3)), "text/xml", "\"2\""});
    RefreshAndWait(channel);

    EXPECT_EQ(LastResult().NewCount, 1);
    EXPECT_EQ(ArticleCount(channel->Id), 3);
    // LastMaxId records where the new articles begin.
    EXPECT_EQ(channel->LastMaxId, maxBefore);
    // A single new article gives the singular wording of the notice.
    EXPECT_EQ(Notices, QStringList{QStringLiteral("Grow | New article downloaded")});
    // The new validator replaced the old one.
    RefreshAndWait(channel);
    EXPECT_EQ(LastHeader("grow.xml", "If-None-Match"), QByteArray("\"2\""));
    EXPECT_EQ(LastResult().Outcome, EFeedRefreshOutcome::NotModified);
}

TEST_F(RefreshTest, ArticleKeyRules)
{
    struct TCase
    {
        const char* Name;
        QList<TTestItem> First;
        QList<TTestItem> Second;
        int StoredAfterFirst;
        int StoredAfterSecond;
    };
    // Each case uses its own channel at its own path. TTestItem fields are title, link, GUID and
    // enclosure, in that order.
    const TCase cases[] = {
        // Titles change on every load, links stay: nothing new.
        {"renamed", Items(3, QStringLiteral("Old")), Items(3, QStringLiteral("New")), 3, 3},
        // Duplicate GUIDs (no links) inside one document are stored once.
        {"duplicates",
         {{QStringLiteral("x"), {}, QStringLiteral("g1")}, {QStringLiteral("y"), {}, QStringLiteral("g1")}},
         {{QStringLiteral("z"), {}, QStringLiteral("g1")}},
         1,
         1},
        // Opaque GUIDs identify podcast episodes that have no link.
        {"opaque guids",
         {{QStringLiteral("e1"), {}, QStringLiteral("id-1"), QStringLiteral("http://m.example/1.mp3")},
          {QStringLiteral("e2"), {}, QStringLiteral("id-2"), QStringLiteral("http://m.example/2.mp3")}},
         {{QStringLiteral("e3"), {}, QStringLiteral("id-3"), QStringLiteral("http://m.example/3.mp3")}},
         2,
         3},
        // Neither link, GUID nor enclosure: one empty key, stored once.
        {"no key", {{QStringLiteral("a")}, {QStringLiteral("b")}}, {{QStringLiteral("c")}}, 1, 1},
    };
    for (const TCase& c : cases) {
        // Blanks are replaced so that the name can be used in the path.
        const QString name = QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('-'));
        Publish(name, {RssFeed(name, c.First)});
        TPloxaRSSChannel* channel = AddChannel(FeedUrl(name));
        RefreshAndWait(channel);
        EXPECT_EQ(ArticleCount(channel->Id), c.StoredAfterFirst) << c.Name;
        Publish(name, {RssFeed(name, c.Second)});
        RefreshAndWait(channel);
        EXPECT_EQ(ArticleCount(channel->Id), c.StoredAfterSecond) << c.Name;
    }
}

TEST_F(RefreshTest, EnclosureNormalisationAndAudioCount)
{
    // Item one has only a link ending in .MP3. Item two has an m4a enclosure typed video/mp4. Item
    // three has an ogg enclosure whose type starts with a capital A.
    const QByteArray feed =
        "<rss version=\"2.0\"><channel><title>Pods</title>"
        "<item><title>caps</title><link>http://m.example/SHOW.MP3</link></item>"
        "<item><title>m4a</title><link>http://m.example/2</link>"
        "<enclosure url=\"http://m.example/2.m4a\" length=\"5\" type=\"video/mp4\"/></item>"
        "<item><title>capital type</title><link>http://m.example/3</link>"
        "<enclosure url=\"http://m.example/3.ogg\" length=\"5\" type=\"Audio/ogg\"/></item>"
        "</channel></rss>";
    Publish("pods.xml", {feed});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("pods.xml"));
    RefreshAndWait(channel);
    const QString types =
        Db->ScalarStr(QStringLiteral("SELECT group_concat(enclosure_url || ' ' || enclosure_type, ';') FROM "
                                     "(SELECT * FROM ploxa_rss_article "
                                     "ORDER BY id)"));
    // The upper-case .MP3 link becomes the enclosure with type audio/mpeg, and the m4a type is
    // replaced by audio/mpeg. Audio/ogg is stored as written. Ordering by id keeps the articles in
    // insertion order.
    EXPECT_EQ(types, QStringLiteral("http://m.example/SHOW.MP3 audio/mpeg;http://m.example/2.m4a audio/mpeg;"
                                    "http://m.example/3.ogg Audio/ogg"));
    // Only the two audio/mpeg articles count as media; the capitalised type does not.
    EXPECT_EQ(channel->MediaCount, 2);
}

TEST_F(RefreshTest, PageWithFeedLinksSubscribesThem)
{
    Publish("one.xml", {RssFeed(QStringLiteral("First feed"), Items(2))});
    Publish("two.xml", {RssFeed(QStringLiteral("Second feed"), Items(1, QStringLiteral("Other")))});
    // The first link is relative to the page and the second is absolute.
    const QByteArray page = "<html><head><title>Blog</title>"
                            "<link rel=\"alternate\" href=\"/feed/one.xml\" type=\"application/rss+xml\">"
                            "<link rel=\"alternate\" href=\"" +
                            FeedUrl("two.xml").toUtf8() +
                            "\" type=\"application/rss+xml\"></head><body>Hello</body></html>";
    Publish("page.html", {page, "text/html"});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("page.html"));

    RefreshAndWait(channel);

    // The first (relative) link is read into the channel, which moves to its address.
    EXPECT_EQ(channel->MediaUrl, FeedUrl("one.xml"));
    EXPECT_EQ(channel->Name, QStringLiteral("First feed"));
    EXPECT_EQ(ArticleCount(channel->Id), 2);
    EXPECT_EQ(
        Db->ScalarStr(QStringLiteral("SELECT rss_url FROM ploxa_rss_channel WHERE id = ?"), {channel->Id}),
        FeedUrl("one.xml"));
    // The second became a channel of its own, fetched at once.
    ASSERT_EQ(Added.size(), 1);
    // Added.first() is looked up as a channel id in the registry.
    auto* second = static_cast<TPloxaRSSChannel*>(Registry->FeedChannelList.FindById(Added.first()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name, QStringLiteral("Second feed"));
    EXPECT_EQ(ArticleCount(second->Id), 1);

    // Refreshing the moved channel reads the feed, not the page, and adds no channel again.
    RefreshAndWait(channel);
    EXPECT_EQ(Added.size(), 1);
    EXPECT_EQ(LastResult().Outcome, EFeedRefreshOutcome::Updated);
}

TEST_F(RefreshTest, BadInputLeavesEverythingStoredAsItWas)
{
    // A feed whose comment alone is 1024 bytes over MaxFeedDocumentBytes, placed before the first
    // item.
    QByteArray huge = RssFeed(QStringLiteral("Huge"), Items(1));
    huge.insert(huge.indexOf("<item>"), "<!--" + QByteArray(MaxFeedDocumentBytes + 1024, 'x') + "-->");
    const QByteArray good = RssFeed(QStringLiteral("Good"), Items(2));
    struct TCase
    {
        const char* Name;
        TServedFeed Served;
        QString Address; // instead of the served one
    };
    const TCase cases[] = {
        {"dead server",
         {},
         QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(TTestHttpServer::UnusedPort())},
        {"never answers", {}, Server.Url(QStringLiteral("/hang"))},
        {"not found", {good, "text/xml", "", "", 404}, {}},
        {"server error", {good, "text/xml", "", "", 500}, {}},
        {"page without feed links", {"<html><body>No feeds here</body></html>", "text/html"}, {}},
        {"malformed", {"<rss version=\"2.0\"><channel><title>x</title><item><title>a</item>"}, {}},
        {"truncated", {good.left(good.size() / 2)}, {}},
        {"empty body", {""}, {}},
        {"asks for credentials", {}, Server.Url(QStringLiteral("/auth?user=u&password=p"))},
        {"too large", {huge}, {}},
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('-'));
        // A channel with stored articles, then the bad answer at its address.
        Publish(name, {good});
        TPloxaRSSChannel* channel = AddChannel(FeedUrl(name));
        RefreshAndWait(channel);
        ASSERT_EQ(ArticleCount(channel->Id), 2) << c.Name;
        // Cases with an address point the channel there, both in memory and in the stored row. The
        // other cases change what the channel's own path serves.
        if (c.Address.isEmpty()) {
            Publish(name, c.Served);
        } else {
            channel->MediaUrl = c.Address;
            Db->Exec(QStringLiteral("UPDATE ploxa_rss_channel SET rss_url = ? WHERE id = ?"),
                     {c.Address, channel->Id});
        }
        // The stored rows, name and unread count are taken before the bad refresh, for comparison
        // afterwards.
        const QString before = StoredState(channel->Id);
        const QString nameBefore = channel->Name;
        const int unreadBefore = channel->UnreadCount;
        Notices.clear();

        RefreshAndWait(channel);

        EXPECT_EQ(LastResult().Outcome, EFeedRefreshOutcome::Error) << c.Name;
        EXPECT_FALSE(LastResult().Error.isEmpty()) << c.Name;
        // The refresh keeps its error per channel, readable through LastError.
        EXPECT_EQ(Refresh->LastError(channel->Id), LastResult().Error) << c.Name;
        EXPECT_EQ(StoredState(channel->Id), before) << c.Name;
        EXPECT_EQ(channel->Name, nameBefore) << c.Name;
        EXPECT_EQ(channel->UnreadCount, unreadBefore) << c.Name;
        EXPECT_TRUE(Notices.isEmpty()) << c.Name;
        EXPECT_TRUE(Added.isEmpty()) << c.Name;
    }
    // Nothing left behind in the download folder.
    EXPECT_TRUE(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(RefreshTest, SuccessAfterAnErrorClearsIt)
{
    // An empty body with status 500 gives the first refresh an error.
    Publish("flaky.xml", {"", "text/xml", "", "", 500});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("flaky.xml"));
    RefreshAndWait(channel);
    ASSERT_FALSE(Refresh->LastError(channel->Id).isEmpty());
    Publish("flaky.xml", {RssFeed(QStringLiteral("Flaky"), Items(1))});
    RefreshAndWait(channel);
    // A successful refresh clears the recorded error.
    EXPECT_TRUE(Refresh->LastError(channel->Id).isEmpty());
}

TEST_F(RefreshTest, TwoRefreshesOfOneChannelStoreEachArticleOnce)
{
    Publish("twice.xml", {RssFeed(QStringLiteral("Twice"), Items(20))});
    TPloxaRSSChannel* channel = AddChannel(FeedUrl("twice.xml"));
    // The timer's refresh and the command's fetch at the same time.
    Refresh->QueueFeed(channel, *RefreshManager);
    Refresh->QueueFeed(channel, *FetchManager);
    WaitIdle();
    // 20 articles and a total of 20 show that neither fetch stored the other's articles again.
    EXPECT_EQ(ArticleCount(channel->Id), 20);
    EXPECT_EQ(channel->TotalCount, 20);
}

TEST_F(RefreshTest, CharsetFromHeaderDeclarationAndFallback)
{
    const QString title = QStringLiteral("Новости");
    struct TCase
    {
        const char* Name;
        QByteArray Body;
        QByteArray ContentType;
    };
    const QByteArray cp1251Title = "\xCD\xEE\xE2\xEE\xF1\xF2\xE8";
    const QByteArray koi8Title = "\xEE\xCF\xD7\xCF\xD3\xD4\xC9";
    // Builds a feed from a declaration and raw title bytes. The expected name is the same in every
    // case, so a case passes only if its bytes are decoded with the charset the rule picks.
    const auto feed = [](const QByteArray& declaration, const QByteArray& channelTitle) {
        return declaration + "<rss version=\"2.0\"><channel><title>" + channelTitle +
               "</title><item><title>t</title><link>http://x.example/1</link></item></channel></rss>";
    };
    const TCase cases[] = {
        // The server transcoded to windows-1251 and said so; the declaration still says koi8-r.
        {"header wins", feed("<?xml version=\"1.0\" encoding=\"koi8-r\"?>", cp1251Title),
         "text/xml; charset=windows-1251"},
        {"declaration", feed("<?xml version=\"1.0\" encoding=\"koi8-r\"?>", koi8Title), "text/xml"},
        {"utf8 misspelt", feed("<?xml version=\"1.0\" encoding=\"UTF8\"?>", title.toUtf8()), "text/xml"},
        // An unconfigured server's ISO-8859-1 does not overrule an explicit declaration.
        {"server default", feed("<?xml version=\"1.0\" encoding=\"utf-8\"?>", title.toUtf8()),
         "text/xml; charset=ISO-8859-1"},
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('-'));
        Publish(name, {c.Body, c.ContentType});
        TPloxaRSSChannel* channel = AddChannel(FeedUrl(name));
        RefreshAndWait(channel);
        EXPECT_EQ(channel->Name, title) << c.Name << " " << LastResult().Error.toStdString();
    }
}

TEST(FeedDecoding, Candidates)
{
    // An undeclared document that is not UTF-8 falls back to the legacy code page.
    const QByteArray latin = "<rss><channel><title>caf\xE9</title></channel></rss>";
    // No header charset is passed.
    const QList<QByteArray> candidates = FeedDecodingCandidates(latin, {});
    ASSERT_EQ(candidates.size(), 2);
    // The bytes as given come first, then the same bytes declared in a windows code page.
    EXPECT_EQ(candidates.at(0), latin);
    EXPECT_TRUE(DeclaredEncoding(candidates.at(1)).startsWith("windows-"));
    // A byte order mark decides alone.
    EXPECT_EQ(FeedDecodingCandidates("\xEF\xBB\xBF<rss/>", "koi8-r").size(), 1);
    // Header parameters are read with quotes and case, and hostile names are ignored.
    EXPECT_EQ(CharsetFromContentType("text/xml; Charset=\"KOI8-R\""), QByteArray("koi8-r"));
    EXPECT_TRUE(CharsetFromContentType("text/xml; charset=a\"b").isEmpty());
    // The declared encoding is replaced and written with double quotes, while the other attribute
    // keeps its single quotes.
    EXPECT_EQ(WithDeclaredEncoding("<?xml version='1.0' encoding='x'?><a/>", "utf-8"),
              QByteArray("<?xml version='1.0' encoding=\"utf-8\"?><a/>"));
}
