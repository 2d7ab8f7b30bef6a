#pragma once
// TDownloadJob: one running download of a TDownloadManager.
//
// The manager creates a job from a task, runs it on a thread of its own and frees it after
// the run. Requesters never create, keep or free jobs: they see a job only inside its
// events and read its fields there (ErrorText empty means success; FileName is the
// downloaded file, deleted as soon as OnComplete returns, so move or copy it there).
//
// The download goes to <Folder><GUID>.part and is renamed to <Folder><GUID> when complete;
// both are gone after the completion, whatever the outcome.
#include "net/downloadtask.h"
#include "net/http/httpclient.h"
#include "net/threadpriority.h"
#include "platform/uihandover.h"

#include <QString>
#include <atomic>

class TDownloadJob
{
public:
    TDownloadJob(const TDownloadJob&) = delete;
    TDownloadJob& operator=(const TDownloadJob&) = delete;
    ~TDownloadJob();

    const QString& Url() const { return Task.Url; }
    bool IsPost() const { return Task.IsPost; }
    const QStringList& PostData() const { return Task.PostData; }
    TDownloadOwner Owner() const { return Task.Owner; }
    const QString& Folder() const { return FolderPath; }
    // Full path of the downloaded file; empty after an empty download.
    const QString& FileName() const { return File; }
    // Bytes received so far and the Content-Length (0 when unknown).
    qint64 Position() const { return ReceivedBytes; }
    qint64 Total() const { return TotalBytes; }
    // Empty on success, else why the download failed.
    const QString& ErrorText() const { return Error; }
    // Status and headers of the final response (StatusCode 0 when none arrived).
    const THttpResponseHead& Response() const { return Head; }
    // The server answered 304 to a conditional request: no error, and no file.
    bool NotModified() const { return Head.StatusCode == 304; }
    // Cancelled with notification (the completion still runs) or silently (no more events).
    bool Cancelled() const { return CancelledFlag; }
    bool Aborted() const { return AbortedFlag; }
    bool Terminated() const { return TerminatedFlag; }
    bool SyncCallbacks() const { return Sync; }
    // Credentials the authorisation event returned.
    const QString& UserName() const { return User; }
    const QString& Password() const { return Secret; }

    // Texts of the failures this class reports itself.
    static QString TerminatedText() { return QStringLiteral("Download terminated"); }
    static QString EmptyFileText() { return QStringLiteral("Empty file downloaded"); }
    // The pattern of a body beyond the task's MaxBytes ("%1": the limit in bytes).
    static QString TooLargeText() { return QStringLiteral("The download is larger than %1 bytes"); }

private:
    friend class TDownloadManager;

    TDownloadJob(TDownloadTask task, const QString& folder, bool syncCallbacks, const THttpSettings& http,
                 EThreadPriority priority);

    // The whole life of the job, on its own thread.
    void Run();
    void Download();
    void Complete();
    void ReportProgress(qint64 position, qint64 total);
    bool AskCredentials(QString& userName, QString& password);
    // Events may run unless the job was cancelled silently or terminated without a mark.
    bool EventsWanted() const { return !AbortedFlag && (!TerminatedFlag || CancelledFlag); }

    // Any thread (the manager, on behalf of the UI thread). Unless the job was cancelled with
    // notification, its waiting and future events are abandoned, so whoever terminated it
    // may join its thread without processing UI events.
    void Terminate();
    // No event of this job runs any more, even one cancelled with notification.
    void AbandonEvents() { EventsEnded.Begin(); }
    // Hands an event to the UI thread and waits for it; false when abandoned.
    bool RunEvent(const std::function<void()>& event);
    void MarkCancelled() { CancelledFlag = true; }
    // The download is over and its completion has begun: the job no longer stands for a fetch
    // of its address, so a new request for it is a request of its own.
    bool CompletionBegun() const { return CompletionBegunFlag; }
    void MarkAborted() { AbortedFlag = true; }

    TDownloadTask Task;
    QString FolderPath;
    QString File;
    QString Error;
    QString User;
    QString Secret;
    THttpResponseHead Head;
    bool Sync;
    EThreadPriority Priority;
    THttpClient Client;
    std::atomic<qint64> ReceivedBytes{0};
    std::atomic<qint64> TotalBytes{0};
    std::atomic<bool> CancelledFlag{false};
    std::atomic<bool> CompletionBegunFlag{false};
    std::atomic<bool> AbortedFlag{false};
    std::atomic<bool> TerminatedFlag{false};
    TShutdownSignal EventsEnded;
};
