#pragma once
// TIcyStreamServer: a loopback internet-radio server (cpp-httplib on 127.0.0.1 and a free
// port) for the sound and player tests. It sends an MP3 the test generated, looped
// endlessly, the way shoutcast servers do: "icy-metaint", "icy-br" and "icy-name" headers and
// a metadata block every MetaInterval audio bytes whose StreamTitle changes every
// TitleIntervalMs. The MP3 should be constant-bitrate at the announced bitrate without an
// info frame (lame -b 128 -t), so the stream can loop without gaps.
//
// Routes:
//   /stream        endless stream: a burst of BurstBytes, then audio at the bitrate
//   /stall         BurstBytes, then StallPieceBytes every StallPauseMs: playback keeps
//                  running dry and resuming
//   /drop          BurstBytes plus DropAfterMs of real-time audio, then the connection closes
//   /silent        the stream headers and then nothing at all
//   /garbage       "audio/mpeg" headers and a body of pseudo-random bytes, endlessly
//   /hugemeta      a stream whose metadata blocks are all of the largest size (4080 bytes)
//   /hugeheader    a stream whose icy-name header is 10 MB long
//   /file.mp3      the MP3 once, with Content-Length, no metadata
//   /page.html     an HTML page (text/html)
//   /list.pls      PLS naming /stream twice (File1 and File2) and a line without an address
//   /list.m3u      M3U with a comment, /stream and a relative line (ignored by players)
//   /list.asx      ASX with two entries, one ref each, authors "First" and "Second"
//   /dir/relative.asx  ASX whose refs are "/stream" (host-relative) and "stall"
//                  (folder-relative: /dir/stall)
//   /dir/stall     the /stall stream
//   /broken.pls    PLS whose only entry is a dead address, then /stream
//   /self.m3u      M3U naming its own address
//   /endless.pls   "audio/x-scpls" body that never ends (the same line over and over)
//   /garbage.asx   "video/x-ms-asf" body that is not XML
//   /ref.asx       old-style "[Reference]" list: "Ref1=<address of /stream>"
// Every request is counted per path (Hits) and its headers kept (LastHeader).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
class DataSink;
struct Request;
} // namespace httplib

class TIcyStreamServer
{
public:
    struct TOptions
    {
        int Kbps = 128;
        int MetaInterval = 8192;
        QString Name = QStringLiteral("Loopback Radio");
        QStringList Titles = {QStringLiteral("Band One - First Song"),
                              QStringLiteral("Band Two - Second Song")};
        int TitleIntervalMs = 1500;
        int BurstBytes = 64000;
        int StallPieceBytes = 2000;
        int StallPauseMs = 600;
        int DropAfterMs = 1500;
    };

    explicit TIcyStreamServer(QByteArray mp3, TOptions options);
    explicit TIcyStreamServer(QByteArray mp3) : TIcyStreamServer(std::move(mp3), TOptions()) {}
    ~TIcyStreamServer();
    TIcyStreamServer(const TIcyStreamServer&) = delete;
    TIcyStreamServer& operator=(const TIcyStreamServer&) = delete;

    int Port() const { return ListenPort; }
    // "http://127.0.0.1:<port>" + path.
    QString Url(const QString& path) const;
    // An address on which nothing listens.
    static QString DeadUrl();

    int Hits(const QString& path) const;
    QByteArray LastHeader(const QString& path, const QByteArray& name) const;

private:
    enum class EMode
    {
        Stream,
        Stall,
        Drop,
        Silent,
        HugeMeta
    };
    bool SendStream(EMode mode, httplib::DataSink& sink);
    void Route(const QString& path, const QByteArray& type, const QByteArray& body);
    void RouteStream(const QString& path, EMode mode, bool hugeHeader = false);
    void Record(const QString& path, const httplib::Request& request);

    const QByteArray Mp3;
    const TOptions Options;
    std::unique_ptr<httplib::Server> Impl;
    std::thread Thread;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};

    mutable std::mutex Mutex;
    std::map<QString, int> HitCount;
    std::map<QString, QList<QPair<QByteArray, QByteArray>>> Headers;
};
