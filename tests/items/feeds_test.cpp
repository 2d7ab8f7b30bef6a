// Feed channels and articles on a real database: paging, new articles with keyword rules,
// read state and counters, media files and bookmarks.
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/favorites.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "items/ploxarssmediabookmark.h"

#include "util/textutils.h"

#include <QFile>

namespace {
// Expected progress strings go through the same FormatSize, so they follow its wording rather than
// fixed text.
QString FormatSizeForTest(double bytes)
{
    return FormatSize(bytes);
}
} // namespace

class FeedsTest : public ItemsTest
{
protected:
    // Reads the channel row by id and passes it with the registry's channel list to
    // FindOrLoadItem, which returns the channel object the tests work on.
    TPloxaRSSChannel* LoadChannel(int id)
    {
        TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_rss_channel WHERE id = ?", {id});
        return FindOrLoadItem<TPloxaRSSChannel>(Registry->FeedChannelList, row);
    }
    // Returns null when no load has brought that article in.
    TPloxaRSSArticle* Article(int id)
    {
        return static_cast<TPloxaRSSArticle*>(Registry->FeedArticleList.FindById(id));
    }
    // count articles, one day apart, the newest on day 45000 + count.
    QList<int> AddArticles(int channel, int count)
    {
        QList<int> ids;
        for (int i = 0; i < count; ++i)
            ids << AddArticle(channel, QStringLiteral("Article %1").arg(i), 45000.0 + i);
        return ids;
    }
    int ChildCount(TPloxaCustomItem* item) { return item->Children.Count(); }
};

TEST_F(FeedsTest, PagesOfThirty)
{
    struct TCase
    {
        int Stored;
        QList<int> PageResults;
        QList<int> StatesAfter;
    };
    // A page holds at most 30 articles. The state goes to 1 while older ones remain and to 2 once
    // a page reaches the last: 30 stored completes on the first page, 31 needs a second page for
    // one article, and 0 completes at once.
    const TCase cases[] = {
        {45, {30, 15}, {1, 2}},
        {30, {30}, {2}},
        {31, {30, 1}, {1, 2}},
        {0, {0}, {2}},
    };
    for (const TCase& c : cases) {
        const int channelId = AddChannel(QStringLiteral("Paged %1").arg(c.Stored));
        AddArticles(channelId, c.Stored);
        TPloxaRSSChannel* channel = LoadChannel(channelId);
        for (int page = 0; page < c.PageResults.size(); ++page) {
            channel->AddPendingLoad(LoadMode::NextPage);
            EXPECT_EQ(channel->RunPendingLoads(), c.PageResults.at(page)) << c.Stored << " page " << page;
            // RunPendingLoads leaves the mask set, so it is cleared here before the next page is
            // queued.
            channel->ClearPendingLoads();
            EXPECT_EQ(channel->LoadState, c.StatesAfter.at(page)) << c.Stored << " page " << page;
        }
        EXPECT_EQ(ChildCount(channel), c.Stored);
        // Every page keeps the children sorted.
        EXPECT_TRUE(channel->Children.Sorted());
    }
}

TEST_F(FeedsTest, PagesShareTheBoundaryDateWithoutDuplicates)
{
    const int channelId = AddChannel("Same dates");
    // All 40 share one date, so the page boundary falls inside equal dates; names are padded to
    // two digits so name order matches number order, A00 before A10.
    for (int i = 0; i < 40; ++i)
        AddArticle(channelId, QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), 45000.5);
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    EXPECT_EQ(channel->LoadChildren(LoadMode::NextPage), 30);
    // OldestLoaded holds the date at the page's end, here the shared date.
    EXPECT_EQ(channel->OldestLoaded, 45000.5);
    // The second page brings exactly the other 10, so none is loaded twice or skipped at the
    // boundary.
    EXPECT_EQ(channel->LoadChildren(LoadMode::NextPage), 10);
    EXPECT_EQ(ChildCount(channel), 40);
    EXPECT_EQ(channel->Children.GetAt(0)->Name, "A00"); // equal dates: by name
}

