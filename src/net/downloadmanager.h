#pragma once
// TDownloadManager: a queue of HTTP downloads served by up to MaxJobs worker threads.
//
// Ownership and threads: created and owned by one owner on the UI thread (the main window
// owns one per kind of traffic). The owner configures it while it is suspended (MaxJobs,
// priority, SyncCallbacks, HTTP settings), then calls Resume. AddTask, Cancel, CancelAll,
// Clear, PauseQueue, ResumeQueue and Stop are meant for the UI thread; AddTask and the
// Cancel calls are also safe from other threads (a worker-side completion may queue more).
// Every task is served newest first. Events run on the UI thread while the job waits
// (OnComplete on the job's own thread when SyncCallbacks is off: then it must not touch
// UI objects). The downloaded file is deleted as soon as OnComplete returns.
//
// Destroying the manager stops it, cancels every job silently and waits for the jobs to end.
// The jobs' events that have not started by then are abandoned (see platform/uihandover.h),
// so the wait needs no event processing. Never destroy a manager, or call Clear, from inside
// one of its own events: the job that runs the event can not end before the event returns.
#include "net/downloadtask.h"
#include "net/http/httpsettings.h"
#include "net/threadpriority.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TDownloadJob;

class TDownloadManager
{
public:
    static constexpr int DefaultMaxJobs = 7;

    // Created suspended: tasks may be added, none starts before Resume. folder receives the
    // downloads ("/" is appended when missing) and must exist.
    explicit TDownloadManager(const QString& folder);
    ~TDownloadManager();
    TDownloadManager(const TDownloadManager&) = delete;
    TDownloadManager& operator=(const TDownloadManager&) = delete;

    // Configuration, before Resume.
    void SetMaxJobs(int maxJobs);
    int MaxJobs() const { return MaxJobCount; }
    void SetSyncCallbacks(bool sync) { Sync = sync; }
    bool SyncCallbacks() const { return Sync; }
    void SetPriority(EThreadPriority priority) { Priority = priority; }
    EThreadPriority ThreadPriority() const { return Priority; }
    // User agent, Accept-Language (see http/acceptlanguage.h), trusted certificates, time-outs.
    void SetHttpSettings(const THttpSettings& settings);
    THttpSettings HttpSettings() const;
    // Accept-Language starts as CurrentDownloadAcceptLanguage() at creation; after the user
    // switched the interface language, the owner calls this (UI thread) to follow it.
    void RefreshAcceptLanguage();
    const QString& Folder() const { return FolderPath; }

    // Starts the queue thread; later calls do nothing.
    void Resume();

    // Queues a request unless the manager is stopped, the address is empty, or a waiting
    // task or running job has the same address (exact comparison) and the same owner.
    void AddTask(TDownloadTask task);
    void AddTask(const QString& url, TDownloadOwner owner, const QStringList& postData, bool isPost,
                 TDownloadAuthorizationEvent onAuthorization, TDownloadProgressEvent onProgress,
                 TDownloadEvent onComplete, TDownloadEvent onStart = {});

    // Drops the owner's waiting tasks and ends its first running job: silently (no more
    // events) or with the completion event reporting "Download terminated".
    void Cancel(TDownloadOwner owner, bool silent);
    // The same for every task and job.
    void CancelAll(bool silent);
    // Drops every waiting task, ends every job without any further event and waits until no
    // job runs. UI thread; events of other managers do not run meanwhile.
    void Clear();

    // No new job starts while paused; running jobs go on.
    void PauseQueue() { PausedFlag = true; }
    void ResumeQueue();
    bool Paused() const { return PausedFlag; }

    // Ends the queue thread and cancels everything silently; later AddTask calls are ignored.
    void Stop();

    int RunningCount() const;
    int WaitingCount() const;
    // Nothing waiting and nothing running, seen at one moment: the two counts read one after
    // the other can both be zero while a task moves from waiting to running.
    bool Idle() const;

private:
    struct TRunningJob
    {
        std::unique_ptr<TDownloadJob> Job;
        std::thread Thread;
    };

    void Loop();
    void StartJobs();
    void JobEnded(TDownloadJob* job);
    void JoinEndedJobs();
    void WaitForJobsToEnd();
    void Wake();

    const QString FolderPath;
    std::atomic<int> MaxJobCount{DefaultMaxJobs};
    std::atomic<bool> Sync{true};
    std::atomic<EThreadPriority> Priority{EThreadPriority::Normal};
    std::atomic<bool> PausedFlag{false};
    std::atomic<bool> Stopped{false};
    std::atomic<bool> Resumed{false};

    // Guards Tasks, Jobs, EndedJobs and the HTTP settings. One lock for both lists, so a task
    // is never seen in neither list while it becomes a job; it is held only briefly and
    // never while an event runs.
    mutable std::mutex ListsLock;
    std::condition_variable WakeUp;
    bool WakeRequested = false;
    std::vector<TDownloadTask> Tasks; // back = newest = served first
    std::list<TRunningJob> Jobs;
    std::list<TRunningJob> EndedJobs;
    THttpSettings Http;
    std::thread QueueThread;
};
