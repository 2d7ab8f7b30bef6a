#pragma once
// Handing work from a worker thread to the UI thread (Qt's main thread) and waiting for it:
// the "synchronised call". One utility, two modes:
//
// - Blocking (RunOnUiThread): the worker waits until fn has run on the UI thread. Use it only
//   for workers the UI thread never waits for (never joins, never blocks on); otherwise the
//   two wait for each other.
// - Abandoned at shutdown (RunOnUiThreadUnlessShutdown): the worker waits until fn has run,
//   or until the given TShutdownSignal begins, whichever comes first. An abandoned call
//   returns false without running fn, and fn never runs later. A UI thread that begins the
//   shutdown can then simply join the worker: no event processing, no nested loop.
//
// Callers: worker threads, holding no lock that the UI thread may wait for. Called on the UI
// thread itself, or in a program without an application object (tools, benchmarks), fn runs
// directly. A program with an application object must run its event loop (or process
// events) while workers hand over, or their calls wait.
//
// Exceptions thrown by fn are caught on the UI thread and logged in the "ploxa.platform"
// category; they never reach the worker or the event loop.
#include <functional>
#include <memory>

class QObject;

// A shutdown that abandoned hand-over calls watch: of the program, of one component (a
// download job, a loader) or of one piece of work (an open of the player). It begins once
// and stays begun. Any thread may begin it; Begin releases every worker waiting in a call
// tied to it whose function has not started yet. A call whose function is already running
// on the UI thread is finished first (a function that begins its own shutdown cannot be
// undone half way).
class TShutdownSignal
{
public:
    TShutdownSignal();
    ~TShutdownSignal();
    TShutdownSignal(const TShutdownSignal&) = delete;
    TShutdownSignal& operator=(const TShutdownSignal&) = delete;

    void Begin();
    bool Begun() const;

    struct TState;

private:
    friend bool RunOnUiThreadUnlessShutdown(const std::function<void()>& fn, TShutdownSignal& shutdown);
    // Shared with queued calls, which may outlive the signal's owner.
    std::shared_ptr<TState> State;
};

// Blocking mode: returns when fn has run on the UI thread.
void RunOnUiThread(const std::function<void()>& fn);

// Abandoned-at-shutdown mode: true when fn ran; false when the shutdown began first (also
// when it had begun before the call), and then fn never runs.
bool RunOnUiThreadUnlessShutdown(const std::function<void()>& fn, TShutdownSignal& shutdown);

// Queued mode: returns at once; fn runs later on the UI thread, unless context is gone by
// then. Without an application object fn runs directly.
void PostToUiThread(QObject* context, std::function<void()> fn);

// True on the thread of the application object, or when there is none.
bool IsUiThread();
