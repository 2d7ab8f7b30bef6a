#pragma once
// Reads one network stream with libcurl on its own thread: asks for shoutcast metadata, keeps
// the response's header lines, strips the metadata blocks out of the body and buffers the
// audio bytes until the decoder takes them. The buffer holds about five seconds at the
// announced bitrate; when it is full the reader waits, so the server is read at the pace of
// playback.
//
// An answer that is an adaptive playlist (HLS, DASH) is read to its end instead and kept: the
// stream is then played by GStreamer's own HTTP source (IsAdaptive, Playlist, EffectiveUrl).
//
// Owned by its TSoundStream. The callbacks run on the reader thread and must not destroy
// the reader; the destructor aborts the transfer and joins the thread.
#include "playback/sound/icyparser.h"
#include "playback/sound/sound.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TNetStreamReader
{
public:
    TNetStreamReader(const QString& url, bool passStatus, Sound::TDownloadProc download);
    ~TNetStreamReader();
    TNetStreamReader(const TNetStreamReader&) = delete;
    TNetStreamReader& operator=(const TNetStreamReader&) = delete;

    // Set before Start. OnData: audio was buffered or the connection ended. OnMetadata: a new
    // metadata text arrived.
    std::function<void()> OnData;
    std::function<void(const QByteArray&)> OnMetadata;

    void Start();
    // Waits until the first audio bytes are buffered; returns 0 or the sound error code.
    int WaitForData(int timeoutMs);
    // Stops the transfer; the download callback is not told.
    void Abort();
    // Abort, then wait until the reader thread has ended.
    void Stop();

    // Takes up to maxBytes buffered audio bytes; empty when none are waiting.
    QByteArray Take(qsizetype maxBytes);
    bool Finished() const { return Done; }
    qint64 Received() const;
    qint64 Taken() const;
    qint64 Buffered() const;
    qint64 Capacity() const;

    bool IsIcy() const;
    QByteArrayList HeaderLines() const;
    QByteArray Metadata() const;

    // Set once the first answer turned out to be an adaptive playlist; the transfer then ends
    // with the playlist read and the download callback is not told of an end.
    bool IsAdaptive() const;
    QByteArray Playlist() const;
    // The address that answered, after redirects.
    QString EffectiveUrl() const;

private:
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
    static int ProgressCallback(void* self, long long, long long, long long, long long);
    void Run();
    bool BeginBody(void* curl);
    size_t KeepPlaylist(const char* data, size_t length);
    size_t Write(const char* data, size_t length);
    int ErrorFromCurl(int code) const;

    const QByteArray Url;
    const bool PassStatus;
    const Sound::TDownloadProc Download;

    mutable std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<QByteArray> Chunks;
    qint64 BufferedBytes = 0;
    qint64 ReceivedBytes = 0;
    qint64 TakenBytes = 0;
    qint64 CapacityBytes = 0;
    QByteArrayList Headers;
    qsizetype HeaderBytes = 0;
    bool Icy = false;
    QByteArray Meta;
    int Error = 0;
    bool Adaptive = false;
    QByteArray PlaylistText;
    QString Effective;
    QByteArray ContentType;

    bool BodyStarted = false;
    std::unique_ptr<TIcyParser> Parser;
    void* CurlHandle = nullptr;
    std::atomic<bool> Aborted{false};
    std::atomic<bool> Done{false};
    std::thread Thread;
};
