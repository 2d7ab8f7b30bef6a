#pragma once
// TFeedRefresh: keeps the subscribed channels up to date. It queues one feed download per
// channel (RefreshChannels, Subscribe), and its completion handler decodes and parses the
// document, refreshes the channel's own fields, stores the articles not yet stored (see
// feedarticles.h for the key), remembers the server's validators for a conditional request
// next time, and announces what is new. A document that is not a feed is searched for feed
// links, which are subscribed.
//
// Ownership: created by the main window (or a tool) with the database, the registry and the
// two feed download managers, all of which outlive it. The managers run the completion on
// their worker threads (SyncCallbacks off).
//
// Threads: RefreshChannels, Subscribe and the start, progress and credentials events run on
// the UI thread. FeedDownloaded runs on a download worker: it parses and writes the database
// there, then hands every change of items and every hook to the UI thread (a synchronised
// call). The hooks therefore always run on the UI thread; set them before the managers
// resume.
#include "platform/uihandover.h"
#include "storage/feedstore.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

class TDataManager;
class TDownloadJob;
class TDownloadManager;
class TPloxaCustomItem;
class TPloxaObjects;
class TPloxaRSSChannel;
class TSimpleRSS;

enum class EFeedRefreshOutcome
{
    Updated,     // the feed was read and stored (NewCount may be 0)
    NotModified, // the server answered 304: nothing read, nothing written
    FeedLinks,   // a web page: its feed links were queued (a later result follows)
    Error,       // download or parse failed; Error says why, nothing stored changed
};

struct TFeedRefreshResult
{
    TPloxaRSSChannel* Channel = nullptr;
    int ChannelId = 0;
    QString Address; // the address that was fetched
    EFeedRefreshOutcome Outcome = EFeedRefreshOutcome::Error;
    int NewCount = 0;
    QString Error;
};

// "updated", "not modified", "feed links" or "error".
QString FeedRefreshOutcomeText(EFeedRefreshOutcome outcome);

class TFeedRefresh
{
public:
    TFeedRefresh(TDataManager& db, TPloxaObjects& registry, TDownloadManager& refreshManager,
                 TDownloadManager& fetchManager);
    TFeedRefresh(const TFeedRefresh&) = delete;
    TFeedRefresh& operator=(const TFeedRefresh&) = delete;

    // ---- UI thread ----------------------------------------------------------------------
    // Fills FeedChannelList with every stored channel in name order (after "Recent") and runs
    // CheckItemIcon on each.
    void LoadChannels();
    // Loads one channel row into FeedChannelList (no icon check); null for an unknown id.
    TPloxaRSSChannel* LoadChannel(int channelId);

    // All channels (last list entry first, so the first is fetched first) on the refresh
    // manager; or only the selected channel, on the fetch manager. Resumes the refresh manager.
    void RefreshChannels(bool all, TPloxaRSSChannel* selected = nullptr);
    // Queues one channel's feed (or another address for it) with the four feed events.
    void QueueFeed(TPloxaRSSChannel* channel, TDownloadManager& manager, const QString& address = QString());

    // The add-channel path: checks and normalises the address ("http://" added when it has no
    // scheme), adds the row, loads the channel and fetches it at once on the fetch manager.
    // Null with error set when the address is empty or already subscribed.
    TPloxaRSSChannel* Subscribe(const QString& address, QString& error,
                                const QString& nameOverride = QString(),
                                const QString& notificationRule = QString());

    // Closing: completions still waiting for the UI thread are dropped, so the download
    // managers can be stopped (joined) right after. UI thread, before the managers stop.
    void Shutdown();

    // The readable error of the channel's last refresh; empty when it succeeded. Any thread.
    QString LastError(int channelId);

    // ---- The feed download events (public for the window and tests) ----------------------
    void FeedDownloadStarted(TDownloadJob& job);
    void FeedDownloadProgress(TDownloadJob& job, qint64 received, qint64 total);
    void FeedCredentialsRequired(TDownloadJob& job, QString& login, QString& password);
    // Worker thread.
    void FeedDownloaded(TDownloadJob& job);

    // ---- Hooks (UI thread) ----------------------------------------------------------------
    // The pending notification: title, text, the item it is about.
    std::function<void(const QString& title, const QString& text, TPloxaCustomItem* tag)> PostNotification;
    // Queue the channel on the feed details loader with the "new since last refresh" mode.
    std::function<void(TPloxaRSSChannel* channel)> LoadNewArticles;
    // Repaint the channel; titleChanged asks for a re-sort of the channel list.
    std::function<void(TPloxaRSSChannel* channel, bool titleChanged)> ChannelChanged;
    // A channel was added for a feed link found on a page.
    std::function<void(TPloxaRSSChannel* channel)> ChannelAdded;
    // Ask the user for the channel's credentials (the feed login window); the channel's
    // AuthLogin and AuthPassword are sent afterwards.
    std::function<void(TPloxaRSSChannel* channel)> AskCredentials;
    // Site icon discovery for a channel.
    std::function<void(TPloxaRSSChannel* channel)> CheckItemIcon;
    // Every completion, whatever its outcome.
    std::function<void(const TFeedRefreshResult& result)> Refreshed;

private:
    struct TStored;

    // Runs fn on the UI thread and waits, unless Shutdown began (then fn never runs).
    bool OnUi(const std::function<void()>& fn);
    void Complete(TDownloadJob& job, TPloxaRSSChannel* channel);
    bool Parse(const QByteArray& bytes, const QByteArray& httpCharset, TSimpleRSS& rss, QString& error);
    TStored Store(TPloxaRSSChannel* channel, const TSimpleRSS& rss, TDownloadJob& job);
    void FollowFeedLinks(TPloxaRSSChannel* channel, TDownloadJob& job, const QByteArray& bytes,
                         TFeedRefreshResult& result);
    void Fail(TPloxaRSSChannel* channel, TDownloadJob& job, const QString& error, TFeedRefreshResult& result);
    void Report(const TFeedRefreshResult& result);
    TFeedRefreshState CachedState(int channelId);

    TDataManager& Data;
    TPloxaObjects& Registry;
    TDownloadManager& RefreshManager;
    TDownloadManager& FetchManager;
    TFeedStore Feeds;
    TShutdownSignal Ending;

    // The check for stored articles and their insert are one step per refresh: two refreshes
    // of the same channel (timer and command) must not both take an article as new.
    std::mutex StoreLock;
    // Validators and errors per channel, loaded once; guarded by StateLock.
    std::mutex StateLock;
    QHash<int, TFeedRefreshState> States;
    bool StatesLoaded = false;
};
