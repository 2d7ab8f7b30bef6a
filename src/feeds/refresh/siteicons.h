#pragma once
// TSiteIcons: finds the site icon of feed channels and stations. The site's front page is
// fetched, its <link rel="icon"> (or "/favicon.ico") named the icon, and the icon file is
// stored in the cache folder under the item's IconPath.
//
// Ownership: created by the main window with the icon download manager, which must run its
// completions on the UI thread (SyncCallbacks on) and outlive this object.
// Threads: UI thread only.
#include <QString>

#include <functional>

class TDownloadJob;
class TDownloadManager;
class TPloxaCustomItem;

class TSiteIcons
{
public:
    explicit TSiteIcons(TDownloadManager& iconManager);

    // Queues the front page of the item's site when the item NeedsIconCheck.
    void CheckItemIcon(TPloxaCustomItem* item);
    // Completion of the page download: records the check and queues the icon.
    void IconPageDownloaded(TDownloadJob& job);
    // Completion of the icon download: stores the file and the item's IconUrl.
    void IconDownloaded(TDownloadJob& job);

    // The icon address named by a front page (fetched from pageUrl), or the site's
    // "/favicon.ico" when it names none.
    static QString IconAddress(const QString& pageHtml, const QString& pageUrl);

    // Repaint after an icon arrived.
    std::function<void(TPloxaCustomItem* item)> IconChanged;

private:
    TDownloadManager& Manager;
};