TEST_F(FeedsTest, EverythingAfterAPageLoadsTheRest)
{
    const int channelId = AddChannel("All");
    AddArticles(channelId, 70);
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    // The first page takes the 30 newest; Everything then adds only the remaining 40, reports 40
    // and leaves the channel complete.
    channel->LoadChildren(LoadMode::NextPage);
    channel->AddPendingLoad(LoadMode::Everything);
    EXPECT_EQ(channel->RunPendingLoads(), 40);
    EXPECT_EQ(channel->LoadState, 2);
    EXPECT_EQ(ChildCount(channel), 70);
    // Newest first: the article dated 45069 leads.
    EXPECT_EQ(channel->Children.GetAt(0)->Name, "Article 69");
    // Once complete, a further load with mode 7 brings nothing.
    EXPECT_EQ(channel->LoadChildren(7), 0);
}

TEST_F(FeedsTest, NewArticlesAreMatchedAgainstTheRules)
{
    // The rule text holds one phrase per line: "release 2.0" and "Linux".
    const int channelId = AddChannel("Rules", "release 2.0\nLinux");
    const int old = AddArticle(channelId, "Old release 2.0", 44000);
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    channel->LoadChildren(LoadMode::Everything);
    // LastMaxId is set to the old article's id, so only rows added after it count as new.
    channel->LastMaxId = old;

    const int both = AddArticle(channelId, "New release", 45000, "<p>version <b>2.0</b> is out</p>");
    const int one = AddArticle(channelId, "New release", 45001, "<p>no version here</p>");
    const int linux = AddArticle(channelId, "LINUX news", 45002);
    const int readOne = AddArticle(channelId, "Linux again", 45003, "", "", "", 1);
    // The four new articles come back. The first matches "release 2.0" with "release" in its title
    // and "2.0" in its description; the second lacks "2.0" and matches nothing; "LINUX news"
    // matches "Linux" whatever the case.
    channel->AddPendingLoad(LoadMode::NewSinceLast);
    EXPECT_EQ(channel->RunPendingLoads(), 4);
    EXPECT_EQ(Article(both)->MatchedRule, "release 2.0");
    EXPECT_EQ(Article(one)->MatchedRule, "");
    EXPECT_EQ(Article(linux)->MatchedRule, "Linux");
    EXPECT_EQ(Article(readOne)->MatchedRule, ""); // read articles are not announced
    EXPECT_EQ(Article(old)->MatchedRule, "");     // only new articles are matched
    // The old article plus the four new ones.
    EXPECT_EQ(ChildCount(channel), 5);
}

TEST_F(FeedsTest, ReadStateAndCounters)
{
    const int channelId = AddChannel("Counters");
    const QList<int> ids = AddArticles(channelId, 3);
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    // The counters come from the channel row before any article is loaded.
    EXPECT_EQ(channel->UnreadCount, 3);
    EXPECT_EQ(channel->TotalCount, 3);
    channel->LoadChildren(LoadMode::Everything);

    TPloxaRSSArticle* article = Article(ids.at(0));
    article->SetRead(true);
    EXPECT_EQ(channel->UnreadCount, 2);
    // The stored counter on the channel row drops too.
    EXPECT_EQ(RowCount("SELECT unread_childs_count FROM ploxa_rss_channel WHERE id = ?", {channelId}), 2);

    // Marking it read again runs no statement: a row changed behind its back stays as it is.
    Db->Exec("UPDATE ploxa_rss_article SET is_read = 0 WHERE id = ?", {ids.at(0)});
    article->SetRead(true);
    EXPECT_EQ(RowCount("SELECT is_read FROM ploxa_rss_article WHERE id = ?", {ids.at(0)}), 0);
    EXPECT_EQ(channel->UnreadCount, 2);

    // Setting unread again raises the in-memory count back to 3.
    article->SetRead(false);
    EXPECT_EQ(channel->UnreadCount, 3);

    // Marking the channel read updates every stored article row of the channel and each loaded
    // article object.
    channel->SetRead(true);
    EXPECT_TRUE(channel->IsRead());
    EXPECT_EQ(
        RowCount("SELECT COUNT(*) FROM ploxa_rss_article WHERE channel_id = ? AND is_read = 0", {channelId}),
        0);
    for (int id : ids)
        EXPECT_TRUE(Article(id)->IsRead());
}

