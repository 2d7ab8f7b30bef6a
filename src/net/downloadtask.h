#pragma once
// A queued download request and the events through which its job reports.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class TDownloadJob;

// What a download belongs to: an object (usually an item) or a small number used as a tag.
// Compared by value; used for duplicate detection and cancellation.
class TDownloadOwner
{
public:
    constexpr TDownloadOwner() = default;
    TDownloadOwner(const void* object) : Value(reinterpret_cast<quintptr>(object)) {}
    static constexpr TDownloadOwner Tag(quintptr tag)
    {
        TDownloadOwner owner;
        owner.Value = tag;
        return owner;
    }

    // The object given at AddTask, cast back by the requester that knows its type.
    template <typename T> T* As() const { return reinterpret_cast<T*>(Value); }
    quintptr Value = 0;

    friend bool operator==(const TDownloadOwner&, const TDownloadOwner&) = default;
};

// Events. All receive the job; they run on the UI thread (OnComplete on the worker when the
// manager's SyncCallbacks is off), while the job waits for them.
using TDownloadEvent = std::function<void(TDownloadJob& job)>;
using TDownloadProgressEvent = std::function<void(TDownloadJob& job, qint64 position, qint64 total)>;
// Fill both texts; an empty user name means "do not repeat the request".
using TDownloadAuthorizationEvent =
    std::function<void(TDownloadJob& job, QString& userName, QString& password)>;

struct TDownloadTask
{
    QString Url;
    bool IsPost = false;
    // Form fields of a POST, one "name=value" per line.
    QStringList PostData;
    TDownloadOwner Owner;
    TDownloadAuthorizationEvent OnAuthorization;
    TDownloadProgressEvent OnProgress;
    TDownloadEvent OnComplete;
    TDownloadEvent OnStart;
    // Extra request header lines ("Name: value"), e.g. If-None-Match.
    QList<QByteArray> Headers;
    // A response body larger than this fails the download (0: no limit).
    qint64 MaxBytes = 0;
};
