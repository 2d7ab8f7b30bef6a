/*
 * Feed articles and the batching of their bookmark loading. An article filled from a row hands its
 * bookmarks either to the thread's current TBookmarkBatch or, with no batch, loads them at once
 * with one query of its own. A batch collects the articles while they are read and fetches the
 * bookmarks of all of them in a single join over a JSON id list. Batches nest per thread through
 * Outer, and a batch's destructor loads whatever is still waiting. The remaining methods keep the
 * read flag, the media length and the channel's unread counter in step with the database, and
 * derive file names, percentages and date texts.
 */
#include "items/ploxarssarticle.h"

#include "items/itemdates.h"
#include "items/itemslog.h"
#include "items/ploxaobjects.h"
#include "items/ploxarsschannel.h"
#include "items/ploxarssmediabookmark.h"
#include "storage/datamanager.h"
#include "util/daynumber.h"
#include "util/htmltext.h"
#include "util/relativetime.h"
#include "util/textutils.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <memory>

namespace {
// A MediaUrl holding this marker is treated as having no audio enclosure.
const QString UrlRequired = QStringLiteral("URL Required");
// The per-article query used when no batch is active; here the ORDER BY does the sorting.
const QString BookmarksOfArticle = QStringLiteral("SELECT artbkm.*  FROM ploxa_rss_article_bookmark artbkm "
                                                  "WHERE artbkm.article_id = ? ORDER BY artbkm.position");
// The ids travel as one JSON array, so the statement text stays the same for every batch. A
// join rather than "IN (SELECT ...)": the IN list is an ephemeral table whose page cache is
// allocated and faulted in afresh for every batch, and a page of articles is a batch. No ORDER
// BY either (a sorter set up per batch): an article's bookmarks arrive in the index's order,
// by row id, and its children's stable sort by position then orders them as the sorter did.
const QString BookmarksOfArticles =
    QStringLiteral("SELECT artbkm.*  FROM json_each(?) ids CROSS JOIN ploxa_rss_article_bookmark artbkm "
                   "ON artbkm.article_id = ids.value");

// The innermost live batch of this thread, or null; each batch saves the one it hides in Outer.
thread_local TBookmarkBatch* CurrentBatch = nullptr;
} // namespace

// Construction pushes this batch onto the thread's chain, so articles filled from now on queue
// here instead of querying.
TBookmarkBatch::TBookmarkBatch() : Outer(CurrentBatch)
{
    CurrentBatch = this;
}

// The batch unhooks itself first, so any later loading on this thread goes to the outer batch.
// Errors are logged rather than thrown, because an exception escaping a destructor ends the
// program.
TBookmarkBatch::~TBookmarkBatch()
{
    CurrentBatch = Outer;
    const size_t waiting = Waiting.size();
    if (waiting == 0)
        return;
    try {
        Load();
    } catch (const std::exception& error) {
        qCWarning(lcItems) << "bookmarks of" << waiting << "articles not loaded:" << error.what();
    }
}

TBookmarkBatch* TBookmarkBatch::Current()
{
    return CurrentBatch;
}

