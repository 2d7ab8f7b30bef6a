// Time from choosing an item (SetItem) to the first advance of the play position, for a local
// MP3, a loopback radio stream and a loopback HLS stream (MPEG-TS segments), against gst-launch-1.0 playbin
// reaching PLAYING on the same source in the same run. Prints the ratios at the end. Runs silently
// (fakesink).
#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/playerhost.h"
#include "playback/sound/sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Set up in main before any benchmark runs. MeanSeconds holds the mean start time per run under
// names such as player_file or gst_hls, which main pairs up by kind.
QTemporaryDir* Folder = nullptr;
QString Mp3Path;
QByteArray Mp3;
QByteArrayList HlsSegments;
std::map<std::string, double> MeanSeconds;

// Host of the player with no window: only StopPlayback and the two audio calls do any work, and
// every other callback is empty.
class TBenchHost : public TPlayerHost
{
public:
    TMediaPlayerThread* Player = nullptr;
    // Marks the player as stopping and detaches its item. If a sound channel is current, it is
    // freed and the current channel reset to 0.
    void StopPlayback(bool) override
    {
        Player->Stopping = true;
        Player->SetItem(nullptr);
        if (const HSOUND channel = CurrentChannel()) {
            Sound::StreamFree(channel);
            SetCurrentChannel(0);
        }
    }
    void SetPlayedItem(TPloxaMediaItem*) override {}
    void RefreshPlayerState() override {}
    void RepaintItems() override {}
    void InitAudio() override { Sound::Init(); }
    void FreeAudio() override { Sound::Free(); }
    void ApplyVolume() override {}
    void SetLastSong(const QString&, const QString&, TPloxaMediaItem*) override {}
    void HandleStreamEnd() override {}
    void RegisterListener(TPloxaMediaItem*) override {}
};

// A minimal endless MP3 stream on a loopback port: a burst, then real time.
class TLoopbackRadio
{
public:
    // Binds to port 0 on loopback so the system picks a free port, which getsockname reads back.
    // The accepting loop then runs on its own thread.
    TLoopbackRadio()
    {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Listener, 16);
        socklen_t size = sizeof address;
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        Thread = std::thread([this] { Serve(); });
    }
    ~TLoopbackRadio()
    {
        // Shutting down and closing the listening socket makes the blocked accept fail, so Serve
        // returns and the join can finish. Client threads are detached; each ends when Stopping is
        // set or a send fails.
        Stopping = true;
        ::shutdown(Listener, SHUT_RDWR);
        ::close(Listener);
        Thread.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/stream").arg(Port); }
    QString HlsUrl() const { return QStringLiteral("http://127.0.0.1:%1/hls/index.m3u8").arg(Port); }

private:
    void Serve()
    {
        // Each accepted connection gets its own detached thread, so an endless stream does not
        // block later requests. A failed accept ends the loop.
        while (!Stopping) {
            const int client = ::accept(Listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::thread([this, client] { Send(client); }).detach();
        }
    }
    void Send(int client)
    {
        char request[4096];
        if (::recv(client, request, sizeof request, 0) <= 0) {
            ::close(client);
            return;
        }
        // Only the first read of the request is used. Its second space-separated word is the
        // target, so "GET /hls/seg3.ts HTTP/1.1" gives /hls/seg3.ts. Any target outside /hls/ gets
        // the endless MP3 stream.
        const QByteArray target = QByteArray(request, sizeof request).split(' ').value(1);
        if (target.startsWith("/hls/")) {
            SendHls(client, target);
            return;
        }
        // HTTP/1.0 with no Content-Length, so the body lasts until the connection closes.
        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br: 128\r\n\r\n";
        bool ok = ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL) > 0;
        QElapsedTimer clock;
        clock.start();
        qint64 sent = 0;
        qsizetype at = 0;
        while (ok && !Stopping) {
            // Pacing: the allowance is a 64,000-byte burst plus 16 bytes per millisecond, that is
            // 128 kbit/s. After 1,000 ms it is 80,000 bytes, and once the bytes sent reach it the
            // sender sleeps 20 ms.
            const qint64 allowed = 64000 + clock.elapsed() * 16;
            if (sent >= allowed) {
                QThread::msleep(20);
                continue;
            }
            // Each write is at most 4,096 bytes and never crosses the end of the file. The
            // position wraps modulo the file size, so the MP3 repeats without end.
            const qsizetype piece = qsizetype(std::min<qint64>({allowed - sent, 4096, Mp3.size() - at}));
            ok = ::send(client, Mp3.constData() + at, size_t(piece), MSG_NOSIGNAL) > 0;
            sent += piece;
            at = (at + piece) % Mp3.size();
        }
        ::close(client);
    }

    // A VOD playlist of the segments, and the segments.
    void SendHls(int client, const QByteArray& target)
    {
        QByteArray body;
        QByteArray type = "video/mp2t";
        // The playlist lists every segment as one second long and ends with ENDLIST, so a client
        // treats it as a complete on-demand list.
        if (target == "/hls/index.m3u8") {
            type = "application/vnd.apple.mpegurl";
            body = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
            for (qsizetype i = 0; i < HlsSegments.size(); ++i)
                body += "#EXTINF:1.0,\nseg" + QByteArray::number(i) + ".ts\n";
            body += "#EXT-X-ENDLIST\n";
        } else {
            body = HlsSegments.value(target.mid(8).split('.').first().toInt());
        }
        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + type +
                                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        const QByteArray answer = head + body;
        ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        ::close(client);
    }

    int Listener = -1;
    int Port = 0;
    // Atomic because the accepting thread and every client thread read it while the destructor
    // sets it.
    std::atomic<bool> Stopping{false};
    std::thread Thread;
};

