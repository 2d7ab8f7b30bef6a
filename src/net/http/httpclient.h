#pragma once
// THttpClient: one HTTP(S) request at a time on a libcurl easy handle.
//
// What it does for every request: follows redirects (switching to TLS when a target is
// "https://"), verifies TLS certificates, sends the configured user agent, Accept-Language
// and "Accept-Encoding: gzip" (and decodes the body), asks for credentials when the server
// answers 401 and repeats the request, reports header and progress events, lets the caller
// stop after the headers, and can be cancelled from another thread.
//
// Threads: Perform blocks the calling thread (never call it on the UI thread for remote
// addresses); every request callback runs on that thread. Cancel may be called from any
// thread at any time. One client serves one request at a time; reuse it for the next.
#include "net/http/httpsettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Status and headers of the final response (redirect responses are not reported).
struct THttpResponseHead
{
    int StatusCode = 0;
    QByteArray StatusLine;         // "HTTP/1.1 200 OK"
    QList<QByteArray> HeaderLines; // raw "Name: value" lines in order
    QString Url;                   // effective address after redirects

    // First value of a header, compared ignoring case, trimmed; empty when absent.
    QByteArray Header(const QByteArray& name) const;
    // The Content-Type header as sent (parameters included).
    QString ContentType() const { return QString::fromLatin1(Header("Content-Type")); }
    // Content-Length, or -1 when absent or not a number.
    qint64 ContentLength() const;
};

struct THttpRequest
{
    QString Url;
    // A form POST of PostData ("name=value" per line) instead of a GET.
    bool IsPost = false;
    QStringList PostData;
    // Credentials to send from the start (optional).
    QString UserName;
    QString Password;
    // Extra request header lines ("Name: value"), e.g. the validators of a conditional GET.
    QList<QByteArray> Headers;

    // Body sink: each decoded chunk of the final, successful response (bodies of redirects
    // and of error statuses are dropped). Return false to fail the request; the caller keeps
    // its own reason.
    std::function<bool(const char* data, qsizetype size)> OnData;
    // The final response's headers, before any body. Return false to stop there: the result
    // is then Ok with Stopped set (used to skip bodies of unwanted content types).
    std::function<bool(const THttpResponseHead& head)> OnHeaders;
    // After each body chunk: bytes received so far as they came over the wire, and the
    // Content-Length (0 when unknown).
    std::function<void(qint64 position, qint64 total)> OnProgress;
    // The server demands credentials (401). Fill both and return true to repeat the request;
    // returning false or an empty user name gives up with the 401 as error. Asked at most
    // MaxAuthorizationAttempts times per request.
    std::function<bool(QString& userName, QString& password)> OnAuthorization;
};

struct THttpResult
{
    bool Ok = false;        // complete, status below 400 (or stopped after the headers)
    bool Stopped = false;   // OnHeaders asked to stop; no body was delivered
    bool Cancelled = false; // Cancel ended it
    QString ErrorText;      // readable reason when not Ok
    THttpResponseHead Head;
};

class THttpClient
{
public:
    static constexpr int MaxAuthorizationAttempts = 3;

    explicit THttpClient(THttpSettings settings = {});
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    THttpSettings Settings;

    THttpResult Perform(const THttpRequest& request);
    // GET into memory; a body larger than maxBytes fails the request.
    THttpResult Get(const QString& url, QByteArray& body, qint64 maxBytes = 16 * 1024 * 1024);

    // Ends the running request, and every later one, with Cancelled set, until ResetCancel.
    // Thread-safe.
    void Cancel() { CancelRequested = true; }
    bool IsCancelled() const { return CancelRequested; }
    void ResetCancel() { CancelRequested = false; }

private:
    std::atomic<bool> CancelRequested{false};
};
