/*
 * Runs one download on its own thread and hands its events to the UI thread. Run is the whole life
 * of the job: it raises OnStart, calls Download, which streams the HTTP body into a .part file and
 * renames it to File on success, then settles the 304 and empty-body cases, runs Complete and
 * deletes both files. Each event goes through RunEvent, which waits for the UI thread unless
 * EventsEnded has begun, and each event checks the flags again inside, because Terminate may
 * arrive from another thread while the event waits. Failures are kept as text in Error.
 */
#include "net/downloadjob.h"

#include "net/netlog.h"
#include "util/translate.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <exception>

namespace {
// Fills the two "%s" of a translated pattern in order.
QString FillPattern(QString pattern, const QString& first, const QString& second)
{
    // Each value replaces the first "%s" still left, so the values fill the placeholders in order;
    // a pattern with fewer than two simply leaves the extra values out.
    for (const QString& value : {first, second}) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"));
        if (at >= 0)
            pattern.replace(at, 2, value);
    }
    return pattern;
}
} // namespace

TDownloadJob::TDownloadJob(TDownloadTask task, const QString& folder, bool syncCallbacks,
                           const THttpSettings& http, EThreadPriority priority)
    : Task(std::move(task)), FolderPath(folder), Sync(syncCallbacks), Priority(priority), Client(http)
{
}

TDownloadJob::~TDownloadJob() = default;

void TDownloadJob::Terminate()
{
    // Set before the client is cancelled, so a progress or credentials callback that follows the
    // cancel already sees the job as terminated.
    TerminatedFlag = true;
    Client.Cancel();
    // A job cancelled with notification keeps its events so its completion can still report;
    // otherwise waiting and later events are abandoned at once.
    if (!EventsWanted())
        EventsEnded.Begin();
}

bool TDownloadJob::RunEvent(const std::function<void()>& event)
{
    return RunOnUiThreadUnlessShutdown(event, EventsEnded);
}

void TDownloadJob::Run()
{
    ApplyThreadPriority(Priority);
    // Checked twice: once to skip the hand-over, and again on the UI thread, where a cancel may
    // have arrived while the event waited.
    if (Task.OnStart && EventsWanted()) {
        RunEvent([this] {
            if (EventsWanted())
                Task.OnStart(*this);
        });
    }
    try {
        Download();
    } catch (const std::exception& error) {
        Error = QString::fromLocal8Bit(error.what());
    }
    const QString partName = File + QLatin1String(".part");
    // A 304 answer is no error: its file is deleted and FileName cleared so the requester sees no
    // file; a zero-length file on an otherwise successful run becomes the EmptyFileText error.
    if (Error.isEmpty() && NotModified()) {
        QFile::remove(File);
        File.clear();
    } else if (Error.isEmpty() && !File.isEmpty() && QFileInfo(File).size() == 0) {
        QFile::remove(File);
        File.clear();
        Error = EmptyFileText();
    }
    // Complete runs while the file still exists, so OnComplete can move or copy it; whatever is
    // left afterwards, including the .part file of a failed run, is removed.
    Complete();
    if (!File.isEmpty() && QFile::exists(File))
        QFile::remove(File);
    if (QFile::exists(partName))
        QFile::remove(partName);
}