void TBookmarkBatch::Load()
{
    if (Waiting.empty())
        return;
    // Moving the list out and clearing it leaves Waiting empty, so a second Load, or the
    // destructor after an explicit Load, finds nothing to do.
    const std::vector<TPloxaRSSArticle*> articles = std::move(Waiting);
    Waiting.clear();
    QHash<int, TPloxaRSSArticle*> byId;
    byId.reserve(qsizetype(articles.size()));
    QByteArray ids = "[";
    for (TPloxaRSSArticle* article : articles) {
        // Each id once: the join, unlike IN, would read an id's bookmarks once per mention.
        if (byId.contains(article->Id))
            continue;
        // A comma goes before every id but the first: when the array holds only "[", no id has
        // been written yet. Articles 7, 9 and 7 give "[7,9]".
        if (ids.size() > 1)
            ids += ',';
        ids += QByteArray::number(article->Id);
        byId.insert(article->Id, article);
    }
    ids += ']';
    // The JSON text holds only digits, brackets and commas, so reading it as Latin-1 is exact.
    for (TRowSet row =
             RequireRegistry().DataManager().OpenQuery(BookmarksOfArticles, {QString::fromLatin1(ids)});
         !row.Eof(); row.Next()) {
        // Each bookmark row finds its article by article_id; a row whose id is not in the map is
        // skipped.
        TPloxaRSSArticle* article = byId.value(row.FieldInt("article_id"));
        if (!article)
            continue;
        auto bookmark = std::make_unique<TPloxaRSSMediaBookmark>();
        bookmark->LoadFromRow(row);
        article->Children.Add(bookmark.release());
    }
    for (TPloxaRSSArticle* article : articles)
        article->Children.Sort();
}

// With PlayedPercent 42 and the name "<b>News</b>", the name is stripped of markup and shown as
// "[42%] News".
QString TPloxaRSSArticle::GetDisplayName() const
{
    const QString title = HtmlToText(Name);
    const int percent = PlayedPercent();
    if (percent > 0)
        return QStringLiteral("[%1%] %2").arg(percent).arg(title);
    return title;
}

int TPloxaRSSArticle::LoadChildren(int)
{
    // The old bookmarks are freed first, so a reload replaces them instead of adding copies.
    Children.FreeAll();
    for (TRowSet row = Db().OpenQuery(BookmarksOfArticle, {Id}); !row.Eof(); row.Next()) {
        auto bookmark = std::make_unique<TPloxaRSSMediaBookmark>();
        bookmark->LoadFromRow(row);
        Children.Add(bookmark.release());
    }
    Children.Sort();
    return 0;
}

void TPloxaRSSArticle::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomRSSItem::LoadFromRow(row);
    // Only blank spaces are trimmed from both ends of the stored name.
    Name = TrimRightUpTo(TrimLeftUpTo(row.FieldStr("name"), QLatin1Char(' ')), QLatin1Char(' '));
    Url = row.FieldStr("url");
    Description = row.FieldStr("description");
    MediaUrl = row.FieldStr("enclosure_url");
    MediaType = row.FieldStr("enclosure_type");
    Duration = row.FieldInt64("media_duration");
    Read = row.FieldInt("is_read") == 1;
    PubDate = row.FieldFloat("pub_date");
    EnclosureSize = row.FieldInt64("enclosure_size");
    ChannelId = row.FieldInt("channel_id");
    AuthorName = row.FieldStr("author_name");
    AuthorEmail = row.FieldStr("author_email");
    Tags = row.FieldStr("tags");
    if (TBookmarkBatch* batch = TBookmarkBatch::Current()) {
        // Bookmarks from an earlier load are freed here, because the batch only adds rows and
        // would otherwise duplicate them.
        Children.FreeAll();
        batch->Waiting.push_back(this);
    } else {
        LoadChildren(LoadMode::Details);
    }
}

void TPloxaRSSArticle::SetPlayPosition(qint64 position)
{
    // With Duration 1000 and position 996, PlayedPercent rounds 99.6 up to 100, so the article is
    // marked read.
    TPloxaCustomRSSItem::SetPlayPosition(position);
    if (PlayedPercent() >= 100)
        SetRead(true);
}

