#pragma once
// TPodcastDownloads: downloads the audio enclosures of feed articles into the media folder
// (named by the article's GetMediaFileName), on command or automatically for channels that
// ask for it, and cancels them.
//
// Ownership: created by the main window with the enclosure download manager, which runs its
// events on the UI thread (SyncCallbacks on) and outlives this object.
// Threads: UI thread only.
#include <QString>

#include <functional>

class TDownloadJob;
class TDownloadManager;
class TPloxaCustomItem;
class TPloxaRSSArticle;
class TPloxaRSSChannel;
class TFeedStore;

class TPodcastDownloads
{
public:
    explicit TPodcastDownloads(TDownloadManager& enclosureManager);

    // An audio enclosure that is neither downloaded, downloading nor queued.
    static bool CanDownload(const TPloxaRSSArticle* article);
    // Queues the article's enclosure when it CanDownload; true when queued.
    bool DownloadArticle(TPloxaRSSArticle* article);
    // Every loaded article of the channel that CanDownload; returns how many were queued.
    int DownloadChannel(TPloxaRSSChannel* channel);
    // After a refresh stored new articles: the new ones (ids above LastMaxId) of a channel
    // whose automatic download is on; read first when the channel was never opened.
    int DownloadNewArticles(TPloxaRSSChannel* channel, TFeedStore& store);

    // Stops a queued or running download; a running one still completes with its error text.
    void CancelArticle(TPloxaRSSArticle* article);
    // The same for every loaded article of the channel, with the queue paused meanwhile.
    void CancelChannel(TPloxaRSSChannel* channel);

    // The enclosure events.
    void EnclosureDownloadStarted(TDownloadJob& job);
    void EnclosureDownloadProgress(TDownloadJob& job, qint64 received, qint64 total);
    void EnclosureDownloaded(TDownloadJob& job);

    // The file name offered by "Save audio podcast as": channel and article name, ".mp3".
    static QString SaveAsFileName(const TPloxaRSSArticle* article);
    // Copies the downloaded media file to target; true on success.
    static bool SaveAudioPodcastAs(const TPloxaRSSArticle* article, const QString& target);

    // The pending notification (title, text, item).
    std::function<void(const QString& title, const QString& text, TPloxaCustomItem* tag)> PostNotification;
    // Repaint the article's rows (and its channel's).
    std::function<void(TPloxaRSSArticle* article)> ArticleChanged;

private:
    TDownloadManager& Manager;
};
