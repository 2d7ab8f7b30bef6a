#include "feedsession.h"

#include "items/ploxarsschannel.h"
#include "util/localeid.h"
#include <QCoreApplication>
#include <QThread>

#include <QDir>

namespace {
// A command-line program has no event loop of its own: the feed completions it waits for
// reach this thread as events.
void WaitWhileProcessingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}
} // namespace

TFeedSession::TFeedSession(const QString& home)
{
    const QString folder = QDir(home).absolutePath() + QLatin1Char('/');
    Db = std::make_unique<TDataManager>(nullptr, folder, DefaultLanguageId());
    Db->LoadLookups();
    Registry = std::make_unique<TPloxaObjects>(*Db);
    for (const char* name : {"temp/", "mediacache/", "imagecache/"})
        QDir().mkpath(folder + QLatin1String(name));
    Registry->SetMediaFolder(folder + QStringLiteral("mediacache/"));
    Registry->SetCacheFolder(folder + QStringLiteral("imagecache/"));

    const auto makeManager = [&](int workers) {
        auto manager = std::make_unique<TDownloadManager>(folder + QStringLiteral("temp/"));
        manager->SetMaxJobs(workers);
        manager->SetPriority(EThreadPriority::Lowest);
        manager->SetSyncCallbacks(false);
        return manager;
    };
    RefreshManager = makeManager(1);
    FetchManager = makeManager(3);
    Refresh = std::make_unique<TFeedRefresh>(*Db, *Registry, *RefreshManager, *FetchManager);
    Refresh->Refreshed = [this](const TFeedRefreshResult& result) {
        if (!Results.contains(result.ChannelId))
            Order.append(result.ChannelId);
        Results.insert(result.ChannelId, result);
    };
    Refresh->ChannelAdded = [this](TPloxaRSSChannel* channel) { Added.append(channel->Id); };
    // A command can not ask for credentials; the stored ones are sent.
    Refresh->AskCredentials = nullptr;
}

TFeedSession::~TFeedSession()
{
    RefreshManager.reset();
    FetchManager.reset();
    Refresh.reset();
    Registry.reset();
}

void TFeedSession::Wait()
{
    RefreshManager->Resume();
    FetchManager->Resume();
    // A completion queues its follow-ups before its job ends, so both queues empty and idle
    // means every completion, follow-ups included, has run.
    WaitWhileProcessingEvents([this] { return RefreshManager->Idle() && FetchManager->Idle(); });
}