TEST_F(FeedsTest, MediaFileNamesAndAudioEnclosures)
{
    const int channelId = AddChannel("My: Podcast");
    const int m4a = AddArticle(channelId, "Episode/1", 45000, "", "http://x/EP.M4A", "audio/mp4");
    const int required = AddArticle(channelId, "Missing", 45000, "", "URL Required", "audio/mpeg");
    const int video = AddArticle(channelId, "Video", 45000, "", "http://x/v.mp4", "video/mp4");
    const int legacy = AddArticle(channelId, "Legacy", 45000, "", "http://x/l.mp3", "audio/mpeg");
    LoadChannel(channelId)->LoadChildren(LoadMode::Everything);

    // Channel, title and id are joined by " - ", with ":" dropped and "/" turned into a space; the
    // extension comes from the enclosure URL lowercased, so EP.M4A gives ".m4a".
    EXPECT_EQ(Article(m4a)->GetMediaFileName(),
              MediaFolder() + "My Podcast - Episode 1 - " + QString::number(m4a) + ".m4a");
    EXPECT_TRUE(Article(m4a)->HasAudioEnclosure());
    EXPECT_FALSE(Article(m4a)->CanPlay()); // not downloaded yet
    // "URL Required" counts as no enclosure, and a video type is not audio.
    EXPECT_FALSE(Article(required)->HasAudioEnclosure());
    EXPECT_FALSE(Article(video)->HasAudioEnclosure());

    // Files saved by older versions carry the id alone.
    const QString old = MediaFolder() + QString::number(legacy) + ".mp3";
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(Article(legacy)->GetMediaFileName(), old);
    // An existing file under the old name is enough to make the article playable.
    EXPECT_TRUE(Article(legacy)->CanPlay());

    // Without its channel the name has an empty channel part.
    TPloxaRSSArticle orphan;
    orphan.Id = 99999;
    orphan.ChannelId = 424242;
    orphan.Name = "Lost";
    // With no enclosure URL the extension falls back to ".mp3".
    EXPECT_EQ(orphan.GetMediaFileName(), MediaFolder() + "- Lost - 99999.mp3");
}

TEST_F(FeedsTest, PlayedPercentShowsInTheNameAndFinishingMarksRead)
{
    const int channelId = AddChannel("Played");
    const int id = AddArticle(channelId, "<b>Show</b> &amp; tell", 45000, "", "http://x/a.mp3", "audio/mpeg");
    // A duration of 1000 makes position 550 read as 55%.
    Db->Exec("UPDATE ploxa_rss_article SET media_duration = 1000 WHERE id = ?", {id});
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    channel->LoadChildren(LoadMode::Everything);
    TPloxaRSSArticle* article = Article(id);
    // The display name drops tags and decodes entities.
    EXPECT_EQ(article->GetDisplayName(), "Show & tell");
    article->SetPlayPosition(550);
    EXPECT_EQ(article->PlayedPercent(), 55);
    EXPECT_EQ(article->GetDisplayName(), "[55%] Show & tell");
    EXPECT_FALSE(article->Read);
    // Reaching the full duration marks the article read and takes the channel's unread count to 0.
    article->SetPlayPosition(1000);
    EXPECT_TRUE(article->Read);
    EXPECT_EQ(channel->UnreadCount, 0);

    article->SetMediaLength(5000000000LL); // longer than 32 bits can hold
    // Read back as text to see the full stored value.
    EXPECT_EQ(Db->ScalarStr("SELECT media_duration FROM ploxa_rss_article WHERE id = ?", {id}), "5000000000");
}

