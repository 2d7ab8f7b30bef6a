/*
 * Runs one libcurl transfer on its own thread and hands the body over through a mutex-guarded
 * queue of chunks. curl calls HeaderCallback for each header line and Write for each body piece.
 * The first piece goes through BeginBody, which reads the status, address and icy headers, sizes
 * the buffer and builds the parser. Write then either keeps a playlist or splits off metadata and
 * queues audio, blocking while the queue is full, and Take drains it and wakes the writer. Abort
 * is seen by Write, by that wait and by ProgressCallback.
 */
#include "playback/sound/netstreamreader.h"

#include "playback/sound/adaptivestream.h"
#include "playback/sound/sounderror.h"
#include "playback/sound/soundlog.h"
#include "net/http/curlshare.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

namespace {
// Bitrate assumed when icy-br is missing, not a number or not positive.
constexpr qint64 DefaultKbps = 128;
constexpr qint64 BufferSeconds = 5;
constexpr qint64 MinCapacity = 32 * 1024;
constexpr qint64 MaxCapacity = 1024 * 1024;
// curl refuses single header lines above 100 KB; this caps what we keep of all of them.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;

// Value of the first line whose name before the colon matches, ignoring case and surrounding
// space; empty when none does, so a number parsed from it fails.
QByteArray HeaderValue(const QByteArrayList& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

TNetStreamReader::TNetStreamReader(const QString& url, bool passStatus, Sound::TDownloadProc download)
    : Url(url.toUtf8()), PassStatus(passStatus), Download(std::move(download))
{
}

TNetStreamReader::~TNetStreamReader()
{
    Stop();
}

void TNetStreamReader::Stop()
{
    Abort();
    if (Thread.joinable())
        Thread.join();
}

void TNetStreamReader::Start()
{
    EnsureCurlGlobal();
    Thread = std::thread([this] { Run(); });
}

int TNetStreamReader::WaitForData(int timeoutMs)
{
    std::unique_lock lock(Mutex);
    // Wakes on the first queued audio, on the end of the connection or on Abort; an adaptive
    // answer never queues audio, so it waits for the end, when the whole playlist is there.
    const bool ready = Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return (ReceivedBytes > 0 && !Adaptive) || Done || Aborted;
    });
    if (!ready)
        return SoundError::Timeout;
    // Success when audio arrived, even if the connection has already ended, or when a playlist was
    // read in full; otherwise the recorded error, with FileOpen for an abort or an end that set
    // none.
    if (ReceivedBytes > 0 || (Adaptive && Done))
        return SoundError::Ok;
    return Error != 0 ? Error : SoundError::FileOpen;
}

void TNetStreamReader::Abort()
{
    Aborted = true;
    Changed.notify_all();
}

QByteArray TNetStreamReader::Take(qsizetype maxBytes)
{
    QByteArray result;
    {
        std::lock_guard lock(Mutex);
        // Copies from the front chunks until maxBytes is reached, trimming a partly used chunk in
        // place so its rest comes first next time; with maxBytes 0 nothing moves.
        while (!Chunks.empty() && result.size() < maxBytes) {
            QByteArray& front = Chunks.front();
            const qsizetype take = std::min(front.size(), maxBytes - result.size());
            result.append(front.constData(), take);
            if (take == front.size())
                Chunks.pop_front();
            else
                front.remove(0, take);
        }
        BufferedBytes -= result.size();
        TakenBytes += result.size();
    }
    if (!result.isEmpty())
        Changed.notify_all();
    return result;
}

qint64 TNetStreamReader::Received() const
{
    std::lock_guard lock(Mutex);
    return ReceivedBytes;
}

qint64 TNetStreamReader::Taken() const
{
    std::lock_guard lock(Mutex);
    return TakenBytes;
}

qint64 TNetStreamReader::Buffered() const
{
    std::lock_guard lock(Mutex);
    return BufferedBytes;
}

qint64 TNetStreamReader::Capacity() const
{
    std::lock_guard lock(Mutex);
    return CapacityBytes;
}

