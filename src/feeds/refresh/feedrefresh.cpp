/*
 * Runs a feed refresh from queued download to stored articles. QueueFeed builds a download task
 * with conditional-request headers taken from the cached per-channel state, and it routes the four
 * download events back to this object. On completion, on a worker thread, Complete records a
 * failure, treats a 304 as clearing a stale error, or decodes and parses the bytes; when the bytes
 * are not a feed, it falls back to searching the page for feed links. Store builds one script with
 * the channel update, the new validators and inserts for articles whose keys are not yet stored,
 * and runs it in one transaction. Complete passes its item changes and hook calls to the UI thread
 * through OnUi, and results go out through Report.
 */
#include "feeds/refresh/feedrefresh.h"

#include "feeds/feederrors.h"
#include "feeds/refresh/feedarticles.h"
#include "feeds/refresh/feeddecoding.h"
#include "feeds/refresh/feedlog.h"
#include "feeds/simplerss.h"
#include "items/childloading.h"
#include "items/ploxaobjects.h"
#include "items/ploxarsschannel.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "util/feedlinks.h"
#include "util/fileutils.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <QSet>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <exception>

namespace {
// An image URL equal to this text is written as empty to the channel row, though the in-memory
// item still receives it in Complete.
const QString UrlRequired = QStringLiteral("URL Required");

// Jobs queued by QueueFeed carry their channel as Owner, so each event handler recovers its
// channel from the job.
TPloxaRSSChannel* ChannelOf(const TDownloadJob& job)
{
    return job.Owner().As<TPloxaRSSChannel>();
}

// A relative feed link ("/feed.xml") is meant relative to the page that holds it.
QString ResolvedAddress(const QString& link, const QString& pageUrl)
{
    const QUrl url(link);
    if (!url.isRelative())
        return link;
    return QUrl(pageUrl).resolved(url).toString();
}
} // namespace

// Store hands this to Complete, which applies it to the channel item later on the UI thread.
struct TFeedRefresh::TStored
{
    // Articles inserted by this refresh, after dropping keys already stored or repeated within the
    // document.
    int NewCount = 0;
    // How many of those new articles have an audio enclosure type.
    int MediaCount = 0;
    // The channel's highest article id, read before this refresh's inserts are executed.
    int LastMaxId = 0;
    QString Name;
    QString Url;
    QString ImageUrl;
    QString Description;
    QString MovedTo; // the new feed address when a followed feed link succeeded
};

// Error, and any value outside the enum, falls through to "error".
QString FeedRefreshOutcomeText(EFeedRefreshOutcome outcome)
{
    switch (outcome) {
    case EFeedRefreshOutcome::Updated:
        return QStringLiteral("updated");
    case EFeedRefreshOutcome::NotModified:
        return QStringLiteral("not modified");
    case EFeedRefreshOutcome::FeedLinks:
        return QStringLiteral("feed links");
    case EFeedRefreshOutcome::Error:
        break;
    }
    return QStringLiteral("error");
}

TFeedRefresh::TFeedRefresh(TDataManager& db, TPloxaObjects& registry, TDownloadManager& refreshManager,
                           TDownloadManager& fetchManager)
    : Data(db), Registry(registry), RefreshManager(refreshManager), FetchManager(fetchManager), Feeds(db)
{
    // Runs once at construction, before this object loads or queues any channel.
    Feeds.ForgetDeletedChannels();
}

// ---- Channel list ------------------------------------------------------------------------

void TFeedRefresh::LoadChannels()
{
    // Each channel's RefreshError comes from the cached states, so the first pass also loads every
    // channel's refresh state in one read.
    for (TRowSet row = Feeds.OpenChannels(); !row.Eof(); row.Next()) {
        auto* channel = FindOrLoadItem<TPloxaRSSChannel>(Registry.FeedChannelList, row);
        channel->RefreshError = CachedState(channel->Id).Error;
        if (CheckItemIcon)
            CheckItemIcon(channel);
    }
}

