/*
 * Creates the program's download managers and detail loaders with fixed job counts and priorities,
 * and starts them in stages. ResumeAtFirstShow starts the first page's loaders and most managers,
 * ResumeAllLoaders starts every loader, and ResumeDeferred starts the feed-refresh and site
 * managers; the last two run once each through their flags. Stop, also called by the destructor,
 * terminates every loader and stops every manager, and after it no Resume method does anything.
 */
#include "shell/common/backgroundworkers.h"

#include "library/lookupendpoints.h"

namespace {
// workers becomes the manager's job limit; sync is handed to SetSyncCallbacks, false only for the
// two feed managers below.
std::unique_ptr<TDownloadManager> MakeManager(const QString& folder, int workers, EThreadPriority priority,
                                              bool sync)
{
    auto manager = std::make_unique<TDownloadManager>(folder);
    manager->SetMaxJobs(workers);
    manager->SetPriority(priority);
    manager->SetSyncCallbacks(sync);
    return manager;
}

std::unique_ptr<TDetailsLoader> MakeLoader()
{
    auto loader = std::make_unique<TDetailsLoader>();
    loader->SetPriority(EThreadPriority::Lowest);
    return loader;
}
} // namespace

TBackgroundWorkers::TBackgroundWorkers(const QString& tempFolder)
{
    const auto low = EThreadPriority::Lowest;
    EnclosureDownloadManager = MakeManager(tempFolder, 5, low, true);
    CoverDownloadManager = MakeManager(tempFolder, 1, low, true);
    LyricsDownloadManager = MakeManager(tempFolder, 1, low, true);
    // The cover and lyrics services want to know who asks.
    for (TDownloadManager* lookup : {CoverDownloadManager.get(), LyricsDownloadManager.get()}) {
        // Copy, change and set back, so the rest of the manager's HTTP settings stay as they were.
        THttpSettings http = lookup->HttpSettings();
        http.UserAgent = LookupUserAgent();
        lookup->SetHttpSettings(http);
    }
    BookDownloadManager = MakeManager(tempFolder, 1, low, true);
    BookSearchDownloadManager = MakeManager(tempFolder, 1, low, true);
    // The feed completions parse and store on the worker itself.
    FeedRefreshDownloadManager = MakeManager(tempFolder, 1, low, false);
    FeedFetchDownloadManager = MakeManager(tempFolder, 3, low, false);
    SiteDownloadManager = MakeManager(tempFolder, 3, low, true);
    PageImageDownloadManager = MakeManager(tempFolder, 8, low, true);
    IconDownloadManager = MakeManager(tempFolder, 5, low, true);
    // Weather is the only manager at Normal priority; all the others run at Lowest.
    WeatherDownloadManager = MakeManager(tempFolder, 1, EThreadPriority::Normal, true);
    ServiceDownloadManager = MakeManager(tempFolder, 5, low, true);

    FeedLoader = MakeLoader();
    RadioLoader = MakeLoader();
    TVLoader = MakeLoader();
    LibraryLoader = MakeLoader();
    BookLoader = MakeLoader();
}

TBackgroundWorkers::~TBackgroundWorkers()
{
    Stop();
}

void TBackgroundWorkers::ResumeAtFirstShow(const std::vector<TDetailsLoader*>& firstLoaders)
{
    if (Stopped)
        return;
    for (TDetailsLoader* loader : firstLoaders)
        loader->Resume();
    // With no first loaders, as LoadersOfMode gives for Weather, every loader starts here instead.
    if (firstLoaders.empty())
        ResumeAllLoaders();
    // FeedRefresh and Site managers are left out; they start only in ResumeDeferred.
    for (auto* manager :
         {EnclosureDownloadManager.get(), CoverDownloadManager.get(), LyricsDownloadManager.get(),
          BookDownloadManager.get(), PageImageDownloadManager.get(), WeatherDownloadManager.get(),
          ServiceDownloadManager.get(), FeedFetchDownloadManager.get(), BookSearchDownloadManager.get()})
        manager->Resume();
    // The player thread resumes between these two in the full start-up; it lives elsewhere.
    IconDownloadManager->Resume();
}

void TBackgroundWorkers::ResumeAllLoaders()
{
    // LoadersResumed makes repeated calls no-ops; loaders already resumed at first show get Resume
    // again on the first call.
    if (Stopped || LoadersResumed)
        return;
    LoadersResumed = true;
    for (auto* loader :
         {FeedLoader.get(), RadioLoader.get(), TVLoader.get(), LibraryLoader.get(), BookLoader.get()})
        loader->Resume();
}

std::vector<TDetailsLoader*> TBackgroundWorkers::LoadersOfMode(EWorkMode mode) const
{
    switch (mode) {
    case EWorkMode::Radio:
        return {RadioLoader.get()};
    case EWorkMode::Feeds:
        return {FeedLoader.get()};
    case EWorkMode::TV:
        return {TVLoader.get()};
    case EWorkMode::Library:
        return {LibraryLoader.get()};
    case EWorkMode::Books:
        return {BookLoader.get()};
    case EWorkMode::Favorites:
        // The favourites gather every kind.
        return {RadioLoader.get(), TVLoader.get(), FeedLoader.get(), BookLoader.get()};
    case EWorkMode::Weather:
        break;
    }
    // Weather has no loader, so the caller gets an empty list.
    return {};
}

void TBackgroundWorkers::ResumeDeferred()
{
    if (Stopped || Deferred)
        return;
    Deferred = true;
    FeedRefreshDownloadManager->Resume();
    SiteDownloadManager->Resume();
}

void TBackgroundWorkers::Stop()
{
    // A repeat Stop, including the destructor's call after an explicit one, returns here.
    if (Stopped)
        return;
    Stopped = true;
    // Loaders are terminated before any manager is stopped.
    for (auto* loader :
         {FeedLoader.get(), RadioLoader.get(), TVLoader.get(), LibraryLoader.get(), BookLoader.get()})
        loader->Terminate();
    for (auto* manager :
         {EnclosureDownloadManager.get(), CoverDownloadManager.get(), LyricsDownloadManager.get(),
          BookDownloadManager.get(), BookSearchDownloadManager.get(), FeedRefreshDownloadManager.get(),
          FeedFetchDownloadManager.get(), SiteDownloadManager.get(), PageImageDownloadManager.get(),
          IconDownloadManager.get(), WeatherDownloadManager.get(), ServiceDownloadManager.get()})
        manager->Stop();
}