TLoopbackRadio* Radio = nullptr;

// Stores the mean over the iterations. With none, nothing is stored, main's lookup yields 0, and
// that ratio is skipped.
void RecordMean(const benchmark::State& state, const std::string& name, double total)
{
    if (state.iterations() > 0)
        MeanSeconds[name] = total / double(state.iterations());
}

enum class EKind
{
    File,
    Stream,
    Hls
};

const char* KindName(EKind kind)
{
    return kind == EKind::File ? "file" : kind == EKind::Stream ? "stream" : "hls";
}

QString KindUri(EKind kind)
{
    // Radio must already point at the running server for the two network kinds; main sets it
    // before the benchmarks run.
    return kind == EKind::File     ? QStringLiteral("file://") + Mp3Path
           : kind == EKind::Stream ? Radio->Url()
                                   : Radio->HlsUrl();
}

void PlayerStart(benchmark::State& state, EKind kind)
{
    // One player thread serves every iteration of a run. The network kinds use a radio station
    // holding the URL; the file kind uses a plain media item with the file name.
    TBenchHost host;
    TMediaPlayerThread player(host);
    host.Player = &player;
    player.Resume();
    double total = 0;
    for (auto _ : state) {
        std::unique_ptr<TPloxaMediaItem> item;
        if (kind != EKind::File) {
            auto station = std::make_unique<TPloxaRadioStation>();
            station->MediaUrl = KindUri(kind);
            item = std::move(station);
        } else {
            item = std::make_unique<TPloxaMediaItem>();
            item->FileName = Mp3Path;
        }
        QElapsedTimer clock;
        // The clock starts before SetItem. The time therefore covers the request, the opening and
        // the buffering until the position first moves past 0.
        clock.start();
        player.SetItem(item.get());
        player.OpenRequested = true;
        // Waits until the open is neither requested nor in progress and the current channel's
        // position is above 0, capped at 60 s. A start that never sounds records about 60 s
        // instead of blocking the run.
        while (clock.elapsed() < 60000 &&
               (player.Opening || player.OpenRequested || Sound::ChannelGetPosition(CurrentChannel()) <= 0)) {
            // The player's synchronised calls run here, on the UI thread.
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        // After stopping, waits for any open still in progress to finish. Only then is the item
        // released and, at the end of the iteration, destroyed by its unique_ptr.
        host.StopPlayback(false);
        while (player.Opening) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        player.ReleaseItem(item.get());
    }
    // Terminate ends the player thread; pending sound callbacks are then flushed before the host
    // and the player go out of scope.
    player.Terminate();
    Sound::FlushCallbacks();
    RecordMean(state, std::string("player_") + KindName(kind), total);
}

void GstLaunchStart(benchmark::State& state, EKind kind)
{
    const QString uri = KindUri(kind);
    double total = 0;
    for (auto _ : state) {
        // A new gst-launch process runs for each iteration, so its time includes starting the
        // process and building the pipeline. Both sinks are fakesink, the audio one synchronised
        // to the clock.
        QProcess launch;
        QElapsedTimer clock;
        clock.start();
        launch.start("gst-launch-1.0",
                     {"playbin", "uri=" + uri, "audio-sink=fakesink sync=true", "video-sink=fakesink"});
        // Output accumulates across reads, so the marker is found even when it is split between
        // them. The loop ends on the marker, after 60 s, or when no output arrives, for example
        // because the process exited; the time is taken either way.
        QByteArray output;
        // "New clock" is printed once the pipeline reached PLAYING.
        while (!output.contains("New clock") && clock.elapsed() < 60000 && launch.waitForReadyRead(60000))
            output += launch.readAllStandardOutput();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        // The pipeline would keep playing, so it is killed and reaped before the next iteration.
        launch.kill();
        launch.waitForFinished();
    }
    RecordMean(state, std::string("gst_") + KindName(kind), total);
}

void BM_PlayerLocalFile(benchmark::State& state)
{
    PlayerStart(state, EKind::File);
}
void BM_GstLaunchLocalFile(benchmark::State& state)
{
    GstLaunchStart(state, EKind::File);
}
void BM_PlayerLoopbackStream(benchmark::State& state)
{
    PlayerStart(state, EKind::Stream);
}
void BM_GstLaunchLoopbackStream(benchmark::State& state)
{
    GstLaunchStart(state, EKind::Stream);
}
void BM_PlayerLoopbackHls(benchmark::State& state)
{
    PlayerStart(state, EKind::Hls);
}
void BM_GstLaunchLoopbackHls(benchmark::State& state)
{
    GstLaunchStart(state, EKind::Hls);
}
// For each kind, the gst-launch baseline runs first, then the player on the same source; the
// network kinds run fewer iterations.
BENCHMARK(BM_GstLaunchLocalFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLocalFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstLaunchLoopbackStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLoopbackStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstLaunchLoopbackHls)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLoopbackHls)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