QString TPloxaRSSArticle::GetMediaFileName() const
{
    const TPloxaObjects& registry = RequireRegistry();
    const QString folder = registry.MediaFolder();
    // ".m4a" is chosen only when the URL ends with it, in any letter case; every other URL gets
    // ".mp3".
    const QString extension =
        MediaUrl.toLower().endsWith(QStringLiteral(".m4a")) ? QStringLiteral(".m4a") : QStringLiteral(".mp3");
    // Files saved by older versions are named by the id alone.
    const QString byId = folder + QString::number(Id) + extension;
    // The file named by the id alone wins whenever it exists. Otherwise the name is the cleaned
    // "channel - article" followed by " - <id>". Without a channel, the channel part is empty and
    // the text starts with " - ".
    if (QFileInfo::exists(byId))
        return byId;
    const TPloxaRSSChannel* channel = Channel();
    const QString channelName = channel ? channel->Name : QString();
    return folder + CleanFileName(channelName + QStringLiteral(" - ") + Name) + QStringLiteral(" - ") +
           QString::number(Id) + extension;
}

void TPloxaRSSArticle::SetRead(bool read)
{
    // Nothing happens when the flag is unchanged, so the channel's counter moves only on a real
    // change. The database row is written before the in-memory flag.
    if (read == Read)
        return;
    Db().Exec(QStringLiteral("UPDATE ploxa_rss_article SET is_read = ? WHERE id = ?"), {read ? 1 : 0, Id});
    Read = read;
    if (TPloxaRSSChannel* channel = Channel()) {
        // Marking unread counts the article again, as the stored counter does.
        if (read) {
            // Decrementing stops at zero, so the counter never goes negative.
            if (channel->UnreadCount > 0)
                --channel->UnreadCount;
        } else {
            ++channel->UnreadCount;
        }
    }
}

QString TPloxaRSSArticle::GetDownloadProgressText() const
{
    // With a known size the text shows both amounts, downloaded over total; without a size, only
    // the downloaded amount.
    if (EnclosureSize > 0)
        return QStringLiteral("%1 / %2").arg(FormatSize(double(DownloadedBytes)),
                                             FormatSize(double(EnclosureSize)));
    return FormatSize(double(DownloadedBytes));
}

bool TPloxaRSSArticle::HasAudioEnclosure() const
{
    // MediaType only has to contain "audio", so "audio/mpeg" and "audio/x-m4a" both qualify.
    return !MediaUrl.isEmpty() && MediaUrl != UrlRequired && MediaType.contains(QStringLiteral("audio"));
}

bool TPloxaRSSArticle::IsMediaDownloaded() const
{
    // Each call rebuilds the file name, which may itself check the disk for the older id-only
    // name, and then checks that the file exists.
    return QFileInfo::exists(GetMediaFileName());
}

TPloxaRSSChannel* TPloxaRSSArticle::Channel() const
{
    // Without a registry there is no channel; otherwise the result is FeedChannelList's entry for
    // ChannelId, cast on the assumption that this list holds channels.
    if (!ItemRegistry)
        return nullptr;
    return static_cast<TPloxaRSSChannel*>(ItemRegistry->FeedChannelList.FindById(ChannelId));
}

int TPloxaRSSArticle::PlayedPercent() const
{
    const qint64 duration = Duration;
    if (duration <= 0)
        return 0;
    // Duration 3600 and position 900 give 25; the result exceeds 100 when the position runs past
    // the stored duration.
    return int(std::llround(double(GetPlayPosition()) * 100.0 / double(duration)));
}

void TPloxaRSSArticle::SetMediaLength(qint64 length)
{
    // The database write is skipped when the length is unchanged.
    if (length == Duration)
        return;
    Db().Exec(QStringLiteral("UPDATE ploxa_rss_article SET media_duration = ? WHERE id = ?"), {length, Id});
    Duration = length;
}

QString TPloxaRSSArticle::PubDateKey() const
{
    return ItemDates::Key(PubDate);
}

QString TPloxaRSSArticle::PubDateText() const
{
    const QDateTime moment = DateTimeFromDayNumber(PubDate);
    // The format uses the default QLocale, so the day name comes in the user's language.
    return QLocale().toString(moment, QStringLiteral("dddd, dd.MM.yyyy, hh:mm:ss"));
}

QString TPloxaRSSArticle::RelativeDateText() const
{
    return RelativeTime(DateTimeFromDayNumber(PubDate));
}