// An id with no stored row yields null; Subscribe passes that null on to QueueFeed, which ignores
// it.
TPloxaRSSChannel* TFeedRefresh::LoadChannel(int channelId)
{
    TRowSet row = Feeds.OpenChannel(channelId);
    if (row.Eof())
        return nullptr;
    return FindOrLoadItem<TPloxaRSSChannel>(Registry.FeedChannelList, row);
}

// ---- Queuing -----------------------------------------------------------------------------

TFeedRefreshState TFeedRefresh::CachedState(int channelId)
{
    std::lock_guard guard(StateLock);
    if (!StatesLoaded) {
        // One read of every channel's state instead of one per queued channel.
        States = Feeds.AllRefreshStates();
        StatesLoaded = true;
    }
    return States.value(channelId);
}

// A non-empty address overrides the channel's MediaUrl for this one download, as FollowFeedLinks
// does for the first link found on a page.
void TFeedRefresh::QueueFeed(TPloxaRSSChannel* channel, TDownloadManager& manager, const QString& address)
{
    if (!channel)
        return;
    TDownloadTask task;
    task.Url = address.isEmpty() ? channel->MediaUrl : address;
    task.Owner = channel;
    task.MaxBytes = MaxFeedDocumentBytes;
    const TFeedRefreshState state = CachedState(channel->Id);
    // Validators are sent only when the state was saved for this same address; those saved for
    // another URL say nothing about this document, so a moved feed or a followed link is fetched
    // unconditionally.
    if (state.Url == task.Url) {
        if (!state.ETag.isEmpty())
            task.Headers.append("If-None-Match: " + state.ETag.toLatin1());
        if (!state.LastModified.isEmpty())
            task.Headers.append("If-Modified-Since: " + state.LastModified.toLatin1());
    }
    // The four callbacks capture this, so the managers must stop calling them before this object
    // is destroyed.
    task.OnAuthorization = [this](TDownloadJob& job, QString& login, QString& password) {
        FeedCredentialsRequired(job, login, password);
    };
    task.OnProgress = [this](TDownloadJob& job, qint64 received, qint64 total) {
        FeedDownloadProgress(job, received, total);
    };
    task.OnComplete = [this](TDownloadJob& job) { FeedDownloaded(job); };
    task.OnStart = [this](TDownloadJob& job) { FeedDownloadStarted(job); };
    manager.AddTask(std::move(task));
}

void TFeedRefresh::RefreshChannels(bool all, TPloxaRSSChannel* selected)
{
    if (all) {
        const QList<TPloxaCustomItem*> channels = Registry.FeedChannelList.Snapshot();
        for (auto it = channels.crbegin(); it != channels.crend(); ++it)
            QueueFeed(static_cast<TPloxaRSSChannel*>(*it), RefreshManager);
    } else if (selected) {
        QueueFeed(selected, FetchManager);
    }
    // Resume runs even when only the selected channel went to the fetch manager or nothing was
    // queued.
    RefreshManager.Resume();
}

TPloxaRSSChannel* TFeedRefresh::Subscribe(const QString& address, QString& error, const QString& nameOverride,
                                          const QString& notificationRule)
{
    QString feedUrl = address.trimmed();
    if (feedUrl.isEmpty()) {
        error = Translate(QStringLiteral("Please specify RSS channel url"));
        return nullptr;
    }
    if (!HasWebScheme(feedUrl))
        feedUrl.prepend(QStringLiteral("http://"));
    // Ids of 1 and up count as existing rows; any lower result means no channel has this feed URL.
    if (Feeds.ChannelIdByFeedUrl(feedUrl) >= 1) {
        error = Translate(QStringLiteral("Such RSS channel already exists"));
        return nullptr;
    }
    TRssChannelRecord record;
    record.RssUrl = feedUrl;
    record.NameOverride = nameOverride;
    record.NotificationRule = notificationRule;
    record.RefreshFrequency = 0;
    // AddRssChannel returns the new row's id; if LoadChannel then finds no row, null is returned
    // with error left unset.
    TPloxaRSSChannel* channel = LoadChannel(Data.AddRssChannel(record));
    QueueFeed(channel, FetchManager);
    return channel;
}

