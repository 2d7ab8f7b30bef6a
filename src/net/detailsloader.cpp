#include "net/detailsloader.h"

#include "net/netlog.h"
#include "platform/uihandover.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace {
// Idle pause between passes; Enqueue and Terminate wake the thread at once.
constexpr std::chrono::milliseconds IdleInterval{10};
} // namespace

TDetailsLoader::TDetailsLoader() = default;

TDetailsLoader::~TDetailsLoader()
{
    // Terminate abandons a report the thread may be waiting for, so a plain join does.
    Terminate();
    if (Thread.joinable())
        Thread.join();
}

void TDetailsLoader::Resume()
{
    if (TerminateRequested || Resumed.exchange(true))
        return;
    Thread = std::thread([this] { Loop(); });
}

void TDetailsLoader::Terminate()
{
    {
        std::lock_guard lock(QueueLock);
        TerminateRequested = true;
    }
    ReportsEnded.Begin();
    Changed.notify_all();
}

void TDetailsLoader::Enqueue(TLoadableItem* item, int kind)
{
    if (!item || TerminateRequested)
        return;
    item->AddPendingLoad(kind);
    {
        std::lock_guard lock(QueueLock);
        if (std::find(Queue.begin(), Queue.end(), item) != Queue.end())
            return;
        Queue.push_back(item);
    }
    Changed.notify_all();
}

bool TDetailsLoader::MoveToFront(TLoadableItem* item)
{
    std::lock_guard lock(QueueLock);
    const auto found = std::find(Queue.begin(), Queue.end(), item);
    if (found == Queue.end())
        return false;
    std::rotate(Queue.begin(), found, std::next(found));
    return true;
}

void TDetailsLoader::Dequeue(TLoadableItem* item)
{
    std::unique_lock lock(QueueLock);
    std::erase(Queue, item);
    if (Loading != item || !item)
        return;
    Dropped = true;
    // Once the load is over the pass only reports, and that report checks Dropped on the UI
    // thread, so there is no need to wait for it (it may be waiting for us).
    Changed.wait(lock, [&] { return Loading != item || Reporting; });
}

bool TDetailsLoader::IsQueued(TLoadableItem* item) const
{
    std::lock_guard lock(QueueLock);
    return std::find(Queue.begin(), Queue.end(), item) != Queue.end();
}

int TDetailsLoader::QueueCount() const
{
    std::lock_guard lock(QueueLock);
    return static_cast<int>(Queue.size());
}

TLoadableItem* TDetailsLoader::LoadingItem() const
{
    std::lock_guard lock(QueueLock);
    return Loading;
}

void TDetailsLoader::Loop()
{
    ApplyThreadPriority(Priority);
    while (!TerminateRequested) {
        RunPass();
        std::unique_lock lock(QueueLock);
        Changed.wait_for(lock, IdleInterval, [this] { return TerminateRequested || !Queue.empty(); });
    }
}

void TDetailsLoader::RunPass()
{
    TLoadableItem* item = nullptr;
    {
        std::lock_guard lock(QueueLock);
        if (Queue.empty() || TerminateRequested)
            return;
        item = Queue.front();
        Queue.pop_front();
        Loading = item;
        Dropped = false;
        Reporting = false;
    }
    int count = 0;
    bool loaded = false;
    try {
        count = item->RunPendingLoads();
        loaded = true;
    } catch (const std::exception& error) {
        qCWarning(lcNet) << "details load failed:" << error.what();
    } catch (...) {
        qCWarning(lcNet) << "details load failed";
    }
    LastCount = count;
    bool report = false;
    {
        std::lock_guard lock(QueueLock);
        report = loaded && !Dropped && !TerminateRequested && OnLoaded;
        Reporting = true;
    }
    Changed.notify_all();
    if (report) {
        RunOnUiThreadUnlessShutdown(
            [&] {
                bool dropped = false;
                {
                    std::lock_guard lock(QueueLock);
                    dropped = Dropped;
                }
                // Terminate and Dequeue come from this (the UI) thread, so this check is final.
                if (!TerminateRequested && !dropped)
                    OnLoaded(*this, item, count);
            },
            ReportsEnded);
    }
    {
        std::lock_guard lock(QueueLock);
        Loading = nullptr;
        Reporting = false;
    }
    Changed.notify_all();
}
