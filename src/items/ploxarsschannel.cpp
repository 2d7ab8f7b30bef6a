/*
 * Feed channel items and the loading of their articles. LoadChildren picks a statement and its
 * parameters for each load mode and hands them to LoadArticles. LoadArticles reads rows through a
 * load pass, skips articles that are already children, optionally tags unread ones with the
 * channel's keyword rules, and collects the bookmarks in one batch before publishing the new
 * articles in a single AddMany. OldestLoaded is the shared cursor: LoadFromRow resets it, and each
 * page starts at it and lowers it. The read and download accessors walk the loaded children under
 * the list lock.
 */
#include "items/ploxarsschannel.h"

#include "items/childloading.h"
#include "items/keywordrules.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "storage/datamanager.h"
#include "util/htmltext.h"
#include "util/textutils.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {
// Only space characters are trimmed, not tabs or line breaks.
QString TrimBlanks(const QString& text)
{
    return TrimRightUpTo(TrimLeftUpTo(text, QLatin1Char(' ')), QLatin1Char(' '));
}

// Pages run from OldestLoaded downwards. Articles sharing that boundary date come back on the next
// page and are dropped as existing children. With NothingLoaded, the first page starts at the
// newest article.
const QString PageStatement = QStringLiteral(
    "SELECT art.*  FROM ploxa_rss_article art WHERE art.channel_id = ?   AND art.pub_date <= ? "
    "ORDER BY art.pub_date DESC");
// Only articles stored after the last known id, that is, with ids above LastMaxId.
const QString NewStatement = QStringLiteral("SELECT art.*  FROM ploxa_rss_article art WHERE art.channel_id = "
                                            "?   AND art.id > ? ORDER BY art.pub_date DESC");
} // namespace

// Unlike GetDisplayName, the caption keeps the raw name without HTML conversion; both prefer the
// override and fall back to the feed address when there is no name.
QString TPloxaRSSChannel::GetCaption() const
{
    if (!NameOverride.isEmpty())
        return NameOverride;
    return Name.isEmpty() ? MediaUrl : Name;
}

QString TPloxaRSSChannel::GetDisplayName() const
{
    if (!NameOverride.isEmpty())
        return NameOverride;
    return Name.isEmpty() ? MediaUrl : HtmlToText(Name);
}

void TPloxaRSSChannel::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomRSSItem::LoadFromRow(row);
    Name = TrimBlanks(row.FieldStr("name"));
    Url = row.FieldStr("url");
    Description = row.FieldStr("description");
    MediaUrl = row.FieldStr("rss_url");
    ImageUrl = row.FieldStr("image_url");
    NotificationRule = row.FieldStr("notification_rule");
    IconUrl = row.FieldStr("icon_url");
    IconCheckDate = row.FieldFloat("icon_check_date");
    NameOverride = TrimBlanks(row.FieldStr("name_override"));
    AuthLogin = row.FieldStr("auth_login");
    AuthPassword = row.FieldStr("auth_password");
    RefreshFrequency = row.FieldInt("refresh_frequency");
    LastRefreshDate = row.FieldFloat("last_refresh_date");
    TotalCount = row.FieldInt("total_childs_count");
    UnreadCount = row.FieldInt("unread_childs_count");
    MediaCount = row.FieldInt("media_childs_count");
    // Reloading the row resets the cursor, so the next page starts again from the newest article.
    OldestLoaded = NothingLoaded;
}

