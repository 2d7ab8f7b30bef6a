#pragma once
// TPageImages: fetches the images the HTML views wait for and hands them over. A view's image
// request queues a download on the page-image download manager; a successful download that
// is an image (ImageKind) moves to its cache file name and joins the delivery queue, entries
// "cache path|address" with the view that asked. The refresh tick drains the queue into the
// views that are idle. Failed downloads and files that are not images are dropped silently:
// the placeholder stays and nothing enters the cache.
//
// UI thread; the manager must run its completions synchronised (SyncCallbacks). Owned by the
// main window; the views it serves may be destroyed at any time (entries for them are dropped).
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class TDownloadJob;
class TDownloadManager;
class THtmlView;

class TPageImages
{
public:
    struct TDelivery
    {
        QString Entry; // cached file path and image address joined by "|"
        QPointer<THtmlView> View;
    };

    // cacheFolder ends with "/".
    TPageImages(TDownloadManager& manager, const QString& cacheFolder);
    ~TPageImages();

    // Connects the view's image requests to this loader and tells it the cache folder.
    void Serve(THtmlView& view);
    void SetCacheFolder(const QString& folder);

    // Queues the download of address for view (no network access here).
    void Request(THtmlView* view, const QString& address);
    // Delivers the waiting images to views that are not busy; the others keep their entries.
    // Returns the number delivered.
    int DrainDeliveries();
    const QList<TDelivery>& ImageDeliveryQueue() const { return Queue; }

private:
    void Completed(TDownloadJob& job, const QPointer<THtmlView>& view);

    TDownloadManager& Manager;
    QString CacheFolder;
    QList<TDelivery> Queue;
    // Completion events may still run while this object is gone only if the manager outlives
    // it; the flag turns them into no-ops.
    std::shared_ptr<bool> Alive;
};
