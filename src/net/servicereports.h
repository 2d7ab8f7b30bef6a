#pragma once
// TServiceReports: the reports the program sends its maker while the user allows it
// ("send_usage_info"): usage events and what is being listened to, and the version check.
// Reports are queued on the service download manager with no owner and no events: nothing is
// read back and a failure stays silent; the next report or check simply goes out later.
//
// Threads: SetIdentity, TrackUsage and RegisterListener may come from any thread (the
// listener report is also made from the player's metadata path).
#include "net/servicerequests.h"

#include <mutex>

class TDownloadManager;
class TDownloadJob;

class TServiceReports
{
public:
    TServiceReports(TDownloadManager& manager, QString baseUrl = ServiceBaseUrl());

    void SetIdentity(const TServiceIdentity& identity);
    TServiceIdentity Identity() const;
    bool Enabled() const;
    const QString& BaseUrl() const { return Base; }

    void TrackUsage(const QString& name, const QString& value);
    // The caller knows that something is playing (not paused).
    void RegisterListener(const TListenedItem& item);
    // Queues the version file; onDownloaded runs on the UI thread with the finished job.
    void CheckVersion(std::function<void(TDownloadJob& job)> onDownloaded);

private:
    void Queue(const QString& url);

    TDownloadManager& Manager;
    const QString Base;
    mutable std::mutex IdentityLock;
    TServiceIdentity Current;
};
