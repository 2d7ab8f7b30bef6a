#pragma once
// The "synchronised call": a worker hands a function to the UI thread (Qt's main thread) and
// waits until it has run.
//
// Call it only from worker threads and never while holding a lock that the UI thread may
// wait for. Anyone on the UI thread who waits for such a worker must keep processing events
// meanwhile (see WaitProcessingEvents), or the two wait for each other.
#include <functional>

// Runs fn on the UI thread and returns when it is done. Runs it directly when called on the
// UI thread itself or when there is no application object (tools, benchmarks).
// Exceptions thrown by fn are caught and dropped.
void RunOnUiThread(const std::function<void()>& fn);

// True on the thread of the application object, or when there is none.
bool IsUiThread();

// Waits until done() holds, checking every few milliseconds. On the UI thread it processes
// events while waiting, so that workers blocked in RunOnUiThread can finish.
void WaitProcessingEvents(const std::function<bool()>& done);
