#pragma once
// The feed machinery of the main window, assembled for a command: the user database of a home
// folder, the item registry, the feed-refresh and feed-fetch download managers (completions on
// their workers, as in the window) and TFeedRefresh. Wait runs the event loop until no feed
// download is waiting or running, so synchronised calls from the workers are served.
#include "feeds/refresh/feedrefresh.h"
#include "items/ploxaobjects.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"

#include <QList>
#include <QMap>

#include <memory>

class TFeedSession
{
public:
    // Raises when the database cannot be opened.
    explicit TFeedSession(const QString& home);
    ~TFeedSession();

    void Wait();

    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    std::unique_ptr<TDownloadManager> RefreshManager;
    std::unique_ptr<TDownloadManager> FetchManager;
    std::unique_ptr<TFeedRefresh> Refresh;

    // The last result of every channel that completed, in the order they first completed.
    QMap<int, TFeedRefreshResult> Results;
    QList<int> Order;
    // Channels added for feed links found on pages.
    QList<int> Added;
};
