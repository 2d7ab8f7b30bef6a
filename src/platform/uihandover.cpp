#include "platform/uihandover.h"

#include "platform/platformlog.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

struct TShutdownSignal::TState
{
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Begun = false;
};

namespace {
enum class ECallState
{
    Pending,
    Running,
    Done,
    Abandoned
};

struct TCall
{
    ECallState State = ECallState::Pending;
};

void RunGuarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        qCWarning(lcPlatform) << "UI hand-over: the function failed:" << error.what();
    } catch (...) {
        qCWarning(lcPlatform) << "UI hand-over: the function failed with an unknown exception";
    }
}
} // namespace

TShutdownSignal::TShutdownSignal() : State(std::make_shared<TState>())
{
}

TShutdownSignal::~TShutdownSignal() = default;

void TShutdownSignal::Begin()
{
    {
        std::lock_guard lock(State->Mutex);
        State->Begun = true;
    }
    State->Changed.notify_all();
}

bool TShutdownSignal::Begun() const
{
    std::lock_guard lock(State->Mutex);
    return State->Begun;
}

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& fn)
{
    if (IsUiThread()) {
        RunGuarded(fn);
        return;
    }
    // Qt's blocking call already orders the two threads; the mutex only makes that order
    // visible to thread sanitizers, which cannot see inside Qt's own semaphore.
    std::mutex handOver;
    handOver.lock();
    handOver.unlock();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            std::lock_guard lock(handOver);
            RunGuarded(fn);
        },
        Qt::BlockingQueuedConnection);
    std::lock_guard lock(handOver);
}

bool RunOnUiThreadUnlessShutdown(const std::function<void()>& fn, TShutdownSignal& shutdown)
{
    const std::shared_ptr<TShutdownSignal::TState> state = shutdown.State;
    if (IsUiThread()) {
        if (shutdown.Begun())
            return false;
        RunGuarded(fn);
        return true;
    }
    auto call = std::make_shared<TCall>();
    {
        std::lock_guard lock(state->Mutex);
        if (state->Begun)
            return false;
    }
    // The queued function keeps its own copy of fn and of the shared states: an abandoned
    // call may be delivered after the worker, its captures and the signal's owner are gone,
    // and then only looks at its state.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, call, fn] {
            {
                std::lock_guard lock(state->Mutex);
                if (call->State != ECallState::Pending)
                    return;
                if (state->Begun) {
                    call->State = ECallState::Abandoned;
                    state->Changed.notify_all();
                    return;
                }
                call->State = ECallState::Running;
            }
            RunGuarded(fn);
            {
                std::lock_guard lock(state->Mutex);
                call->State = ECallState::Done;
            }
            state->Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->Mutex);
    state->Changed.wait(lock, [&] {
        return call->State == ECallState::Done || call->State == ECallState::Abandoned ||
               (state->Begun && call->State == ECallState::Pending);
    });
    if (call->State == ECallState::Done)
        return true;
    call->State = ECallState::Abandoned;
    return false;
}
