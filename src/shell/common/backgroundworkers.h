#pragma once
// The download managers and details loaders of the main window, created suspended in a fixed
// order with their folder, worker counts and priorities; resumed in two steps (at the first
// showing, and the feed-refresh and site managers 30 seconds later); stopped at close.
//
// Owned by the main window; UI thread.
#include "net/detailsloader.h"
#include "net/downloadmanager.h"
#include "shell/common/workmode.h"

#include <memory>
#include <vector>

class TBackgroundWorkers
{
public:
    // tempFolder receives the partial downloads and must exist.
    explicit TBackgroundWorkers(const QString& tempFolder);
    ~TBackgroundWorkers();

    // Every manager but feed refresh and sites, and the loaders given: those of the mode the
    // window opens in, so a large home fills the lists on screen before the other modes load.
    // ResumeAllLoaders starts the rest.
    void ResumeAtFirstShow(const std::vector<TDetailsLoader*>& firstLoaders);
    void ResumeAllLoaders();
    bool AllLoadersResumed() const { return LoadersResumed; }
    // The loaders that fill the lists of a mode (none for the weather).
    std::vector<TDetailsLoader*> LoadersOfMode(EWorkMode mode) const;
    // Feed refresh and sites.
    void ResumeDeferred();
    bool DeferredResumed() const { return Deferred; }
    // Terminates the loaders and stops every manager (queued tasks dropped, jobs cancelled).
    void Stop();

    std::unique_ptr<TDownloadManager> EnclosureDownloadManager;
    std::unique_ptr<TDownloadManager> CoverDownloadManager;
    std::unique_ptr<TDownloadManager> LyricsDownloadManager;
    std::unique_ptr<TDownloadManager> BookDownloadManager;
    std::unique_ptr<TDownloadManager> BookSearchDownloadManager;
    std::unique_ptr<TDownloadManager> FeedRefreshDownloadManager;
    std::unique_ptr<TDownloadManager> FeedFetchDownloadManager;
    std::unique_ptr<TDownloadManager> SiteDownloadManager;
    std::unique_ptr<TDownloadManager> PageImageDownloadManager;
    std::unique_ptr<TDownloadManager> IconDownloadManager;
    std::unique_ptr<TDownloadManager> WeatherDownloadManager;
    std::unique_ptr<TDownloadManager> ServiceDownloadManager;

    std::unique_ptr<TDetailsLoader> FeedLoader;
    std::unique_ptr<TDetailsLoader> RadioLoader;
    std::unique_ptr<TDetailsLoader> TVLoader;
    std::unique_ptr<TDetailsLoader> LibraryLoader;
    std::unique_ptr<TDetailsLoader> BookLoader;

private:
    bool Stopped = false;
    bool Deferred = false;
    bool LoadersResumed = false;
};
