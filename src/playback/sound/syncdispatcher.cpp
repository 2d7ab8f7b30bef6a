#include "playback/sound/syncdispatcher.h"

#include "playback/sound/soundlog.h"

#include <future>
#include <memory>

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
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Post([done] { done->set_value(); });
    finished.wait();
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
    }
}