QString TFeedRefresh::LastError(int channelId)
{
    // Reads the stored row each time, not the States cache.
    return Feeds.RefreshState(channelId).Error;
}

// ---- Events on the UI thread ---------------------------------------------------------------

void TFeedRefresh::FeedDownloadStarted(TDownloadJob& job)
{
    TPloxaRSSChannel* channel = ChannelOf(job);
    // Set on the UI thread; FeedDownloaded clears it again on the worker.
    channel->Refreshing = true;
    if (ChannelChanged)
        ChannelChanged(channel, false);
}

void TFeedRefresh::FeedDownloadProgress(TDownloadJob& job, qint64 received, qint64 total)
{
    TPloxaRSSChannel* channel = ChannelOf(job);
    // Both counts are clamped to INT_MAX before narrowing, so a download above that size shows
    // INT_MAX instead of wrapping to a negative int.
    channel->RefreshReceived = int(std::min<qint64>(received, INT_MAX));
    channel->RefreshTotal = int(std::min<qint64>(total, INT_MAX));
    if (ChannelChanged)
        ChannelChanged(channel, false);
}

void TFeedRefresh::FeedCredentialsRequired(TDownloadJob& job, QString& login, QString& password)
{
    TPloxaRSSChannel* channel = ChannelOf(job);
    // The user is asked only when login or password is empty and the hook is set; whatever the
    // channel then holds, possibly still empty, is what the download sends.
    if ((channel->AuthLogin.isEmpty() || channel->AuthPassword.isEmpty()) && AskCredentials)
        AskCredentials(channel);
    login = channel->AuthLogin;
    password = channel->AuthPassword;
}

// ---- Completion on the worker ------------------------------------------------------------

void TFeedRefresh::FeedDownloaded(TDownloadJob& job)
{
    TPloxaRSSChannel* channel = ChannelOf(job);
    // Cleared on the worker before Complete runs, whatever the outcome.
    channel->Refreshing = false;
    try {
        Complete(job, channel);
    } catch (const std::exception& error) {
        // Complete reports its own failures; this is a failure while reporting.
        qCWarning(lcFeeds) << "feed completion failed:" << job.Url() << error.what();
    }
}

