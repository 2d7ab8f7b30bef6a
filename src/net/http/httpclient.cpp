/*
 * Runs HTTP(S) requests through pooled libcurl easy handles that share DNS and TLS state. Perform
 * sets up a fresh handle for each attempt, and libcurl drives three callbacks over one TTransfer.
 * HeaderCallback rebuilds each response's head and decides at its blank line whether it is final.
 * WriteCallback feeds the body to the request's sink and reports progress. TransferInfoCallback
 * polls for cancellation. Afterwards Perform ranks the possible outcomes and repeats a 401 while
 * OnAuthorization supplies credentials; Get wraps Perform with a size-capped in-memory sink.
 */
#include "net/http/httpclient.h"

#include "net/http/curlshare.h"
#include "net/http/httpencoding.h"
#include "net/netlog.h"

#include <curl/curl.h>
#include <memory>

// The first matching line wins, so a repeated header yields only its first value. Lines with no
// colon, or starting with one, are skipped.
QByteArray THttpResponseHead::Header(const QByteArray& name) const
{
    for (const QByteArray& line : HeaderLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

qint64 THttpResponseHead::ContentLength() const
{
    bool ok = false;
    // toLongLong fails on empty text, so an absent header also gives -1, as does a negative value
    // such as "-5".
    const qint64 length = Header("Content-Length").toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

namespace {

// Hands the handle back to the pool instead of freeing it, so its open connections can serve later
// requests.
struct TCurlHandleDeleter
{
    void operator()(CURL* curl) const { ReturnCurlHandle(curl); }
};
struct TCurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlHandleDeleter>;
using TCurlList = std::unique_ptr<curl_slist, TCurlListDeleter>;

// State of one attempt, shared with libcurl's callbacks.
struct TTransfer
{
    const THttpRequest* Request = nullptr;
    const THttpClient* Client = nullptr;
    CURL* Curl = nullptr;
    bool FollowRedirects = true;
    THttpResponseHead Head; // the response being received
    bool HeadDone = false;  // Head is the final response
    bool Discard = false;   // an error body: read and drop
    // These flags record why a callback returned an error to libcurl, since curl_easy_perform's
    // own code does not say which reason ended the transfer.
    bool Stopped = false;
    bool SinkFailed = false;
    bool Cancelled = false;

    // The final response's headers are complete: decide what happens to its body.
    bool FinishHead()
    {
        HeadDone = true;
        // Error statuses skip the effective address and OnHeaders entirely; their body is read and
        // dropped rather than aborting the transfer.
        if (Head.StatusCode >= 400) {
            Discard = true;
            return true;
        }
        char* url = nullptr;
        if (curl_easy_getinfo(Curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
            Head.Url = QString::fromUtf8(url);
        // A refusal makes the header callback return 0, which libcurl treats as an error; Stopped
        // tells Perform the stop was wanted.
        if (Request->OnHeaders && !Request->OnHeaders(Head)) {
            Stopped = true;
            return false;
        }
        return true;
    }
};

bool IsStatusLine(const QByteArray& line)
{
    return line.startsWith("HTTP/") || line.startsWith("ICY ");
}

size_t HeaderCallback(char* buffer, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<TTransfer*>(userData);
    const size_t length = size * count;
    QByteArray line(buffer, static_cast<qsizetype>(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (IsStatusLine(line)) {
        // Every status line starts a new response (a redirect hop or an interim reply), so the
        // head is reset and only the last response's headers survive.
        transfer->Head = THttpResponseHead();
        transfer->HeadDone = false;
        transfer->Discard = false;
        transfer->Head.StatusLine = line;
        const QList<QByteArray> parts = line.split(' ');
        // For example, "HTTP/1.1 404 Not Found" gives 404 and "ICY 200 OK" gives 200; a line with
        // no space gives 0.
        transfer->Head.StatusCode = parts.size() > 1 ? parts[1].toInt() : 0;
        return length;
    }
    if (!line.isEmpty()) {
        // Lines after the final head are trailers and are not added to it.
        if (!transfer->HeadDone)
            transfer->Head.HeaderLines.append(line);
        return length;
    }
    // Blank line: the end of one response's headers.
    if (transfer->HeadDone)
        return length; // trailers
    const int status = transfer->Head.StatusCode;
    // Interim 1xx replies are followed by the real response, so the head stays open.
    if (status >= 100 && status < 200)
        return length;
    // With redirects off, or a 3xx that has no Location, the 3xx itself is the final response and
    // goes on to FinishHead.
    if (transfer->FollowRedirects && status >= 300 && status < 400 &&
        !transfer->Head.Header("Location").isEmpty())
        return length; // libcurl follows it; its body is never delivered
    return transfer->FinishHead() ? length : 0;
}

size_t WriteCallback(char* data, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<TTransfer*>(userData);
    const size_t length = size * count;
    // Checked first, so a cancel also aborts an error body that is only being discarded.
    if (transfer->Client->IsCancelled()) {
        transfer->Cancelled = true;
        return 0;
    }
    // Body data arriving before any blank line closed the head still runs FinishHead once, before
    // the first chunk.
    if (!transfer->HeadDone && !transfer->FinishHead())
        return 0;
    if (transfer->Discard)
        return length;
    const THttpRequest& request = *transfer->Request;
    // With gzip accepted, libcurl decodes before calling here, so OnData gets decoded bytes.
    // SinkFailed lets Perform report a storage failure instead of libcurl's write error.
    if (request.OnData && !request.OnData(data, static_cast<qsizetype>(length))) {
        transfer->SinkFailed = true;
        return 0;
    }
    if (request.OnProgress) {
        curl_off_t received = 0;
        curl_off_t total = -1;
        // The size counts bytes as they came over the wire, so with gzip it can differ from what
        // OnData received. An unknown length of -1 is reported as 0.
        curl_easy_getinfo(transfer->Curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(transfer->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        request.OnProgress(received, total > 0 ? total : 0);
    }
    return length;
}

// Called by libcurl about once a second even while nothing arrives, so a cancel also ends a
// transfer that is stuck waiting.
int TransferInfoCallback(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<TTransfer*>(userData);
    // A nonzero return makes libcurl abort the transfer; Cancelled lets Perform report it as a
    // cancel rather than as an error.
    if (transfer->Client->IsCancelled()) {
        transfer->Cancelled = true;
        return 1;
    }
    return 0;
}

// Loopback never goes through a proxy; the user's own no_proxy list is kept.
QByteArray NoProxyList()
{
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (!list.isEmpty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}

} // namespace

THttpClient::THttpClient(THttpSettings settings) : Settings(std::move(settings))
{
}

THttpResult THttpClient::Perform(const THttpRequest& request)
{
    THttpResult result;
    CURLSH* share = CurlShareHandle();
    const QByteArray url = PrepareUrl(request.Url);
    const QByteArray postBody = request.IsPost ? EncodeFormFields(request.PostData) : QByteArray();
    const QString scheme = QString::fromLatin1(url.left(url.indexOf("://"))).toLower();
    if (!url.contains("://") || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.ErrorText = QStringLiteral("Not an HTTP address: \"%1\"").arg(request.Url);
        return result;
    }
    // Kept as copies because OnAuthorization replaces them between attempts.
    QString userName = request.UserName;
    QString password = request.Password;

    // Only a 401 answered by OnAuthorization loops. The handler is asked at most
    // MaxAuthorizationAttempts times, so the default of 3 allows up to four requests.
    for (int attempt = 0;; ++attempt) {
        if (IsCancelled()) {
            result.Cancelled = true;
            result.ErrorText = QStringLiteral("Request cancelled");
            return result;
        }
        // At the end of each pass the handle goes back to the pool, where curl_easy_reset drops
        // the options that point at this pass's locals.
        TCurlHandle handle(TakeCurlHandle());
        CURL* curl = handle.get();
        if (!curl) {
            result.ErrorText = QStringLiteral("Can not create an HTTP request");
            return result;
        }
        // Lives on this pass's stack; libcurl calls back into it only during curl_easy_perform.
        TTransfer transfer;
        transfer.Request = &request;
        transfer.Client = this;
        transfer.Curl = curl;
        transfer.FollowRedirects = Settings.FollowRedirects;

        // libcurl writes its detailed message here; when it stays empty, curl_easy_strerror's text
        // is used instead.
        char errorBuffer[CURL_ERROR_SIZE] = {};
        // libcurl uses the header list by pointer, so the list must outlive curl_easy_perform; it
        // is freed only at the end of this pass.
        TCurlList headers;
        if (!Settings.AcceptLanguage.isEmpty()) {
            const QByteArray line = "Accept-Language: " + Settings.AcceptLanguage.toLatin1();
            headers.reset(curl_slist_append(nullptr, line.constData()));
        }
        for (const QByteArray& line : request.Headers) {
            // A line break would smuggle a header of its own; such a line is not sent.
            if (line.contains('\r') || line.contains('\n') || !line.contains(':'))
                continue;
            // On failure curl_slist_append returns null and the old list is left intact. So
            // ownership moves to the returned head only on success.
            curl_slist* grown = curl_slist_append(headers.get(), line.constData());
            if (grown) {
                (void)headers.release();
                headers.reset(grown);
            }
        }
        const QByteArray userAgent = Settings.UserAgent.toUtf8();
        const QByteArray caFile = Settings.CaFile.toLocal8Bit();
        const QByteArray noProxy = NoProxyList();
        const QByteArray user = userName.toUtf8();
        const QByteArray secret = password.toUtf8();

        curl_easy_setopt(curl, CURLOPT_SHARE, share);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        // Keeps libcurl from using signals for its time-outs, which worker threads require.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        // Limits both the first request and every redirect target to http and https, so a Location
        // can not lead to another protocol.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, Settings.FollowRedirects ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(Settings.MaxRedirects));
        curl_easy_setopt(curl, CURLOPT_AUTOREFERER, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.constData());
        if (Settings.AcceptGzip)
            curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
        if (headers)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        if (Settings.ConnectTimeoutSeconds > 0)
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Settings.ConnectTimeoutSeconds));
        if (Settings.StallTimeoutSeconds > 0) {
            // A rate below 1 byte per second for StallTimeoutSeconds aborts the transfer with
            // CURLE_OPERATION_TIMEDOUT.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Settings.StallTimeoutSeconds));
        }
        if (request.IsPost) {
            // The size is set before COPYPOSTFIELDS so that libcurl copies exactly that many
            // bytes; postBody need not outlive the handle.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody.size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, postBody.constData());
        }
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Progress must be enabled for the transfer-info callback to run, which is how a cancel
        // reaches a stalled transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferInfoCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

        const CURLcode code = curl_easy_perform(curl);
        result.Head = transfer.Head;
        // The checks run in priority order: a wanted stop counts as success even though libcurl
        // reports an abort. Then come a cancel, a sink failure and the stall time-out, all before
        // the generic libcurl error.
        if (transfer.Stopped) {
            result.Ok = true;
            result.Stopped = true;
            return result;
        }
        if (transfer.Cancelled || IsCancelled()) {
            result.Cancelled = true;
            result.ErrorText = QStringLiteral("Request cancelled");
            return result;
        }
        if (transfer.SinkFailed) {
            result.ErrorText = QStringLiteral("Failed to store the received data");
            return result;
        }
        // Only a stall before the final head gets this message; a stall in the middle of the body
        // falls through to libcurl's text.
        if (code == CURLE_OPERATION_TIMEDOUT && Settings.StallTimeoutSeconds > 0 && !transfer.HeadDone) {
            result.ErrorText = QStringLiteral("The server did not answer within %1 seconds")
                                   .arg(Settings.StallTimeoutSeconds);
            return result;
        }
        if (code != CURLE_OK) {
            result.ErrorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
            qCDebug(lcNet) << "request failed:" << request.Url << result.ErrorText;
            return result;
        }
        // A transfer that finished without the head being closed still runs FinishHead, so
        // OnHeaders and the status check happen once.
        if (!transfer.HeadDone && !transfer.FinishHead()) {
            result.Ok = result.Stopped = true;
            return result;
        }
        // Copied again because FinishHead may have filled in the effective address.
        result.Head = transfer.Head;
        if (transfer.Head.StatusCode < 400) {
            result.Ok = true;
            return result;
        }
        if (transfer.Head.StatusCode == 401 && request.OnAuthorization &&
            attempt < MaxAuthorizationAttempts) {
            // Cleared first, so a handler that fills nothing ends the loop through the empty-name
            // test.
            userName.clear();
            password.clear();
            if (request.OnAuthorization(userName, password) && !userName.isEmpty())
                continue;
        }
        result.ErrorText = QString::fromLatin1(transfer.Head.StatusLine);
        return result;
    }
}

THttpResult THttpClient::Get(const QString& url, QByteArray& body, qint64 maxBytes)
{
    body.clear();
    bool tooLarge = false;
    THttpRequest request;
    request.Url = url;
    // The check runs before appending, so the body never exceeds maxBytes. For example, with
    // maxBytes 10 and 8 bytes already stored, a 3-byte chunk is refused.
    request.OnData = [&](const char* data, qsizetype size) {
        if (body.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    THttpResult result = Perform(request);
    // Replaces the generic sink-failure text with the size reason.
    if (tooLarge)
        result.ErrorText = QStringLiteral("The response is larger than %1 bytes").arg(maxBytes);
    // A failed request never hands back a partly received body; a stopped one is Ok and has
    // received no body.
    if (!result.Ok)
        body.clear();
    return result;
}
