/*
 * Keeps a list of waiting download tasks and a list of running jobs, each job with a thread of its
 * own, and moves tasks into jobs from a queue thread. Loop wakes on AddTask, a finished job,
 * ResumeQueue or SetMaxJobs, or after PollInterval, joins the threads of ended jobs and starts new
 * ones up to MaxJobCount. A job's thread runs the job and then moves its entry from Jobs to
 * EndedJobs through JobEnded; only the queue thread and the destructor join those threads.
 * ListsLock guards the lists, Http and WakeRequested, and WakeUp serves both the queue thread and
 * WaitForJobsToEnd.
 */
#include "net/downloadmanager.h"

#include "net/downloadjob.h"
#include "net/http/acceptlanguage.h"
#include "net/netlog.h"
#include "util/folders.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace {
// The queue looks at its lists at least this often; AddTask, a finished job and
// ResumeQueue wake it at once.
constexpr std::chrono::milliseconds PollInterval{10};
} // namespace

TDownloadManager::TDownloadManager(const QString& folder) : FolderPath(WithTrailingSlash(folder))
{
    // New jobs take the settings as they stand when they start; RefreshAcceptLanguage renews this
    // header later.
    Http.AcceptLanguage = CurrentDownloadAcceptLanguage();
}

TDownloadManager::~TDownloadManager()
{
    // Stop cancels every job silently, so none waits for the UI thread; the queue thread is joined
    // before waiting for the jobs, so no new job starts meanwhile, and the threads of ended jobs
    // are joined last.
    Stop();
    if (QueueThread.joinable())
        QueueThread.join();
    WaitForJobsToEnd();
    JoinEndedJobs();
}

void TDownloadManager::SetMaxJobs(int maxJobs)
{
    // At least one job: 0 or a negative count becomes 1.
    MaxJobCount = std::max(1, maxJobs);
    Wake();
}

void TDownloadManager::SetHttpSettings(const THttpSettings& settings)
{
    std::lock_guard lock(ListsLock);
    Http = settings;
}

THttpSettings TDownloadManager::HttpSettings() const
{
    std::lock_guard lock(ListsLock);
    return Http;
}

void TDownloadManager::RefreshAcceptLanguage()
{
    std::lock_guard lock(ListsLock);
    Http.AcceptLanguage = CurrentDownloadAcceptLanguage();
}

void TDownloadManager::Resume()
{
    // Stop before Resume keeps the queue thread from ever starting; exchange makes a second Resume
    // do nothing.
    if (Stopped || Resumed.exchange(true))
        return;
    QueueThread = std::thread([this] { Loop(); });
}

void TDownloadManager::AddTask(TDownloadTask task)
{
    if (Stopped || task.Url.isEmpty())
        return;
    {
        std::lock_guard lock(ListsLock);
        const auto sameTask = [&](const TDownloadTask& waiting) {
            return waiting.Url == task.Url && waiting.Owner == task.Owner;
        };
        // The same address and owner already waiting makes the new task a no-op, even when its
        // events or post data differ.
        if (std::any_of(Tasks.begin(), Tasks.end(), sameTask))
            return;
        // A job already delivering its answer does not count: the caller may have read that
        // answer and be asking again, and a dropped request never completes.
        for (const TRunningJob& running : Jobs) {
            if (running.Job->Url() == task.Url && running.Job->Owner() == task.Owner &&
                !running.Job->CompletionBegun())
                return;
        }
        Tasks.push_back(std::move(task));
        // Set under the lock, so a queue thread about to wait sees it and does not sleep out its
        // interval.
        WakeRequested = true;
    }
    WakeUp.notify_all();
}

void TDownloadManager::AddTask(const QString& url, TDownloadOwner owner, const QStringList& postData,
                               bool isPost, TDownloadAuthorizationEvent onAuthorization,
                               TDownloadProgressEvent onProgress, TDownloadEvent onComplete,
                               TDownloadEvent onStart)
{
    AddTask(TDownloadTask{url,
                          isPost,
                          postData,
                          owner,
                          std::move(onAuthorization),
                          std::move(onProgress),
                          std::move(onComplete),
                          std::move(onStart),
                          {},
                          0});
}

void TDownloadManager::Cancel(TDownloadOwner owner, bool silent)
{
    std::lock_guard lock(ListsLock);
    // Every waiting task of the owner goes, but only the first running job of the owner not yet
    // terminated is stopped; a second call reaches the next one.
    std::erase_if(Tasks, [&](const TDownloadTask& task) { return task.Owner == owner; });
    for (TRunningJob& running : Jobs) {
        if (running.Job->Owner() == owner && !running.Job->Terminated()) {
            // Silent marks the job aborted, so no event of it runs; otherwise cancelled, so its
            // completion still runs with the terminated error.
            if (silent)
                running.Job->MarkAborted();
            else
                running.Job->MarkCancelled();
            running.Job->Terminate();
            break;
        }
    }
}

