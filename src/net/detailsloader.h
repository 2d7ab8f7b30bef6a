#pragma once
// TDetailsLoader: a queue thread that loads items' children in the background.
//
// The UI thread queues an item with the kind of load it needs (Enqueue); the loader thread
// takes items first in first out, calls their RunPendingLoads and then reports OnLoaded
// (loader, item, count) on the UI thread, waiting until the handler returns. After
// Terminate no OnLoaded call is made any more, even for a load that was running.
//
// Ownership and threads: owned by one owner on the UI thread (the main window owns five),
// created suspended; the owner sets OnLoaded and the priority, then calls Resume. Enqueue,
// Dequeue and Terminate come from the UI thread. Items are not owned (see loadableitem.h);
// once Dequeue(item) returns, the loader no longer touches the item, so it may be freed.
// Destroying the loader terminates it and waits for its thread; a report still waiting for
// the UI thread is abandoned then, so the wait needs no event processing.
#include "net/loadableitem.h"
#include "net/threadpriority.h"
#include "platform/uihandover.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TDetailsLoader;

using TDetailsLoadedEvent = std::function<void(TDetailsLoader& loader, TLoadableItem* item, int count)>;

class TDetailsLoader
{
public:
    TDetailsLoader();
    ~TDetailsLoader();
    TDetailsLoader(const TDetailsLoader&) = delete;
    TDetailsLoader& operator=(const TDetailsLoader&) = delete;

    // Configuration, before Resume.
    void SetOnLoaded(TDetailsLoadedEvent handler) { OnLoaded = std::move(handler); }
    void SetPriority(EThreadPriority priority) { Priority = priority; }

    // Starts the thread; later calls do nothing.
    void Resume();
    // Stops taking items and reporting; the running load, if any, finishes unreported.
    void Terminate();
    bool Terminated() const { return TerminateRequested; }

    // Adds kind to the item's pending loads and appends the item unless it is queued already.
    void Enqueue(TLoadableItem* item, int kind);
    // Removes the item from the queue. When the item is being loaded right now, waits until
    // that load has finished; its OnLoaded is then skipped.
    void Dequeue(TLoadableItem* item);
    // Moves a queued item to the head of the queue (the user is looking at it); false when
    // it is not queued.
    bool MoveToFront(TLoadableItem* item);

    bool IsQueued(TLoadableItem* item) const;
    int QueueCount() const;
    // The item being loaded, or null; and the result of the last load.
    TLoadableItem* LoadingItem() const;
    int LoadedCount() const { return LastCount; }

private:
    void Loop();
    void RunPass();

    TDetailsLoadedEvent OnLoaded;
    std::atomic<EThreadPriority> Priority{EThreadPriority::Normal};
    std::atomic<bool> TerminateRequested{false};
    std::atomic<bool> Resumed{false};
    std::atomic<int> LastCount{0};

    // Guards Queue, Loading and Dropped.
    mutable std::mutex QueueLock;
    std::condition_variable Changed;
    std::deque<TLoadableItem*> Queue;
    TLoadableItem* Loading = nullptr;
    bool Dropped = false;   // the loading item was dequeued meanwhile
    bool Reporting = false; // the pass is past the load and only reports
    // Begun by Terminate: reports not yet started are dropped.
    TShutdownSignal ReportsEnded;
    std::thread Thread;
};
