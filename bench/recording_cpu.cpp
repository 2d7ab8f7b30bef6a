// CPU time of playing a loopback MP3 radio stream while recording it against playing the same
// stream alone, measured in the same run over the same wall time. Prints how much the
// recording adds (the station's frames are copied; the aim is at most 10 %) and, for
// comparison, what the encoder route of stations that are not MP3 adds (the MP3 encoder
// program included). Runs silently (fakesink).
#include "playback/sound/sound.h"
#include "playback/streamrecorder.h"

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
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Wall time of each iteration's playing; main also prints it in seconds.
constexpr int PlayMilliseconds = 4000;

QTemporaryDir* Folder = nullptr;
// MP3 bytes that every client of the loopback radio is served in a loop; Send wraps its position
// modulo this size, so it must be filled before the radio starts.
QByteArray Mp3;
// Keyed "play", "record" and "encode"; PlayStream stores a mode's mean after its iterations and
// main reads it, where a mode that never stored a mean reads as 0 and its line is not printed.
std::map<std::string, double> MeanCpuSeconds;

// An endless MP3 stream on a loopback port: a burst, then 128 kbit/s in real time.
class TLoopbackRadio
{
public:
    TLoopbackRadio()
    {
        // The address is zeroed, so port 0 lets the kernel pick a free loopback port, which
        // getsockname reads back into Port.
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Listener, 16);
        socklen_t size = sizeof address;
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        // Started last, so Listener and Port are set before Serve runs.
        Thread = std::thread([this] { Serve(); });
    }
    ~TLoopbackRadio()
    {
        // Set before the shutdown so that the loop in Serve and every Send loop stop; the shutdown
        // makes the blocking accept fail, Serve returns, and the join can finish.
        Stopping = true;
        ::shutdown(Listener, SHUT_RDWR);
        ::close(Listener);
        Thread.join();
    }
    // Send does not parse the request, so the path is only there to make a well-formed URL.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/stream").arg(Port); }

private:
    void Serve()
    {
        while (!Stopping) {
            const int client = ::accept(Listener, nullptr, nullptr);
            if (client < 0)
                return;
            // Each client gets its own detached thread, so several listeners are served at once.
            std::thread([this, client] { Send(client); }).detach();
        }
    }
    void Send(int client)
    {
        char request[4096];
        // The request is read once and its content ignored; a closed or failed connection ends
        // here with nothing sent.
        if (::recv(client, request, sizeof request, 0) <= 0) {
            ::close(client);
            return;
        }
        // No length is given, so the client reads until the connection closes.
        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br: 128\r\n\r\n";
        bool ok = ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL) > 0;
        QElapsedTimer clock;
        clock.start();
        qint64 sent = 0;
        qsizetype at = 0;
        while (ok && !Stopping) {
            // A 64000-byte burst, then 16 bytes per millisecond, which is 16000 B/s or 128 kbit/s;
            // after 1000 ms, 80000 bytes are allowed.
            const qint64 allowed = 64000 + clock.elapsed() * 16;
            // Ahead of the schedule: wait and let the clock catch up.
            if (sent >= allowed) {
                QThread::msleep(20);
                continue;
            }
            // The smallest of the budget left, 4096 bytes and the bytes up to the end of Mp3, so a
            // piece never runs past the end; with 10000 bytes and at = 8000, at most 2000 bytes
            // go.
            const qsizetype piece = qsizetype(std::min<qint64>({allowed - sent, 4096, Mp3.size() - at}));
            ok = ::send(client, Mp3.constData() + at, size_t(piece), MSG_NOSIGNAL) > 0;
            sent += piece;
            // Wraps back to the start, making the stream endless.
            at = (at + piece) % Mp3.size();
        }
        ::close(client);
    }

    int Listener = -1;
    int Port = 0;
    // Atomic because the destructor writes it while the server and client threads read it.
    std::atomic<bool> Stopping{false};
    std::thread Thread;
};

TLoopbackRadio* Radio = nullptr;