// Chooses among four cases in order: download error, 304, document that does not parse, and stored
// feed; the branches report through Report directly or via Fail or FollowFeedLinks.
void TFeedRefresh::Complete(TDownloadJob& job, TPloxaRSSChannel* channel)
{
    TFeedRefreshResult result;
    result.Channel = channel;
    result.ChannelId = channel->Id;
    // Starts as the fetched URL; replaced by MovedTo when a followed link succeeds.
    result.Address = job.Url();

    // A job error text wins over every other check, including a 304 answer.
    if (!job.ErrorText().isEmpty()) {
        Fail(channel, job, job.ErrorText(), result);
        return;
    }
    if (job.NotModified()) {
        // Nothing to read and nothing to write; only a stale error goes.
        if (!CachedState(channel->Id).Error.isEmpty()) {
            Feeds.ClearRefreshError(channel->Id);
            std::lock_guard guard(StateLock);
            States[channel->Id].Error.clear();
        }
        result.Outcome = EFeedRefreshOutcome::NotModified;
        OnUi([&] {
            // The item is repainted only when it actually had an error to clear.
            if (!channel->RefreshError.isEmpty()) {
                channel->RefreshError.clear();
                if (ChannelChanged)
                    ChannelChanged(channel, false);
            }
        });
        Report(result);
        return;
    }

    QByteArray bytes;
    try {
        // A failure to read the downloaded file becomes an ordinary refresh error, not an
        // exception out of Complete.
        bytes = ReadTextFile(job.FileName());
    } catch (const std::exception& error) {
        Fail(channel, job, QString::fromUtf8(error.what()), result);
        return;
    }
    TSimpleRSS rss;
    QString parseError;
    // The Content-Type charset goes to FeedDecodingCandidates, which decides the order in which
    // encodings are tried.
    if (!Parse(bytes, CharsetFromContentType(job.Response().Header("Content-Type")), rss, parseError)) {
        qCDebug(lcFeeds) << "not a feed:" << job.Url() << parseError;
        // A web page given instead of a feed: subscribe to the feeds it announces.
        FollowFeedLinks(channel, job, bytes, result);
        // FollowFeedLinks sets FeedLinks only when it queued or added a channel; otherwise, also
        // for a page reached through a link, the parse error becomes the failure.
        if (result.Outcome != EFeedRefreshOutcome::FeedLinks)
            Fail(channel, job, Translate(QStringLiteral("No feed found: %1")).arg(parseError), result);
        return;
    }

    TStored stored;
    try {
        // An exception from Store becomes a Fail; the channel item is untouched because its fields
        // change only after this point.
        stored = Store(channel, rss, job);
    } catch (const std::exception& error) {
        Fail(channel, job, QString::fromUtf8(error.what()), result);
        return;
    }
    result.Outcome = EFeedRefreshOutcome::Updated;
    result.NewCount = stored.NewCount;
    // A feed read from a followed link reports the link's address instead of the page's.
    if (!stored.MovedTo.isEmpty())
        result.Address = stored.MovedTo;

    // Items belong to the UI thread: the fields change there, after the rows are committed.
    OnUi([&] {
        // As in the stored row, an empty value leaves the field as it was.
        const bool titleChanged = !stored.Name.isEmpty() && channel->Name != stored.Name;
        // A non-empty value from the document overwrites the item field; a feed without a
        // description, for example, keeps the old one.
        for (const auto& [field, value] :
             {std::pair{&channel->Name, &stored.Name}, std::pair{&channel->Url, &stored.Url},
              std::pair{&channel->ImageUrl, &stored.ImageUrl},
              std::pair{&channel->Description, &stored.Description}})
            if (!value->isEmpty())
                *field = *value;
        // Later refreshes then fetch the feed address instead of the page, and FollowFeedLinks
        // sees job URL and MediaUrl agree.
        if (!stored.MovedTo.isEmpty())
            channel->MediaUrl = stored.MovedTo;
        channel->RefreshError.clear();
        if (CheckItemIcon)
            CheckItemIcon(channel);
        // Counters, LastMaxId, the notification and the new-articles load change only when
        // something was inserted; a refresh with no new articles leaves LastMaxId as it was.
        if (stored.NewCount > 0) {
            channel->TotalCount += stored.NewCount;
            channel->UnreadCount += stored.NewCount;
            channel->MediaCount += stored.MediaCount;
            channel->LastMaxId = stored.LastMaxId;
            if (PostNotification)
                PostNotification(channel->GetCaption(), NewArticlesText(stored.NewCount), channel);
            if (LoadNewArticles)
                LoadNewArticles(channel);
        }
        // Fires on each success that reaches the UI thread; titleChanged is true only for a
        // non-empty title that differs from the old name.
        if (ChannelChanged)
            ChannelChanged(channel, titleChanged);
    });
    Report(result);
}

// Tries each decoding candidate in turn: an XML reader error moves on and keeps the first such
// message, while any other exception means the XML was read but is not a known feed, so later
// candidates are skipped and that message replaces any earlier one.
bool TFeedRefresh::Parse(const QByteArray& bytes, const QByteArray& httpCharset, TSimpleRSS& rss,
                         QString& error)
{
    for (const QByteArray& candidate : FeedDecodingCandidates(bytes, httpCharset)) {
        try {
            rss.ParseBytes(candidate);
            return true;
        } catch (const EXMLReaderError& failure) {
            // Perhaps the wrong encoding: the next candidate may read.
            if (error.isEmpty())
                error = QString::fromUtf8(failure.what());
        } catch (const std::exception& failure) {
            // The XML was read; it is just not a feed we know.
            error = QString::fromUtf8(failure.what());
            return false;
        }
    }
    return false;
}

