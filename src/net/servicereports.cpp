/*
 * Turns usage events, listener reports and the version check into tasks on the shared download
 * manager, with their addresses built by the service request functions. Usage and listener reports
 * go out only while the current identity allows usage info. The identity sits behind a mutex and
 * each report copies it once. The version check is queued regardless of that flag, with a size cap
 * and a completion callback.
 */
#include "net/servicereports.h"

#include "net/downloadmanager.h"

namespace {

// A version file is a few bytes; anything larger is not one.
constexpr qint64 MaxVersionFileBytes = 4096;

} // namespace

TServiceReports::TServiceReports(TDownloadManager& manager, QString baseUrl) : Manager(manager), Base(std::move(baseUrl))
{
}

void TServiceReports::SetIdentity(const TServiceIdentity& identity)
{
    std::lock_guard lock(IdentityLock);
    Current = identity;
}

TServiceIdentity TServiceReports::Identity() const
{
    std::lock_guard lock(IdentityLock);
    return Current;
}

bool TServiceReports::Enabled() const
{
    std::lock_guard lock(IdentityLock);
    return Current.SendUsageInfo;
}

void TServiceReports::TrackUsage(const QString& name, const QString& value)
{
    // One snapshot serves both the flag test and the request, so a concurrent SetIdentity cannot
    // mix an old flag with new credentials.
    const TServiceIdentity identity = Identity();
    if (identity.SendUsageInfo)
        Queue(TrackUsageRequest(Base, identity, name, value));
}

void TServiceReports::RegisterListener(const TListenedItem& item)
{
    const TServiceIdentity identity = Identity();
    if (identity.SendUsageInfo)
        Queue(ListenerRequest(Base, identity.InstallationId, item));
}

void TServiceReports::CheckVersion(std::function<void(TDownloadJob& job)> onDownloaded)
{
    TDownloadTask task;
    task.Url = VersionFileUrl(Base);
    task.OnComplete = std::move(onDownloaded);
    task.MaxBytes = MaxVersionFileBytes;
    Manager.AddTask(std::move(task));
}

void TServiceReports::Queue(const QString& url)
{
    // ListenerRequest returns an empty address when there is nothing to report, and no task is
    // made for it.
    if (url.isEmpty())
        return;
    TDownloadTask task;
    task.Url = url;
    Manager.AddTask(std::move(task));
}