bool TNetStreamReader::IsIcy() const
{
    std::lock_guard lock(Mutex);
    return Icy;
}

QByteArrayList TNetStreamReader::HeaderLines() const
{
    std::lock_guard lock(Mutex);
    return Headers;
}

QByteArray TNetStreamReader::Metadata() const
{
    std::lock_guard lock(Mutex);
    return Meta;
}

bool TNetStreamReader::IsAdaptive() const
{
    std::lock_guard lock(Mutex);
    return Adaptive;
}

QByteArray TNetStreamReader::Playlist() const
{
    std::lock_guard lock(Mutex);
    return PlaylistText;
}

QString TNetStreamReader::EffectiveUrl() const
{
    std::lock_guard lock(Mutex);
    return Effective;
}

size_t TNetStreamReader::HeaderCallback(char* data, size_t size, size_t count, void* self)
{
    auto* reader = static_cast<TNetStreamReader*>(self);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    std::lock_guard lock(reader->Mutex);
    // Each response of a redirect chain starts with its status line; keep the last one only.
    if (line.startsWith("HTTP/") || line.startsWith("ICY")) {
        reader->Headers.clear();
        reader->HeaderBytes = 0;
        reader->Icy = line.startsWith("ICY");
    }
    // Empty lines, such as the blank line ending a block, are not kept, and lines that would push
    // the kept total past MaxHeaderBytes are dropped; the full length is still returned, since any
    // other value makes curl fail the transfer.
    if (!line.isEmpty() && reader->HeaderBytes + line.size() <= MaxHeaderBytes) {
        reader->Headers.append(line);
        reader->HeaderBytes += line.size();
    }
    return length;
}

size_t TNetStreamReader::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<TNetStreamReader*>(self)->Write(data, size * count);
}

int TNetStreamReader::ProgressCallback(void* self, long long, long long, long long, long long)
{
    // A non-zero return makes curl end the transfer, so an Abort is seen even while no body bytes
    // arrive.
    return static_cast<TNetStreamReader*>(self)->Aborted ? 1 : 0;
}

// The first body bytes: the final header block is complete.
bool TNetStreamReader::BeginBody(void* curl)
{
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(curl), CURLINFO_RESPONSE_CODE, &status);
    const char* effective = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(curl), CURLINFO_EFFECTIVE_URL, &effective);
    QByteArrayList headers;
    {
        std::lock_guard lock(Mutex);
        // A status of 400 or above fails the open; Write then returns 0, which makes curl stop
        // with a write error.
        if (status >= 400) {
            Error = SoundError::FileOpen;
            return false;
        }
        headers = Headers;
        Effective = QString::fromUtf8(effective ? effective : Url.constData());
        ContentType = HeaderValue(headers, "content-type");
        bool ok = false;
        // A missing or non-numeric icy-metaint gives interval 0, and the parser passes the whole
        // body through as audio.
        const qint64 interval = HeaderValue(headers, "icy-metaint").toLongLong(&ok);
        Parser = std::make_unique<TIcyParser>(ok ? interval : 0);
        qint64 kbps = HeaderValue(headers, "icy-br").split(',').first().toLongLong(&ok);
        if (!ok || kbps <= 0)
            kbps = DefaultKbps;
        // Five seconds at the bitrate, kept within 32 KB and 1 MB: 128 kbit/s gives 128 * 1000 / 8
        // * 5 = 80000 bytes, 1 kbit/s is raised to 32768 and 2000 kbit/s is cut to 1048576.
        CapacityBytes = std::clamp(kbps * 1000 / 8 * BufferSeconds, MinCapacity, MaxCapacity);
        BodyStarted = true;
    }
    // With status passing on, the download callback first gets the kept header lines as one block
    // ending in an empty line, sent outside the lock.
    if (PassStatus && Download) {
        const QByteArray text = headers.join("\r\n") + "\r\n\r\n";
        Download(text.constData(), size_t(text.size()));
    }
    return true;
}