void TDownloadJob::Download()
{
    Error.clear();
    // Each run gets a fresh name from a braced, upper-case GUID inside the folder, so jobs running
    // side by side do not share a file.
    File = FolderPath + QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const QString partName = File + QLatin1String(".part");

    QFile part(partName);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Error = Translate(QStringLiteral("Can not create file \"%1\": %2")).arg(partName, part.errorString());
        return;
    }
    QString writeError;
    bool tooLarge = false;
    qint64 written = 0;
    THttpRequest request;
    request.Url = Task.Url;
    request.IsPost = Task.IsPost;
    request.PostData = Task.PostData;
    request.Headers = Task.Headers;
    // Bytes are counted before writing: with MaxBytes 1000, a chunk that brings the total to 1200
    // is not written and the callback returns false; MaxBytes of 0 or less means no limit.
    request.OnData = [&](const char* data, qsizetype size) {
        written += size;
        if (Task.MaxBytes > 0 && written > Task.MaxBytes) {
            tooLarge = true;
            return false;
        }
        if (part.write(data, size) == size)
            return true;
        writeError = part.errorString();
        return false;
    };
    request.OnProgress = [this](qint64 position, qint64 total) { ReportProgress(position, total); };
    request.OnAuthorization = [this](QString& userName, QString& password) {
        return AskCredentials(userName, password);
    };
    const THttpResult result = Client.Perform(request);
    Head = result.Head;
    // The POST fields are sent; they are not needed any more.
    Task.PostData.clear();
    // A flush failure is recorded only when nothing else went wrong, so the first cause is the one
    // reported.
    if (!part.flush() && writeError.isEmpty() && result.Ok)
        writeError = part.errorString();
    part.close();

    // Checked in this order so that termination, then the size limit, then a write error is
    // reported instead of the client's own result for the stopped transfer.
    if (TerminatedFlag) {
        Error = TerminatedText();
        return;
    }
    if (tooLarge) {
        Error = TooLargeText().arg(Task.MaxBytes);
        return;
    }
    if (!writeError.isEmpty()) {
        Error = Translate(QStringLiteral("Error on writing \"%1\": %2")).arg(partName, writeError);
        return;
    }
    if (!result.Ok) {
        Error = result.ErrorText;
        return;
    }
    // An old file of that name is removed first; when the rename fails a copy is tried, and only
    // the file's absence counts as failure, leaving the .part file for Run to delete.
    QFile::remove(File);
    if (!QFile::rename(partName, File))
        QFile::copy(partName, File);
    if (!QFile::exists(File))
        Error = FillPattern(Translate(QStringLiteral("Error on saving \"%s\" to \"%s\"")), partName, File);
}

void TDownloadJob::Complete()
{
    // Marked before any completion event, so from now on AddTask treats a new request for this
    // address as a task of its own.
    CompletionBegunFlag = true;
    if (!Task.OnComplete)
        return;
    const auto complete = [this] {
        if (EventsWanted())
            Task.OnComplete(*this);
    };
    // With synchronous callbacks the completion runs on the UI thread and the job waits for it;
    // otherwise it runs on the job's thread, where an exception is only logged so Run still
    // removes the files.
    if (Sync) {
        RunEvent(complete);
        return;
    }
    try {
        complete();
    } catch (const std::exception& error) {
        qCWarning(lcNet) << "download completion failed:" << error.what();
    } catch (...) {
        qCWarning(lcNet) << "download completion failed";
    }
}

void TDownloadJob::ReportProgress(qint64 position, qint64 total)
{
    // After a termination without a mark even the counters stop; a cancelled or aborted job still
    // records its position, but only a job neither terminated nor aborted reports it.
    if (TerminatedFlag && !CancelledFlag && !AbortedFlag)
        return;
    ReceivedBytes = position;
    TotalBytes = total;
    if (!Task.OnProgress || TerminatedFlag || AbortedFlag)
        return;
    RunEvent([this] {
        if (!TerminatedFlag && !AbortedFlag)
            Task.OnProgress(*this, ReceivedBytes, TotalBytes);
    });
}

bool TDownloadJob::AskCredentials(QString& userName, QString& password)
{
    if (TerminatedFlag || CancelledFlag)
        return false;
    // Cleared first, so an abandoned event or a handler that fills in no user name makes this
    // return false.
    User.clear();
    Secret.clear();
    if (Task.OnAuthorization && !AbortedFlag) {
        RunEvent([this] {
            if (!AbortedFlag && !TerminatedFlag)
                Task.OnAuthorization(*this, User, Secret);
        });
    }
    userName = User;
    password = Secret;
    return !User.isEmpty();
}
