/*
 * Connects HTML views to the download manager for images they are missing. Serve installs a
 * RequestImage callback that adds one download task per request. Completed checks that the
 * downloaded file is an image, moves it into the cache under CacheFileName and queues a delivery.
 * DrainDeliveries, called later, hands the queued files to their views. Alive and the QPointer
 * guards keep callbacks from reaching a destroyed TPageImages or view.
 */
#include "shell/description/pageimages.h"

#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "shell/description/htmlview.h"
#include "util/cachefiles.h"
#include "util/fileerror.h"
#include "util/fileutils.h"
#include "util/imagekind.h"

#include <QFile>

#include <utility>

TPageImages::TPageImages(TDownloadManager& manager, const QString& cacheFolder)
    : Manager(manager), CacheFolder(cacheFolder), Alive(std::make_shared<bool>(true))
{
}

// Download callbacks still held by the manager then find the flag false, or the pointer expired,
// and skip Completed.
TPageImages::~TPageImages()
{
    *Alive = false;
}

void TPageImages::Serve(THtmlView& view)
{
    view.SetCacheFolder(CacheFolder);
    QPointer<THtmlView> guarded(&view);
    // guarded.data() becomes null once the view is destroyed, and Request ignores a null view.
    view.RequestImage = [this, guarded](const QString& address) { Request(guarded.data(), address); };
}

void TPageImages::SetCacheFolder(const QString& folder)
{
    CacheFolder = folder;
}

void TPageImages::Request(THtmlView* view, const QString& address)
{
    if (!view || address.isEmpty())
        return;
    QPointer<THtmlView> guarded(view);
    std::weak_ptr<bool> alive = Alive;
    Manager.AddTask(address, TDownloadOwner(view), {}, false, {}, {},
                    [this, guarded, alive](TDownloadJob& job) {
                        if (const auto flag = alive.lock(); flag && *flag)
                            Completed(job, guarded);
                    });
}

void TPageImages::Completed(TDownloadJob& job, const QPointer<THtmlView>& view)
{
    if (!job.ErrorText().isEmpty() || job.FileName().isEmpty())
        return;
    // Only real images enter the cache: an error page served with status 200 must not be
    // taken for the image next time.
    try {
        if (ImageKind(job.FileName()) == EImageKind::Unknown)
            return;
    } catch (const EFileError&) {
        return;
    }
    // Any older cache file for the address is removed first, so the new download can take its
    // name.
    const QString target = CacheFileName(job.Url(), CacheFolder);
    if (QFile::exists(target))
        QFile::remove(target);
    if (!MoveOrCopyFile(job.FileName(), target))
        return;
    // The entry joins the cache path and the address with "|", and DrainDeliveries splits it at
    // the first bar.
    Queue.append({target + u'|' + job.Url(), view});
}

int TPageImages::DrainDeliveries()
{
    int delivered = 0;
    QList<TDelivery> waiting;
    // Taken out first: a delivery lays the page out, which may request more images.
    const QList<TDelivery> entries = std::exchange(Queue, {});
    for (const TDelivery& delivery : entries) {
        if (!delivery.View)
            continue;
        // A view inside ShowPage would refuse the image, so its entry is kept for a later drain.
        if (delivery.View->Busy()) {
            waiting.append(delivery);
            continue;
        }
        const qsizetype bar = delivery.Entry.indexOf(u'|');
        if (delivery.View->DeliverImage(delivery.Entry.left(bar), delivery.Entry.mid(bar + 1)))
            ++delivered;
    }
    // Kept entries go ahead of any added while the loop ran, which preserves their arrival order.
    Queue = waiting + Queue;
    return delivered;
}
