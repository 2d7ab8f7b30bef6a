#pragma once
// TMediaFolderSyncThread: the media-folder scanner. Works through a queue of folders, lists
// one folder level per pass and reports every subfolder and audio file the database does not
// know yet; it never writes to the database itself. Its owner adds what is reported and
// queues each new subfolder, so whole trees are covered breadth-first.
//
// Reports run on the owner's thread (the thread that created the scanner; the UI thread in the
// program), in listing order. Tags are read on the scanner thread, so a slow or huge file never
// holds up the owner. New files travel in batches the owner can store in one transaction; while
// the owner stores one batch the scanner reads the tags of the next, but it never sends a batch
// before the previous one was handled. Every other report waits until the owner has run it.
// An unset callback is skipped.
//
// Lifecycle: created suspended on the owner's thread; Resume starts it; Terminate asks it to
// stop after the current entry, after which no report is made. Destroying it terminates it and
// waits, processing the owner's events meanwhile. Enqueue, EnqueueFirst and Resume are called
// on the owner's thread.
#include "library/mp3tag.h"
#include "net/threadpriority.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TCustomDataManager;

// One queued folder: its ploxa_media_folder id and its path as stored.
struct TFolderDesc
{
    int FolderId = 0;
    QString Path;
};

// A new audio file with the result of reading its tag (ReadAudioTag).
struct TFoundFile
{
    QString Path;
    bool TagOk = false;
    TMP3Tag Tag;
};

class TMediaFolderSyncThread
{
public:
    using TFolderEvent =
        std::function<void(TMediaFolderSyncThread& thread, int folderId, const QString& path)>;
    using TFilesEvent =
        std::function<void(TMediaFolderSyncThread& thread, int folderId, const QList<TFoundFile>& files)>;

    // Files reported in one batch at most, and the longest a found file waits for its batch.
    static constexpr int BatchSize = 1000;
    static constexpr int BatchMilliseconds = 500;

    explicit TMediaFolderSyncThread(TCustomDataManager& db);
    ~TMediaFolderSyncThread();
    TMediaFolderSyncThread(const TMediaFolderSyncThread&) = delete;
    TMediaFolderSyncThread& operator=(const TMediaFolderSyncThread&) = delete;

    // (folder id, folder path) when a pass starts and when it ends (also when listing failed).
    TFolderEvent OnScanStarted;
    TFolderEvent OnScanFinished;
    // (parent folder id, subfolder path) for a subfolder not stored under that parent.
    TFolderEvent OnFolderFound;
    // (folder id, files) for audio files not stored in that folder.
    TFilesEvent OnFilesFound;

    void SetPriority(EThreadPriority priority) { Priority = priority; }

    // Appends (or, EnqueueFirst, puts in front) a folder unless one with the same id and the
    // same path, ignoring case, is queued already.
    void Enqueue(int folderId, const QString& path);
    void EnqueueFirst(int folderId, const QString& path);

    // Drops the queued entries of a folder (a folder being deleted).
    void Dequeue(int folderId);

    // Starts the thread; later calls do nothing.
    void Resume();
    void Terminate();
    bool Terminated() const { return TerminateRequested; }

    int QueueCount() const;
    // True when nothing is queued and no pass is running.
    bool IsIdle() const;

    // Since creation: passes run, folders that could not be listed, files whose tag could not
    // be read.
    int FoldersScanned() const { return PassCount; }
    int FolderErrors() const { return UnlistableCount; }
    int TagErrors() const { return TagErrorCount; }

private:
    void Add(int folderId, const QString& path, bool first);
    void Loop();
    void RunPass(const TFolderDesc& folder);
    // Runs fn on the owner's thread and waits; skipped once terminated.
    void Report(const std::function<void()>& fn);
    // Hands a batch of new files to the owner's thread without waiting for it to be stored,
    // once the previous batch was handled.
    void ReportFiles(int folderId, QList<TFoundFile> files);
    void WaitForBatchHandled();

    TCustomDataManager& Db;
    std::unique_ptr<QObject> OwnerContext; // lives on the owner's thread
    std::atomic<EThreadPriority> Priority{EThreadPriority::Lowest};
    std::atomic<bool> TerminateRequested{false};
    std::atomic<bool> Started{false};
    std::atomic<bool> LoopEnded{false};
    std::atomic<int> PassCount{0};
    std::atomic<int> UnlistableCount{0};
    std::atomic<int> TagErrorCount{0};

    // Guards BatchInFlight.
    std::mutex BatchLock;
    std::condition_variable BatchHandled;
    bool BatchInFlight = false;

    // Guards Queue and Scanning.
    mutable std::mutex QueueLock;
    std::condition_variable Changed;
    std::deque<TFolderDesc> Queue;
    bool Scanning = false;
    std::thread Thread;
};