TEST_F(FeedsTest, BookmarksLoadWithTheArticleSortedByPosition)
{
    const int channelId = AddChannel("Marks");
    const int id = AddArticle(channelId, "With marks", 45000);
    // Stored out of position order, so the expected list shows the load sorts by position.
    for (const auto& [position, text] :
         {std::pair{9000, "late"}, std::pair{10, "early"}, std::pair{500, "middle"}})
        Db->Exec("INSERT INTO ploxa_rss_article_bookmark (article_id, position, time_str, description) "
                 "VALUES (?, ?, '00:00:01', ?)",
                 {id, position, QString::fromLatin1(text)});
    LoadChannel(channelId)->LoadChildren(LoadMode::Everything);
    TPloxaRSSArticle* article = Article(id);
    ASSERT_EQ(ChildCount(article), 3);
    QStringList texts;
    for (TPloxaCustomItem* item : article->Children.Snapshot())
        texts << static_cast<TPloxaRSSMediaBookmark*>(item)->BookmarkText;
    EXPECT_EQ(texts, QStringList({"early", "middle", "late"}));

    // Reloading replaces the bookmark objects.
    const int before = Registry->AllItems.Count();
    Db->Exec("DELETE FROM ploxa_rss_article_bookmark WHERE position = 500");
    article->LoadChildren(LoadMode::Details);
    EXPECT_EQ(ChildCount(article), 2);
    EXPECT_EQ(Registry->AllItems.Count(), before - 1);
}

// A page's bookmarks come in one query for all its articles; each article must still get
// exactly its own, in position order, whichever load brought it.
TEST_F(FeedsTest, EveryLoadedArticleCarriesOnlyItsOwnBookmarks)
{
    // Creates the favourite categories, among them the Articles one loaded below.
    CreateFavoriteCategories();
    const int channelId = AddChannel("Pages");
    const QList<int> ids = AddArticles(channelId, 35); // ids.last() is the newest
    const int otherChannel = AddChannel("Other");
    const int favourite = AddArticle(otherChannel, "Favourite", 44000);
    const int neverLoaded = AddArticle(otherChannel, "Not a favourite", 44001);
    // Only this article is flagged, so the favourites load brings it and never its neighbour in
    // that channel.
    Db->Exec("UPDATE ploxa_object SET is_favorite = 1 WHERE id = ?", {favourite});
    const auto mark = [&](int article, int position, const QString& text) {
        Db->Exec(
            "INSERT INTO ploxa_rss_article_bookmark (article_id, position, time_str, description) VALUES "
            "(?, ?, '00:00:01', ?)",
            {article, position, text});
    };
    mark(ids.last(), 700, "newest late");
    mark(ids.last(), 20, "newest early");
    mark(ids.first(), 5, "oldest");
    mark(favourite, 1, "favourite");
    mark(neverLoaded, 1, "stray");

    TPloxaRSSChannel* channel = LoadChannel(channelId);
    // Two pages bring all 35 articles, the second only 5; the favourites load then brings the
    // article from the other channel.
    channel->LoadChildren(LoadMode::NextPage);
    channel->LoadChildren(LoadMode::NextPage);
    Registry->FavoriteCategoryList.FindById(FavoriteCategory::Articles)->LoadChildren(LoadMode::Everything);

    struct TCase
    {
        int Article;
        QStringList Texts;
    };
    for (const TCase& c : {TCase{ids.last(), {"newest early", "newest late"}}, TCase{ids.first(), {"oldest"}},
                           TCase{ids.at(17), {}}, TCase{favourite, {"favourite"}}}) {
        TPloxaRSSArticle* article = Article(c.Article);
        ASSERT_TRUE(article) << c.Article;
        QStringList texts;
        for (TPloxaCustomItem* item : article->Children.Snapshot())
            texts << static_cast<TPloxaRSSMediaBookmark*>(item)->BookmarkText;
        EXPECT_EQ(texts, c.Texts) << c.Article;
    }
    // The unflagged article was never loaded, so the bookmark "stray" has no object to land on.
    EXPECT_EQ(Article(neverLoaded), nullptr);
    EXPECT_EQ(ChildCount(channel), 35);
}

