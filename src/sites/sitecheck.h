#pragma once
// TSiteCheck: keeps the watched sites' metadata and tells their changes. Each check downloads
// the site's page (RefreshSites, QueueSite), takes its title, keywords and description from
// the head (sitemeta.h) and stores them, and, when monitoring is on for the site, compares the
// MD5 digest of the whole page with the digest of the last recorded change. A different
// digest is recorded; it is announced unless it is the site's very first check. A page that
// failed to download changes nothing and announces nothing.
//
// Ownership: created by the main window (or a tool) with the database, the registry and the
// site download manager, which runs its completions on the UI thread and outlives this object.
// Threads: UI thread.
#include "sites/sitemeta.h"
#include "storage/sitestore.h"

#include <QString>

#include <functional>

class TDataManager;
class TDownloadJob;
class TDownloadManager;
class TPloxaObjects;
class TPloxaSite;

struct TSiteCheckResult
{
    TPloxaSite* Site = nullptr;
    int SiteId = 0;
    QString Address;
    QString Error; // the download's error; nothing was stored
    TSiteMeta Meta;
    QString Digest;        // empty when the site is not monitored
    bool Changed = false;  // a new history row was written
    bool Notified = false; // and announced
};

class TSiteCheck
{
public:
    // A page beyond this size fails the check: sites watched for changes are pages, not files.
    static constexpr qint64 MaxPageBytes = 16 * 1024 * 1024;

    TSiteCheck(TDataManager& db, TPloxaObjects& registry, TDownloadManager& siteManager);

    // Every site of the favourites, in list order; or only the given site. Resumes the manager.
    void RefreshSites(bool all, TPloxaSite* selected = nullptr);
    void QueueSite(TPloxaSite* site);
    // The stored site as an item of the favourites (the "Sites" category and FavoriteList);
    // the item already there when it is loaded. Null for an unknown id.
    TPloxaSite* LoadSite(int siteId);

    // Completion of a page download.
    void SiteDownloaded(TDownloadJob& job);
    // The check of a downloaded page: metadata, digest, history, notice.
    TSiteCheckResult CheckPage(TPloxaSite* site, const QByteArray& page, const QByteArray& httpCharset);

    // A change to announce: the site (its fields already refreshed) and the caption
    // ("Changed: <name>").
    std::function<void(TPloxaSite* site, const QString& caption)> AnnounceChange;
    // Every completion, whatever its outcome.
    std::function<void(const TSiteCheckResult& result)> Checked;

private:
    TDataManager& Data;
    TPloxaObjects& Registry;
    TDownloadManager& Manager;
    TSiteStore Store;
};
