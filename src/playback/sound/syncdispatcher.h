#pragma once
// The sound layer's callback thread. Syncs and encoder notifications are queued here from
// GStreamer, network and encoder threads and run one at a time on this thread, so a callback
// that blocks (a synchronous hand-over to the UI thread) or frees its channel can never hold
// up or deadlock the threads that produce the sound.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TSyncDispatcher
{
public:
    // The process-wide dispatcher; created on first use and kept until the process ends.
    static TSyncDispatcher& Instance();

    // Queues a call; never blocks. Safe from any thread, including the callback thread.
    void Post(std::function<void()> call);
    bool IsCallbackThread() const;
    // Waits until every call queued so far has run; returns at once on the callback thread.
    void Flush();

private:
    TSyncDispatcher();
    void Run();

    std::mutex Mutex;
    std::condition_variable Wake;
    // Flush waits on Done for the count of finished calls to reach the count it saw queued.
    std::condition_variable Done;
    std::deque<std::function<void()>> Queue;
    std::uint64_t Queued = 0;
    std::uint64_t Finished = 0;
    std::thread Thread;
    std::thread::id ThreadId;
};