// Everything before ExecScript only reads the database or builds statements; the rows change in
// the single transaction near the end.
TFeedRefresh::TStored TFeedRefresh::Store(TPloxaRSSChannel* channel, const TSimpleRSS& rss, TDownloadJob& job)
{
    const int channelId = channel->Id;
    TStored stored;
    stored.Name = rss.Channel.Required.Title().trimmed();
    stored.Url = rss.Channel.Required.Link();
    stored.ImageUrl = rss.Channel.Optional.Image.Required.URL();
    stored.Description = rss.Channel.Required.Desc().trimmed();
    // A job URL unlike MediaUrl means this fetch followed a feed link; that address becomes
    // MovedTo and the new RssUrl, and when they match RssUrl stays empty, which leaves the stored
    // value as it was.
    if (job.Url() != channel->MediaUrl)
        stored.MovedTo = job.Url();

    TRssChannelRecord update;
    update.Name = stored.Name;
    update.AuthPassword = channel->AuthPassword;
    update.AuthLogin = channel->AuthLogin;
    update.Description = stored.Description;
    update.ImageUrl = stored.ImageUrl == UrlRequired ? QString() : stored.ImageUrl;
    update.Url = stored.Url;
    update.NameOverride = channel->NameOverride;
    update.RssUrl = stored.MovedTo;
    TSqlScript script = Data.BuildRssChannelUpdate(channelId, update);

    TFeedRefreshState state;
    // Validators are keyed to the URL actually fetched; an empty ETag or Last-Modified makes
    // QueueFeed omit that request header next time.
    state.Url = job.Url();
    state.ETag = QString::fromLatin1(job.Response().Header("ETag"));
    state.LastModified = QString::fromLatin1(job.Response().Header("Last-Modified"));
    script.Append(Feeds.BuildRefreshStateSave(channelId, state));

    // Keys are computed once, outside the lock, and matched to items by position in the insert
    // loop below.
    QStringList keys;
    for (const TRSSItem& item : rss.Items)
        keys.append(ArticleKey(item));

    // The guard lasts to the end of the function, covering the stored-key lookup, the inserts and
    // the commit.
    std::lock_guard guard(StoreLock);
    // The database answers, also when every article is loaded, because rows stored by an
    // earlier refresh may not have reached the channel's children yet.
    const QSet<QString> storedKeys = Feeds.StoredKeys(channelId, keys);
    // Keys met in this document: a feed that repeats a GUID or link stores it once.
    QSet<QString> seen;
    qsizetype index = 0;
    for (const TRSSItem& item : rss.Items) {
        const QString& key = keys.at(index++);
        // For items keyed A, B, A with B already stored, only the first A is inserted and NewCount
        // ends at 1.
        if (seen.contains(key) || storedKeys.contains(key))
            continue;
        seen.insert(key);
        const TRssArticleRecord record = ArticleRecord(item, channelId, key);
        script.Append(Data.BuildRssArticleInsert(record));
        ++stored.NewCount;
        if (IsAudioType(record.EnclosureType))
            ++stored.MediaCount;
    }
    // Read before ExecScript, so the inserts of this refresh are not yet counted in it.
    stored.LastMaxId = Feeds.MaxArticleId(channelId);

    TFeedTransaction transaction(Data);
    Data.ExecScript(script);
    transaction.Commit();

    // The cache gets the new validators only after the commit; the saved state's Error is empty,
    // which also clears any cached error.
    std::lock_guard stateGuard(StateLock);
    States.insert(channelId, state);
    return stored;
}

