#include "playback/sound/syncdispatcher.h"

#include "playback/sound/soundlog.h"

TSyncDispatcher& TSyncDispatcher::Instance()
{
    // Deliberately never destroyed: the thread waits on members that must outlive exit().
    static TSyncDispatcher* dispatcher = new TSyncDispatcher;
    return *dispatcher;
}

TSyncDispatcher::TSyncDispatcher() : Thread([this] { Run(); })
{
    ThreadId = Thread.get_id();
    Thread.detach();
}

void TSyncDispatcher::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(Mutex);
        Queue.push_back(std::move(call));
        ++Queued;
    }
    Wake.notify_one();
}

bool TSyncDispatcher::IsCallbackThread() const
{
    return std::this_thread::get_id() == ThreadId;
}

void TSyncDispatcher::Flush()
{
    if (IsCallbackThread())
        return;
    // A count under the queue's own mutex: what the calls did is ordered before the caller's
    // next step for every observer, thread sanitizers included.
    std::unique_lock lock(Mutex);
    const std::uint64_t target = Queued;
    Done.wait(lock, [this, target] { return Finished >= target; });
}

void TSyncDispatcher::Run()
{
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock lock(Mutex);
            Wake.wait(lock, [this] { return !Queue.empty(); });
            call = std::move(Queue.front());
            Queue.pop_front();
        }
        try {
            call();
        } catch (const std::exception& error) {
            qCWarning(lcSound) << "sound callback failed:" << error.what();
        } catch (...) {
            qCWarning(lcSound) << "sound callback failed";
        }
        // What the call captured is released before a flush can see it finished.
        call = nullptr;
        {
            std::lock_guard lock(Mutex);
            ++Finished;
        }
        Done.notify_all();
    }
}