// User and system time of this process and of its children that have ended (the encoder is
// waited for when a recording stops).
double CpuSeconds()
{
    // Children count only once they have ended and been waited for, which is why the recording
    // must stop inside the measured span.
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// Runs this thread's events about every 10 ms for a wall time, so queued work is handled during
// playing without a busy loop adding CPU of its own.
void Pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// Plays the stream for a fixed wall time, recording it or not; the iteration's time is the
// CPU time the run took.
enum class ERecord
{
    No,
    // Recording with CopyMp3Streams set.
    Copy,
    // Recording with CopyMp3Streams cleared, which takes the encoder route.
    Encode
};

void PlayStream(benchmark::State& state, ERecord mode)
{
    const bool record = mode != ERecord::No;
    double total = 0;
    // Counts recordings whose Finished result carries no error; each iteration that records must
    // add one.
    int recordings = 0;
    for (auto _ : state) {
        // A fresh recorder each iteration, so nothing carries over.
        TStreamRecorder recorder;
        recorder.CopyMp3Streams = mode != ERecord::Encode;
        recorder.Finished = [&recordings](const TRecordingResult& result) {
            recordings += result.Error.isEmpty() ? 1 : 0;
        };
        // Taken before the stream is created, so creating and freeing the stream count in the
        // iteration.
        const double before = CpuSeconds();
        const HSOUND channel = Sound::StreamCreateUrl(Radio->Url(), 0, {});
        // A handle of 0 means no stream; SkipWithError followed by return ends the run.
        if (channel == 0 || !Sound::ChannelPlay(channel)) {
            state.SkipWithError("the loopback stream did not play");
            return;
        }
        if (record) {
            TEncodeSessionDesc session;
            session.TempFileName = Folder->filePath(QStringLiteral("recording.mp3"));
            session.FileName = Folder->filePath(QStringLiteral("kept/recording.mp3"));
            session.Artist = QStringLiteral("Bench");
            session.Title = QStringLiteral("Loopback");
            const QString error = recorder.Start(channel, session);
            if (!error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                Sound::StreamFree(channel);
                return;
            }
        }
        Pump(PlayMilliseconds);
        // The recording stops while the channel still exists; FlushCallbacks afterwards makes
        // pending callbacks run before the CPU is read.
        recorder.Stop();
        Sound::StreamFree(channel);
        Sound::FlushCallbacks();
        const double used = CpuSeconds() - before;
        // The manual time is CPU seconds, not wall time.
        state.SetIterationTime(used);
        total += used;
        // Removing the kept file leaves none behind for the next iteration.
        QFile::remove(Folder->filePath(QStringLiteral("kept/recording.mp3")));
    }
    if (record && recordings != int(state.iterations()))
        state.SkipWithError("a recording did not finish");
    // Each mode stores its mean under its own key.
    if (state.iterations() > 0)
        MeanCpuSeconds[mode == ERecord::No ? "play" : mode == ERecord::Copy ? "record" : "encode"] =
            total / double(state.iterations());
}

void BM_PlayLoopbackStream(benchmark::State& state)
{
    PlayStream(state, ERecord::No);
}
void BM_PlayAndRecordLoopbackStream(benchmark::State& state)
{
    PlayStream(state, ERecord::Copy);
}
void BM_PlayAndRecordThroughTheEncoder(benchmark::State& state)
{
    PlayStream(state, ERecord::Encode);
}
BENCHMARK(BM_PlayLoopbackStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayAndRecordLoopbackStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayAndRecordThroughTheEncoder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

bool MakeMp3()
{
    const QString path = Folder->filePath("bench.mp3");
    QProcess make;
    make.start("gst-launch-1.0", {"-q", "audiotestsrc", "wave=pink-noise", "num-buffers=430", "!",
                                  "audio/x-raw,rate=44100,channels=2", "!", "lamemp3enc", "target=bitrate",
                                  "bitrate=128", "cbr=true", "!", "filesink", "location=" + path});
    // Fails on a timeout of 60 s or on a non-zero exit.
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Mp3 = file.readAll();
    // An empty file counts as failure, since serving it would take a modulo by zero.
    return !Mp3.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("PLOXA_AUDIO_SINK", "fakesink");
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    if (!MakeMp3() || !Sound::Init()) {
        std::fprintf(stderr, "cannot prepare the test sound\n");
        return 1;
    }
    // Created after Mp3 is filled, since its clients read Mp3; it is destroyed when main returns.
    TLoopbackRadio radio;
    Radio = &radio;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double play = MeanCpuSeconds["play"];
    const double record = MeanCpuSeconds["record"];
    // For example, 200 ms playing and 210 ms recording give a ratio of 1.05 and print that
    // recording adds 5 %.
    if (play > 0 && record > 0)
        std::printf("CPU for %.0f s of a loopback stream: playing %.0f ms, playing and recording %.0f ms, "
                    "ratio %.2f: recording adds %.0f %% (aim: at most 10 %%)\n",
                    PlayMilliseconds / 1000.0, play * 1000, record * 1000, record / play,
                    (record / play - 1) * 100);
    const double encode = MeanCpuSeconds["encode"];
    if (play > 0 && encode > 0)
        std::printf("The encoder route (stations that are not MP3): playing and recording %.0f ms, ratio %.2f: "
                    "recording adds %.0f %%\n",
                    encode * 1000, encode / play, (encode / play - 1) * 100);
    Sound::Free();
    return 0;
}