void TDownloadManager::CancelAll(bool silent)
{
    std::lock_guard lock(ListsLock);
    Tasks.clear();
    // Unlike Cancel, jobs already terminated are marked again: with silent, a job cancelled with
    // notification before becomes aborted, and Terminate then abandons its events.
    for (TRunningJob& running : Jobs) {
        if (silent)
            running.Job->MarkAborted();
        else
            running.Job->MarkCancelled();
        running.Job->Terminate();
    }
}

void TDownloadManager::Clear()
{
    {
        std::lock_guard lock(ListsLock);
        Tasks.clear();
        for (TRunningJob& running : Jobs) {
            running.Job->Terminate();
            // Also a job cancelled with notification before: its completion would wait for
            // this (the UI) thread, which waits for the job.
            running.Job->AbandonEvents();
        }
    }
    // Called after the lock is released, since each ending job needs it in JobEnded.
    WaitForJobsToEnd();
}

void TDownloadManager::WaitForJobsToEnd()
{
    // Every job left was terminated without a mark or silently: its events are abandoned,
    // so none of them waits for this (the UI) thread.
    std::unique_lock lock(ListsLock);
    // JobEnded removes entries and notifies WakeUp, so this returns once the last entry has left
    // Jobs; that job's thread may still be finishing and is joined later by JoinEndedJobs.
    WakeUp.wait(lock, [this] { return Jobs.empty(); });
}

void TDownloadManager::ResumeQueue()
{
    PausedFlag = false;
    Wake();
}

void TDownloadManager::Stop()
{
    // Set first, so AddTask and StartJobs refuse from now on while the running jobs are cancelled.
    Stopped = true;
    Wake();
    CancelAll(true);
}

int TDownloadManager::RunningCount() const
{
    std::lock_guard lock(ListsLock);
    return static_cast<int>(Jobs.size());
}

int TDownloadManager::WaitingCount() const
{
    std::lock_guard lock(ListsLock);
    return static_cast<int>(Tasks.size());
}

bool TDownloadManager::Idle() const
{
    std::lock_guard lock(ListsLock);
    return Tasks.empty() && Jobs.empty();
}

void TDownloadManager::Wake()
{
    {
        std::lock_guard lock(ListsLock);
        WakeRequested = true;
    }
    WakeUp.notify_all();
}

void TDownloadManager::Loop()
{
    ApplyThreadPriority(Priority);
    while (!Stopped) {
        {
            std::unique_lock lock(ListsLock);
            // Waits at most PollInterval; the flag is cleared after waking, so a request made
            // during the pass brings another pass at once.
            WakeUp.wait_for(lock, PollInterval, [this] { return WakeRequested || Stopped; });
            WakeRequested = false;
        }
        try {
            // Ended jobs are joined before new ones start, so finished threads and entries do not
            // pile up.
            JoinEndedJobs();
            StartJobs();
        } catch (const std::exception& error) {
            qCWarning(lcNet) << "download queue:" << error.what();
        } catch (...) {
            qCWarning(lcNet) << "download queue failed";
        }
    }
}

void TDownloadManager::StartJobs()
{
    // One task per hold of the lock; the loop ends at MaxJobCount running jobs, with no task
    // waiting, or on pause or stop.
    while (!Stopped && !PausedFlag) {
        std::lock_guard lock(ListsLock);
        if (Tasks.empty() || static_cast<int>(Jobs.size()) >= MaxJobCount)
            return;
        // Tasks are taken from the back, so the task added last starts first: with A, B and C
        // waiting, C runs before B.
        TDownloadTask task = std::move(Tasks.back());
        Tasks.pop_back();
        TRunningJob& running = Jobs.emplace_back();
        running.Job.reset(new TDownloadJob(std::move(task), FolderPath, Sync, Http, Priority));
        TDownloadJob* job = running.Job.get();
        // The thread's first look at the lists waits for this lock, so the entry is complete.
        running.Thread = std::thread([this, job] {
            job->Run();
            // Runs on the job's own thread after Run returns; the entry is only moved to
            // EndedJobs, because a thread cannot join itself.
            JobEnded(job);
        });
    }
}

void TDownloadManager::JobEnded(TDownloadJob* job)
{
    {
        std::lock_guard lock(ListsLock);
        const auto entry = std::find_if(
            Jobs.begin(), Jobs.end(), [job](const TRunningJob& running) { return running.Job.get() == job; });
        // An entry not found leaves the lists as they are; the wake still brings a pass.
        if (entry != Jobs.end())
            EndedJobs.splice(EndedJobs.end(), Jobs, entry);
        WakeRequested = true;
    }
    WakeUp.notify_all();
}

void TDownloadManager::JoinEndedJobs()
{
    std::list<TRunningJob> ended;
    {
        std::lock_guard lock(ListsLock);
        // The ended entries are taken under the lock and joined outside it, so other threads are
        // not held up while a thread finishes; the entries go when ended goes out of scope.
        ended.swap(EndedJobs);
    }
    for (TRunningJob& running : ended) {
        if (running.Thread.joinable())
            running.Thread.join();
    }
}