// Returns how many new articles were met, counting the one that reached the limit even though it
// is not added: with limit 31, 30 are added and 31 is returned. A limit of 0 means no limit.
// Articles that are already children are neither counted nor added.
int TPloxaRSSChannel::LoadArticles(const QString& sql, const QVariantList& params, int limit, bool applyRules)
{
    TPloxaObjects& registry = RequireRegistry();
    // Pages apply no rules: building an empty rule set still compiles its expression.
    std::optional<TKeywordRules> rules;
    if (applyRules)
        rules.emplace(NotificationRule);
    int count = 0;
    // The pass outlives the batch: the batch's last load still writes to the held articles.
    TLoadPass pass;
    // The page's bookmarks come in one query; the articles become children once they carry them.
    TBookmarkBatch bookmarks;
    QList<TPloxaCustomItem*> added;
    if (limit > 0)
        added.reserve(limit);
    // Kept open until the bookmarks are read: a page stops before the end of its rows, so the
    // bookmarks' query runs in the same read transaction instead of taking the locks again.
    TRowSet row = registry.DataManager().OpenQuery(sql, params);
    for (; !row.Eof(); row.Next()) {
        auto* article = pass.FindOrLoad<TPloxaRSSArticle>(registry.FeedArticleList, row);
        if (!article || Children.Contains(article))
            continue;
        ++count;
        if (limit > 0 && count >= limit)
            break;
        // Rules are matched only for unread articles, and only when the rule set was built.
        if (applyRules && !article->Read)
            article->MatchedRule = rules->MatchArticle(article->Name, article->Description);
        if (article->PubDate < OldestLoaded)
            OldestLoaded = article->PubDate;
        added.append(article);
    }
    bookmarks.Load();
    // The row set is released only after the bookmarks are read, closing the read transaction.
    row = TRowSet();
    // In one lock round, with room made once.
    Children.AddMany(std::span<TPloxaCustomItem* const>(added.constData(), size_t(added.size())));
    return count;
}

int TPloxaRSSChannel::LoadChildren(int mode)
{
    int result = 0;
    switch (mode) {
    case LoadMode::NextPage: {
        const int count = LoadArticles(PageStatement, {Id, OldestLoaded}, PageSize + 1, false);
        // Thirty or fewer new rows means nothing older remains, which is recorded as LoadState 2.
        // Thirty-one rows leave the state as it was and report 30.
        if (count <= PageSize)
            LoadState = 2;
        // The 31st row only shows that more exist; it is not added.
        result = std::min(count, PageSize);
        break;
    }
    case LoadMode::NewSinceLast:
        result = LoadArticles(NewStatement, {Id, LastMaxId.load()}, 0, true);
        break;
    case LoadMode::Everything:
        result = LoadArticles(PageStatement, {Id, OldestLoaded}, 0, false);
        break;
    default:
        // An unknown mode loads nothing and skips the sort.
        return 0;
    }
    Children.Sort();
    return result;
}

void TPloxaRSSChannel::SetIconUrl(const QString& url)
{
    StoreIconUrl(url, "ploxa_rss_channel");
}

void TPloxaRSSChannel::SetIconCheckDate(double date)
{
    StoreIconCheckDate(date, "ploxa_rss_channel");
}

void TPloxaRSSChannel::SetRead(bool read)
{
    {
        // The flags change under the list lock, because the user-interface thread reads the
        // children while drawing them.
        TItemsListLock guard(Children);
        for (TPloxaCustomItem* child : Children.Items())
            static_cast<TPloxaCustomRSSItem*>(child)->Read = read;
    }
    UnreadCount = 0;
    Db().Exec(QStringLiteral("UPDATE ploxa_rss_article SET is_read = ? WHERE channel_id = ? AND is_read = 0"),
              {read ? 1 : 0, Id});
}

bool TPloxaRSSChannel::IsDownloading() const
{
    // True as soon as any loaded child is downloading; children that are not loaded are not looked
    // at.
    TItemsListLock guard(Children);
    for (const TPloxaCustomItem* child : Children.Items()) {
        if (static_cast<const TPloxaCustomRSSItem*>(child)->IsDownloading())
            return true;
    }
    return false;
}

bool TPloxaRSSChannel::IsDownloadQueued() const
{
    TItemsListLock guard(Children);
    for (const TPloxaCustomItem* child : Children.Items()) {
        if (static_cast<const TPloxaCustomRSSItem*>(child)->IsDownloadQueued())
            return true;
    }
    return false;
}

QString TPloxaRSSChannel::GetDownloadProgressText() const
{
    qint64 received = 0;
    qint64 total = 0;
    {
        TItemsListLock guard(Children);
        // Only articles that are downloading now are summed. Downloads of 1 MB of 4 MB and 2 MB of
        // 6 MB show as 3 MB over 10 MB, and an article with unknown size adds 0 to the total.
        for (const TPloxaCustomItem* child : Children.Items()) {
            const auto* article = static_cast<const TPloxaRSSArticle*>(child);
            if (article->IsDownloading()) {
                received += article->DownloadedBytes;
                total += article->EnclosureSize;
            }
        }
    }
    // While nothing has arrived, only the received amount is shown, without a total.
    if (received < 1)
        return FormatSize(double(received));
    return QStringLiteral("%1 / %2").arg(FormatSize(double(received)), FormatSize(double(total)));
}
