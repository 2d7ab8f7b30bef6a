/*
 * Runs the folder scanner: a worker thread takes folders from a locked deque and lists each one
 * level deep. Whatever the store does not already know is handed to the owner's thread. Single
 * reports go through RunOnUiThreadUnlessShutdown and wait, while file batches are posted without
 * waiting; BatchInFlight keeps at most one batch outstanding. TerminateRequested, ReportsEnded and
 * the two condition variables let Terminate wake every wait, so Stop can join the thread. Owner
 * callbacks run inside RunGuarded, so an exception from one is logged and the scan goes on.
 */
#include "library/mediafoldersyncthread.h"

#include "library/audiofiles.h"
#include "library/audiotags.h"
#include "library/folderentries.h"
#include "library/librarylog.h"
#include "storage/librarystore.h"

#include <QElapsedTimer>

#include <exception>
#include <utility>

namespace {
bool SameFolder(const TFolderDesc& desc, int folderId, const QString& path)
{
    // Paths differing only in letter case under one id count as one folder, so "/Music" and
    // "/music" give a single pass.
    return desc.FolderId == folderId && desc.Path.compare(path, Qt::CaseInsensitive) == 0;
}

void RunGuarded(const std::function<void()>& fn)
{
    // Catches everything, so a throwing callback neither escapes a queued call on the owner's
    // thread nor ends the scanner loop.
    try {
        fn();
    } catch (const std::exception& error) {
        qCWarning(lcLibrary) << "scan report failed:" << error.what();
    } catch (...) {
        qCWarning(lcLibrary) << "scan report failed";
    }
}
} // namespace

TMediaFolderSyncThread::TMediaFolderSyncThread(TCustomDataManager& db)
    : Db(db), OwnerContext(std::make_unique<QObject>())
{
}

TMediaFolderSyncThread::~TMediaFolderSyncThread()
{
    // Stopping here keeps the thread from running Loop on a destroyed object.
    Stop();
}

void TMediaFolderSyncThread::Stop()
{
    // Terminate abandons a report the scanner may be waiting for, so a plain join does.
    Terminate();
    if (Thread.joinable())
        Thread.join();
}

void TMediaFolderSyncThread::Enqueue(int folderId, const QString& path)
{
    Add(folderId, path, false);
}

void TMediaFolderSyncThread::EnqueueFirst(int folderId, const QString& path)
{
    Add(folderId, path, true);
}

void TMediaFolderSyncThread::Add(int folderId, const QString& path, bool first)
{
    {
        std::lock_guard lock(QueueLock);
        // A duplicate returns before the notify, since the queue did not change.
        for (const TFolderDesc& queued : Queue)
            if (SameFolder(queued, folderId, path))
                return;
        if (first)
            Queue.push_front({folderId, path});
        else
            Queue.push_back({folderId, path});
    }
    Changed.notify_all();
}

void TMediaFolderSyncThread::Dequeue(int folderId)
{
    std::lock_guard lock(QueueLock);
    // Only queued entries are dropped; a pass already running for that id goes on to its end.
    std::erase_if(Queue, [folderId](const TFolderDesc& queued) { return queued.FolderId == folderId; });
}

void TMediaFolderSyncThread::Resume()
{
    // exchange makes a second Resume, even a concurrent one, leave the thread alone.
    if (Started.exchange(true))
        return;
    Thread = std::thread([this] { Loop(); });
}

void TMediaFolderSyncThread::Terminate()
{
    TerminateRequested = true;
    ReportsEnded.Begin();
    Changed.notify_all();
    {
        // Taking and releasing BatchLock orders the flag after any waiter's predicate check, so
        // WaitForBatchHandled cannot miss the wakeup that follows.
        std::lock_guard lock(BatchLock);
    }
    BatchHandled.notify_all();
}

int TMediaFolderSyncThread::QueueCount() const
{
    std::lock_guard lock(QueueLock);
    return int(Queue.size());
}

bool TMediaFolderSyncThread::IsIdle() const
{
    std::lock_guard lock(QueueLock);
    return Queue.empty() && !Scanning;
}

void TMediaFolderSyncThread::Loop()
{
    // Applied once, when the thread starts; a later SetPriority does not reach a running thread.
    ApplyThreadPriority(Priority);
    while (!TerminateRequested) {
        TFolderDesc folder;
        {
            std::unique_lock lock(QueueLock);
            // Waiting on the queue instead of polling: an idle scanner costs nothing.
            Changed.wait(lock, [this] { return TerminateRequested || !Queue.empty(); });
            if (TerminateRequested)
                break;
            folder = Queue.front();
            Queue.pop_front();
            // Set under the same lock as the pop, so IsIdle never sees an empty queue while the
            // pass is not yet marked.
            Scanning = true;
        }
        try {
            // A failed pass is logged and the loop moves on to the next folder.
            RunPass(folder);
        } catch (const std::exception& error) {
            qCWarning(lcLibrary) << "scanning" << folder.Path << "failed:" << error.what();
        }
        std::lock_guard lock(QueueLock);
        // Cleared only after RunPass has waited for its last batch and its final report, so IsIdle
        // turning true means the whole pass was handled.
        Scanning = false;
    }
}