size_t TNetStreamReader::Write(const char* data, size_t length)
{
    if (Aborted)
        return 0;
    if (!BodyStarted) {
        if (!BeginBody(CurlHandle))
            return 0;
        // Decided on the first piece of the body: a playlist starts with its header line.
        if (AdaptiveStream::IsAdaptiveAnswer(QUrl(Effective), ContentType,
                                             QByteArray(data, qsizetype(length)))) {
            std::lock_guard lock(Mutex);
            Adaptive = true;
        }
    }
    if (Adaptive)
        return KeepPlaylist(data, length);
    if (Download)
        Download(data, length);
    TIcyParser::TResult parts = Parser->Feed(data, qsizetype(length));
    for (const QByteArray& meta : parts.Metadata) {
        bool changed;
        {
            std::lock_guard lock(Mutex);
            // OnMetadata runs only when the text differs from the last one, and outside the lock.
            changed = meta != Meta;
            Meta = meta;
        }
        if (changed && OnMetadata)
            OnMetadata(meta);
    }
    if (!parts.Audio.isEmpty()) {
        std::unique_lock lock(Mutex);
        // A full buffer holds the transfer back until the decoder catches up.
        Changed.wait(lock, [this] { return Aborted || BufferedBytes == 0 || BufferedBytes < CapacityBytes; });
        if (Aborted)
            return 0;
        BufferedBytes += parts.Audio.size();
        ReceivedBytes += parts.Audio.size();
        Chunks.push_back(std::move(parts.Audio));
        lock.unlock();
        Changed.notify_all();
        if (OnData)
            OnData();
    }
    return length;
}

size_t TNetStreamReader::KeepPlaylist(const char* data, size_t length)
{
    std::lock_guard lock(Mutex);
    // A playlist above AdaptiveStream::MaxPlaylistBytes is no longer treated as adaptive:
    // FileFormat is recorded and returning 0 ends the transfer.
    if (PlaylistText.size() + qsizetype(length) > AdaptiveStream::MaxPlaylistBytes) {
        Error = SoundError::FileFormat;
        Adaptive = false;
        return 0;
    }
    PlaylistText.append(data, qsizetype(length));
    return length;
}

int TNetStreamReader::ErrorFromCurl(int code) const
{
    // Failures to resolve or connect become NoInternet, a timeout Timeout, out of memory Memory,
    // and every other code FileOpen.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return SoundError::NoInternet;
    case CURLE_OPERATION_TIMEDOUT:
        return SoundError::Timeout;
    case CURLE_OUT_OF_MEMORY:
        return SoundError::Memory;
    default:
        return SoundError::FileOpen;
    }
}

void TNetStreamReader::Run()
{
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::lock_guard lock(Mutex);
        Error = SoundError::Memory;
        Done = true;
    } else {
        CurlHandle = curl;
        curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
        curl_easy_setopt(curl, CURLOPT_URL, Url.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Ploxa/" PLOXA_VERSION);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Only http and https are allowed, for the first request and for each of up to 10
        // redirects.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TNetStreamReader::HeaderCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TNetStreamReader::WriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TNetStreamReader::ProgressCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        const CURLcode result = curl_easy_perform(curl);
        qCDebug(lcSound) << "stream connection ended:" << Url << curl_easy_strerror(result);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        std::lock_guard lock(Mutex);
        // A transfer that fails after audio arrived records no error: the buffered audio still
        // plays and the end shows through Done.
        if (Error == 0 && result != CURLE_OK && ReceivedBytes == 0)
            Error = ErrorFromCurl(result);
        // A playlist cut short is no playlist.
        if (Adaptive && result != CURLE_OK) {
            Adaptive = false;
            Error = ErrorFromCurl(result);
        }
        // Done is set under the lock before the notify, so a waiter in WaitForData cannot miss it.
        Done = true;
    }
    Changed.notify_all();
    // A playlist read to its end is handed over, not lost.
    if (Aborted || IsAdaptive())
        return;
    // OnData tells of the end, then a null, zero-length call tells the download callback the
    // stream is over; both are skipped after Abort or for a playlist.
    if (OnData)
        OnData();
    if (Download)
        Download(nullptr, 0);
}