// Bookmarks at the same position keep the order they were stored in, whether a page brought
// the article or the article reloaded them itself.
TEST_F(FeedsTest, BookmarksAtOnePositionKeepTheirStoredOrder)
{
    const int channelId = AddChannel("Ties");
    const int id = AddArticle(channelId, "Tied marks", 45000);
    // A second article so the page covers more than one article.
    AddArticle(channelId, "Unmarked", 45001);
    // Three share position 100 and are stored as first, second, third, with "before" at 50 stored
    // between them.
    for (const auto& [position, text] : {std::pair{100, "first"}, std::pair{100, "second"},
                                         std::pair{50, "before"}, std::pair{100, "third"}})
        Db->Exec("INSERT INTO ploxa_rss_article_bookmark (article_id, position, time_str, description) "
                 "VALUES (?, ?, '00:00:01', ?)",
                 {id, position, QString::fromLatin1(text)});
    const auto texts = [&] {
        QStringList result;
        for (TPloxaCustomItem* item : Article(id)->Children.Snapshot())
            result << static_cast<TPloxaRSSMediaBookmark*>(item)->BookmarkText;
        return result;
    };
    const QStringList expected{"before", "first", "second", "third"};
    LoadChannel(channelId)->LoadChildren(LoadMode::NextPage);
    ASSERT_TRUE(Article(id));
    EXPECT_EQ(texts(), expected);
    // Reloading through Details must give the same order the page gave.
    Article(id)->LoadChildren(LoadMode::Details);
    EXPECT_EQ(texts(), expected);
}

TEST_F(FeedsTest, CaptionsAndProgressTexts)
{
    // The caption trims the spaces but keeps the markup; the display name also drops tags and
    // decodes entities.
    const int channelId = AddChannel("  <i>Tech</i> &amp; more  ");
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    EXPECT_EQ(channel->GetCaption(), "<i>Tech</i> &amp; more");
    EXPECT_EQ(channel->GetDisplayName(), "Tech & more");
    channel->NameOverride = "Mine";
    EXPECT_EQ(channel->GetCaption(), "Mine");
    channel->NameOverride.clear();
    channel->Name.clear();
    // With neither override nor name the display name falls back to MediaUrl.
    EXPECT_EQ(channel->GetDisplayName(), channel->MediaUrl);

    const int a = AddArticle(channelId, "a", 45000);
    const int b = AddArticle(channelId, "b", 45001);
    channel->LoadChildren(LoadMode::Everything);
    // Nothing downloading gives "0 bytes".
    EXPECT_EQ(channel->GetDownloadProgressText(), "0 bytes");
    EXPECT_FALSE(channel->IsDownloading());
    Article(a)->Downloading = true;
    Article(a)->DownloadedBytes = 512;
    Article(a)->EnclosureSize = 2048;
    Article(b)->DownloadQueued = true;
    EXPECT_TRUE(channel->IsDownloading());
    EXPECT_TRUE(channel->IsDownloadQueued());
    // Article a, the only one downloading, supplies the channel's downloaded and total sizes; b is
    // only queued.
    EXPECT_EQ(channel->GetDownloadProgressText(), FormatSizeForTest(512) + " / " + FormatSizeForTest(2048));
    EXPECT_EQ(Article(a)->GetDownloadProgressText(),
              FormatSizeForTest(512) + " / " + FormatSizeForTest(2048));
    // A queued article not yet downloading shows "0 bytes".
    EXPECT_EQ(Article(b)->GetDownloadProgressText(), "0 bytes");
}

TEST_F(FeedsTest, FavouriteArticlesAndRecent)
{
    CreateRecentCategories();
    CreateFavoriteCategories();
    const int channelId = AddChannel("Fav");
    const int id = AddArticle(channelId, "Keep me", 45000);
    TPloxaRSSChannel* channel = LoadChannel(channelId);
    channel->LoadChildren(LoadMode::Everything);
    TPloxaRSSArticle* article = Article(id);
    EXPECT_TRUE(AddToFavorites(article));
    AddToRecent(article);
    // The recent category is found in the channel list by RecentCategoryId, and the article sits
    // at its front.
    EXPECT_EQ(Registry->FeedChannelList.FindById(RecentCategoryId)->Children.GetAt(0), article);

    // Destroying the article takes it out of its channel, the favourites and "Recent".
    delete article;
    EXPECT_EQ(ChildCount(channel), 0);
    EXPECT_EQ(Registry->FavoriteList.Count(), 0);
    EXPECT_EQ(Registry->FeedChannelList.FindById(RecentCategoryId)->Children.Count(), 0);
    EXPECT_EQ(Registry->FavoriteCategoryList.FindById(4)->Children.Count(), 0);
}
