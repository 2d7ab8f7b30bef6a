#include "platform/uihandover.h"

#include "platform/platformlog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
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

// The work handed to the UI thread waits here. Qt's events carry nothing: each only tells the
// UI thread to run what is queued. So a call and everything it refers to pass through this
// mutex, an order every observer can see, thread sanitizers included (Qt's event queue and
// semaphore live in an uninstrumented library).
struct TQueuedCall
{
    std::function<void()> Run;
    ECallState State = ECallState::Pending;
};

struct THandOverQueue
{
    std::mutex Mutex;
    std::condition_variable Finished;
    std::deque<std::shared_ptr<TQueuedCall>> Calls;
};

THandOverQueue& Queue()
{
    // Never destroyed: a worker may hand over while the process exits.
    static THandOverQueue* queue = new THandOverQueue;
    return *queue;
}

// On the UI thread: every call queued so far, oldest first.
void RunQueuedCalls()
{
    THandOverQueue& queue = Queue();
    for (;;) {
        std::shared_ptr<TQueuedCall> call;
        {
            std::lock_guard lock(queue.Mutex);
            if (queue.Calls.empty())
                return;
            call = std::move(queue.Calls.front());
            queue.Calls.pop_front();
            call->State = ECallState::Running;
        }
        RunGuarded(call->Run);
        {
            std::lock_guard lock(queue.Mutex);
            call->State = ECallState::Done;
            call->Run = nullptr;
        }
        queue.Finished.notify_all();
    }
}

// The event asks for the queue to run; its function object holds no data of ours.
void WakeUiThread(Qt::ConnectionType type)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RunQueuedCalls(); }, type);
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
    THandOverQueue& queue = Queue();
    auto call = std::make_shared<TQueuedCall>();
    call->Run = fn;
    {
        std::lock_guard lock(queue.Mutex);
        queue.Calls.push_back(call);
    }
    // Returns once the event was handled, which ran every call queued before it (ours too,
    // unless a function still running reached the event loop), or once Qt dropped the event.
    WakeUiThread(Qt::BlockingQueuedConnection);
    std::unique_lock lock(queue.Mutex);
    if (call->State == ECallState::Pending) {
        // Dropped with the application object: the function never runs.
        std::erase(queue.Calls, call);
        return;
    }
    queue.Finished.wait(lock, [&] { return call->State == ECallState::Done; });
}

void PostToUiThread(QObject* context, std::function<void()> fn)
{
    if (!QCoreApplication::instance()) {
        RunGuarded(fn);
        return;
    }
    auto queued = std::make_shared<TQueuedCall>();
    queued->Run = [guard = QPointer<QObject>(context), fn = std::move(fn)] {
        if (guard)
            fn();
    };
    // Held while Qt takes the event, so the UI thread's first look at the queue comes after
    // the event was made.
    std::lock_guard lock(Queue().Mutex);
    Queue().Calls.push_back(std::move(queued));
    WakeUiThread(Qt::QueuedConnection);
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
    auto queued = std::make_shared<TQueuedCall>();
    queued->Run = [state, call, fn] {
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
    };
    {
        // Held while Qt takes the event, so the UI thread's first look at the queue comes
        // after the event was made.
        std::lock_guard lock(Queue().Mutex);
        Queue().Calls.push_back(std::move(queued));
        WakeUiThread(Qt::QueuedConnection);
    }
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