// The link in first position, when non-empty and not the channel's own address, re-queues this
// channel at that address; each later link not yet subscribed becomes a new channel with this
// channel's frequency, notification rule and credentials, fetched at once.
void TFeedRefresh::FollowFeedLinks(TPloxaRSSChannel* channel, TDownloadJob& job, const QByteArray& bytes,
                                   TFeedRefreshResult& result)
{
    // A page reached through a feed link is not searched again: pages linking each other
    // would otherwise be followed for ever.
    if (job.Url() != channel->MediaUrl)
        return;
    const QStringList links = FindFeedLinks(QString::fromUtf8(bytes));
    for (int index = 0; index < links.size(); ++index) {
        // An empty link stays empty and is skipped below; others are resolved against the page
        // URL.
        const QString address =
            links.at(index).isEmpty() ? QString() : ResolvedAddress(links.at(index), job.Url());
        if (address.isEmpty() || address == channel->MediaUrl)
            continue;
        if (index == 0) {
            // The first feed is read into this channel, which moves to its address.
            OnUi([&] { QueueFeed(channel, FetchManager, address); });
            result.Outcome = EFeedRefreshOutcome::FeedLinks;
            continue;
        }
        // Feeds already subscribed are not added again at every refresh of the page.
        if (Feeds.ChannelIdByFeedUrl(address) >= 1)
            continue;
        TRssChannelRecord record;
        record.RssUrl = address;
        record.RefreshFrequency = channel->RefreshFrequency;
        record.NotificationRule = channel->NotificationRule;
        record.AuthLogin = channel->AuthLogin;
        record.AuthPassword = channel->AuthPassword;
        // The row is added on the worker; loading the item, ChannelAdded and the fetch run on the
        // UI thread.
        const int id = Data.AddRssChannel(record);
        // Once shutdown has begun this lambda never runs, and the new row stays stored without an
        // item or a fetch.
        OnUi([&] {
            TPloxaRSSChannel* added = LoadChannel(id);
            if (ChannelAdded)
                ChannelAdded(added);
            QueueFeed(added, FetchManager);
        });
        result.Outcome = EFeedRefreshOutcome::FeedLinks;
    }
    // Only a queued or added link reports here; otherwise Complete reports the failure.
    if (result.Outcome == EFeedRefreshOutcome::FeedLinks)
        Report(result);
}

// Records the error in the database, then the cache, then on the item, and finally reports it; if
// the database write throws, the cache keeps its old error, but the item still shows the new one.
void TFeedRefresh::Fail(TPloxaRSSChannel* channel, TDownloadJob& job, const QString& error,
                        TFeedRefreshResult& result)
{
    result.Outcome = EFeedRefreshOutcome::Error;
    result.Error = error;
    qCDebug(lcFeeds) << "refresh failed:" << job.Url() << error;
    try {
        Feeds.SaveRefreshError(channel->Id, job.Url(), error);
        std::lock_guard guard(StateLock);
        States[channel->Id].Error = error;
    } catch (const std::exception& failure) {
        qCWarning(lcFeeds) << "refresh error not recorded:" << failure.what();
    }
    OnUi([&] {
        channel->RefreshError = error;
        if (ChannelChanged)
            ChannelChanged(channel, false);
    });
    Report(result);
}

void TFeedRefresh::Report(const TFeedRefreshResult& result)
{
    // Without a Refreshed hook nothing is handed over; with one, the worker waits while it runs on
    // the UI thread.
    if (!Refreshed)
        return;
    OnUi([&] { Refreshed(result); });
}

void TFeedRefresh::Shutdown()
{
    // After Begin, OnUi returns without running its function, so worker completions stop touching
    // items and hooks.
    Ending.Begin();
}

// The result tells whether fn ran; the callers in this file ignore it.
bool TFeedRefresh::OnUi(const std::function<void()>& fn)
{
    return RunOnUiThreadUnlessShutdown(fn, Ending);
}