bool MakeMp3()
{
    // Encodes a test tone to a constant 128 kbit/s MP3, the rate the stream pacing sends at. The
    // bytes are kept for the loopback stream; a failure, a timeout or an empty file returns false.
    Mp3Path = Folder->filePath("bench.mp3");
    QProcess make;
    make.start("gst-launch-1.0", {"-q", "audiotestsrc", "num-buffers=430", "!",
                                  "audio/x-raw,rate=44100,channels=2", "!", "lamemp3enc", "target=bitrate",
                                  "bitrate=128", "cbr=true", "!", "filesink", "location=" + Mp3Path});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return false;
    QFile file(Mp3Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Mp3 = file.readAll();
    return !Mp3.isEmpty();
}

// Ten seconds of AAC in one transport stream, cut into one-second segments at program
// association tables.
bool MakeHlsSegments()
{
    constexpr int Seconds = 10;
    const QString path = Folder->filePath("bench.ts");
    QProcess make;
    make.start("gst-launch-1.0",
               {"-q", "audiotestsrc", "num-buffers=431", "!", "audio/x-raw,rate=44100,channels=2", "!",
                "avenc_aac", "!", "aacparse", "!", "mpegtsmux", "!", "filesink", "location=" + path});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray ts = file.readAll();
    QList<qsizetype> tables;
    // Scans whole 188-byte transport packets. A packet that starts with the sync byte 0x47 and
    // whose 13-bit packet ID is 0 carries the program association table. The ID is built from the
    // low five bits of byte 1 and all of byte 2, and matching offsets are kept in ascending order.
    for (qsizetype at = 0; at + 188 <= ts.size(); at += 188)
        if (ts[at] == 0x47 && (((uchar(ts[at + 1]) & 0x1F) << 8) | uchar(ts[at + 2])) == 0)
            tables.append(at);
    qsizetype start = 0;
    // Cuts at the first table at or after each tenth of the file; in a 1,880,000-byte file the
    // first cut is at the first table at or after 188,000. The last segment always runs to the
    // end. If no table lies past a target, that segment also runs to the end and every later one
    // is empty.
    for (int i = 1; i <= Seconds; ++i) {
        const auto next = std::lower_bound(tables.begin(), tables.end(), ts.size() * i / Seconds);
        const qsizetype end = i == Seconds || next == tables.end() ? ts.size() : *next;
        HlsSegments.append(ts.mid(start, end - start));
        start = end;
    }
    // The check fails when the last segment is empty, so a missing table past the last cut fails
    // the preparation.
    return !HlsSegments.isEmpty() && !HlsSegments.last().isEmpty();
}
} // namespace

int main(int argc, char** argv)
{
    // Set first, before the application object and Sound::Init.
    qputenv("PLOXA_AUDIO_SINK", "fakesink");
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    // The sound files are made before the loopback server that serves Mp3 and HlsSegments is
    // constructed. Any failure ends the program with status 1 before a benchmark runs.
    if (!MakeMp3() || !MakeHlsSegments() || !Sound::Init()) {
        std::fprintf(stderr, "cannot prepare the test sound\n");
        return 1;
    }
    TLoopbackRadio radio;
    Radio = &radio;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* kind : {"file", "stream", "hls"}) {
        const double ours = MeanSeconds[std::string("player_") + kind];
        // Example: a player mean of 0.30 s against 0.25 s for gst-launch prints 300 ms, 250 ms and
        // ratio 1.20.
        const double base = MeanSeconds[std::string("gst_") + kind];
        if (ours > 0 && base > 0)
            std::printf("start-to-sound %s: player %.0f ms, gst-launch playbin %.0f ms, ratio %.2f\n", kind,
                        ours * 1000, base * 1000, ours / base);
    }
    Sound::Free();
    return 0;
}
