/*
 * Queues audio enclosure downloads through the shared download manager and keeps each article's
 * DownloadQueued, Downloading, progress and error fields in step with the job's events. A request
 * must pass CanDownload. It then sets DownloadQueued and hands the manager a task that the article
 * owns. The manager calls EnclosureDownloadStarted, which swaps DownloadQueued for Downloading,
 * then EnclosureDownloadProgress per block. Last it calls EnclosureDownloaded, which clears both
 * flags and moves the temporary file to the article's media file name. Each step reports through
 * ArticleChanged so rows repaint, and a saved file also posts a notification.
 */
#include "feeds/refresh/podcastdownloads.h"

#include "feeds/refresh/feedlog.h"
#include "items/itemkind.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "storage/feedstore.h"
#include "util/fileutils.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QDir>
#include <QFileInfo>

TPodcastDownloads::TPodcastDownloads(TDownloadManager& enclosureManager) : Manager(enclosureManager)
{
}

bool TPodcastDownloads::CanDownload(const TPloxaRSSArticle* article)
{
    // The two flags turn a second request for the same article into a no-op while the first is
    // queued or running, so one article gets one task at a time; a null article gives false.
    return article && article->HasAudioEnclosure() && !article->IsMediaDownloaded() &&
           !article->Downloading && !article->DownloadQueued;
}

bool TPodcastDownloads::DownloadArticle(TPloxaRSSArticle* article)
{
    if (!CanDownload(article))
        return false;
    // Set before AddTask so that CanDownload already refuses the article if asked again before the
    // manager starts the job; EnclosureDownloadStarted clears it.
    article->DownloadQueued = true;
    TDownloadTask task;
    task.Url = article->MediaUrl;
    // The article is the task's owner; each event handler reads it back through job.Owner(), and
    // CancelArticle cancels by the same pointer.
    task.Owner = article;
    task.OnProgress = [this](TDownloadJob& job, qint64 received, qint64 total) {
        EnclosureDownloadProgress(job, received, total);
    };
    task.OnComplete = [this](TDownloadJob& job) { EnclosureDownloaded(job); };
    task.OnStart = [this](TDownloadJob& job) { EnclosureDownloadStarted(job); };
    Manager.AddTask(std::move(task));
    return true;
}

int TPodcastDownloads::DownloadChannel(TPloxaRSSChannel* channel)
{
    int queued = 0;
    // Each child that fails CanDownload adds 0, e.g. five children with two already downloaded and
    // one without an audio enclosure return 2.
    for (TPloxaCustomItem* child : channel->Children.Snapshot())
        queued += DownloadArticle(static_cast<TPloxaRSSArticle*>(child)) ? 1 : 0;
    return queued;
}

int TPodcastDownloads::DownloadNewArticles(TPloxaRSSChannel* channel, TFeedStore& store)
{
    // With automatic media download off for this channel in the store, nothing is loaded or
    // queued.
    if (!store.AutoMediaDownload(channel->Id))
        return 0;
    // The details loader skips a channel nobody has opened yet; its new articles are read here.
    if (channel->LoadState == 0) {
        // Only the articles new since the last refresh are loaded, and LoadState is set to 1 so
        // this load runs once per channel.
        channel->LoadChildren(LoadMode::NewSinceLast);
        channel->LoadState = 1;
    }
    int queued = 0;
    // Only children with a larger id count as new, e.g. with LastMaxId 120 the articles 121 and
    // 122 are queued and 120 is not.
    const int lastMaxId = channel->LastMaxId;
    for (TPloxaCustomItem* child : channel->Children.Snapshot()) {
        if (child->Id > lastMaxId)
            queued += DownloadArticle(static_cast<TPloxaRSSArticle*>(child)) ? 1 : 0;
    }
    return queued;
}

void TPodcastDownloads::CancelArticle(TPloxaRSSArticle* article)
{
    // An article that is neither queued nor running is left alone, so ArticleChanged fires only
    // for a real cancel.
    if (!article || (!article->Downloading && !article->DownloadQueued))
        return;
    // A queued task never reaches EnclosureDownloadStarted, so its flag is cleared here;
    // Downloading is left for EnclosureDownloaded to clear when the job's completion arrives.
    article->DownloadQueued = false;
    Manager.Cancel(article, false);
    if (ArticleChanged)
        ArticleChanged(article);
}

void TPodcastDownloads::CancelChannel(TPloxaRSSChannel* channel)
{
    // Paused, so a cancelled task's neighbour cannot start in its place meanwhile.
    Manager.PauseQueue();
    for (TPloxaCustomItem* child : channel->Children.Snapshot())
        CancelArticle(static_cast<TPloxaRSSArticle*>(child));
    // Resumed only after every loaded child has been cancelled.
    Manager.ResumeQueue();
}

void TPodcastDownloads::EnclosureDownloadStarted(TDownloadJob& job)
{
    // The owner is the article that DownloadArticle set on the task.
    auto* article = job.Owner().As<TPloxaRSSArticle>();
    article->DownloadQueued = false;
    article->Downloading = true;
    if (ArticleChanged)
        ArticleChanged(article);
}

void TPodcastDownloads::EnclosureDownloadProgress(TDownloadJob& job, qint64 received, qint64 total)
{
    auto* article = job.Owner().As<TPloxaRSSArticle>();
    // A progress event wipes the text of an earlier failure, so a retry no longer shows the old
    // error.
    article->DownloadError.clear();
    // An unknown length (0) keeps the size the feed announced.
    if (total > 0)
        article->EnclosureSize = total;
    article->DownloadedBytes = received;
    if (ArticleChanged)
        ArticleChanged(article);
}

void TPodcastDownloads::EnclosureDownloaded(TDownloadJob& job)
{
    auto* article = job.Owner().As<TPloxaRSSArticle>();
    // Stored even when empty, so a successful download also clears an earlier error.
    article->DownloadError = job.ErrorText();
    article->Downloading = false;
    article->DownloadQueued = false;
    if (job.ErrorText().isEmpty()) {
        const QString target = article->GetMediaFileName();
        // The media folder may not exist yet; mkpath creates every missing level of the target's
        // folder.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!MoveOrCopyFile(job.FileName(), target) && article->DownloadError.isEmpty())
            article->DownloadError = Translate(QStringLiteral("Error on saving \"%1\"")).arg(target);
        // The notice depends on the target file existing after the move, and is sent only when the
        // window has set PostNotification.
        if (QFileInfo::exists(target) && PostNotification)
            PostNotification(Translate(QStringLiteral("Audio podcast downloaded")), article->GetCaption(),
                             article);
    } else {
        qCDebug(lcFeeds) << "enclosure download failed:" << job.Url() << job.ErrorText();
    }
    // Runs on success and failure alike, so the row repaints with the cleared flags and any error
    // text.
    if (ArticleChanged)
        ArticleChanged(article);
}

QString TPodcastDownloads::SaveAsFileName(const TPloxaRSSArticle* article)
{
    const TPloxaRSSChannel* channel = article->Channel();
    // A channel "Tech Talk" and article "Episode 5" give CleanFileName("Tech Talk - Episode 5")
    // plus ".mp3"; the suffix is added after cleaning, and without a channel the name starts with
    // " - ".
    const QString channelName = channel ? channel->Name : QString();
    return CleanFileName(channelName + QStringLiteral(" - ") + article->Name) + QStringLiteral(".mp3");
}

bool TPodcastDownloads::SaveAudioPodcastAs(const TPloxaRSSArticle* article, const QString& target)
{
    // The source is the same GetMediaFileName path that EnclosureDownloaded saves to.
    return ShellCopy(article->GetMediaFileName(), target);
}