void TMediaFolderSyncThread::Report(const std::function<void()>& fn)
{
    // After Terminate no new report is started.
    if (TerminateRequested)
        return;
    // fn is captured by reference, which holds because the call waits until the owner's thread has
    // run it.
    RunOnUiThreadUnlessShutdown([&fn] { RunGuarded(fn); }, ReportsEnded);
}

void TMediaFolderSyncThread::WaitForBatchHandled()
{
    std::unique_lock lock(BatchLock);
    // Also returns once termination is requested, so a batch that is never handled cannot hold up
    // the scanner.
    BatchHandled.wait(lock, [this] { return !BatchInFlight || TerminateRequested; });
}

void TMediaFolderSyncThread::ReportFiles(int folderId, QList<TFoundFile> files)
{
    WaitForBatchHandled();
    if (TerminateRequested || !OnFilesFound)
        return;
    // On the owner's own thread the batch is handled at once, because a posted call could not run
    // while the next WaitForBatchHandled blocks that same thread.
    if (IsUiThread()) {
        RunGuarded([&] { OnFilesFound(*this, folderId, files); });
        return;
    }
    {
        std::lock_guard lock(BatchLock);
        BatchInFlight = true;
    }
    // Tied to the context object: should the scanner be destroyed first, the call is dropped.
    PostToUiThread(OwnerContext.get(), [this, folderId, batch = std::move(files)] {
        // A batch still pending at Terminate is dropped, but BatchInFlight is still cleared so no
        // waiter stays blocked.
        if (!TerminateRequested)
            RunGuarded([&] { OnFilesFound(*this, folderId, batch); });
        {
            std::lock_guard lock(BatchLock);
            BatchInFlight = false;
        }
        BatchHandled.notify_all();
    });
}

void TMediaFolderSyncThread::RunPass(const TFolderDesc& folder)
{
    // Counts every pass, including those whose folder could not be listed.
    ++PassCount;
    const int id = folder.FolderId;
    if (OnScanStarted)
        Report([&] { OnScanStarted(*this, id, folder.Path); });

    QList<TFoundFile> batch;
    QElapsedTimer batchAge;
    const auto flush = [&] {
        if (!batch.isEmpty())
            ReportFiles(id, std::exchange(batch, {}));
    };
    try {
        TLibraryStore store(Db);
        const QSet<QString> knownFiles = store.FileNamesOf(id);
        const QSet<QString> knownFolders = store.SubfolderPathsOf(id);
        const bool listed = ListFolderEntries(folder.Path, [&](const TFolderEntry& entry) {
            // Returning false makes ListFolderEntries stop before the next entry.
            if (TerminateRequested)
                return false;
            if (entry.IsFolder) {
                if (!knownFolders.contains(entry.Path) && OnFolderFound) {
                    flush(); // reports stay in listing order
                    Report([&] { OnFolderFound(*this, id, entry.Path); });
                }
            } else if (IsAudioFileName(entry.Path) && !knownFiles.contains(entry.Path)) {
                TFoundFile found;
                found.Path = entry.Path;
                // The tag is read through the byte path, so a name that is not valid UTF-8 still
                // opens.
                found.TagOk = ReadAudioTag(entry.NativePath, found.Tag);
                if (!found.TagOk)
                    ++TagErrorCount;
                if (batch.isEmpty())
                    batchAge.start();
                batch.append(found);
                // A batch leaves at 1000 files or once its first file is 500 ms old, whichever
                // comes first. The age is checked only when a file is added, so a lone last file
                // waits for the flush after the listing.
                if (batch.size() >= BatchSize || batchAge.elapsed() >= BatchMilliseconds)
                    flush();
            }
            return true;
        });
        // An unlistable folder still gets its OnScanFinished below.
        if (!listed)
            ++UnlistableCount;
        flush();
    } catch (const std::exception& error) {
        // The existence checks failed: the pass ends; what was missed is found next time.
        qCWarning(lcLibrary) << "scan of" << folder.Path << "ended early:" << error.what();
    }
    // Reports queue in order, but IsIdle must not turn true before the last batch is stored.
    WaitForBatchHandled();
    if (OnScanFinished)
        Report([&] { OnScanFinished(*this, id, folder.Path); });
}
