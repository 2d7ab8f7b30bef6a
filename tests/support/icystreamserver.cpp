/*
 * Serves an endlessly looped MP3 with ICY metadata mixed in, plus fixed playlists, pages and
 * deliberately odd bodies, from a cpp-httplib server on the loopback address. The constructor
 * binds a port first and then registers every route. Next it starts a listening thread and waits
 * until the server runs. Each stream connection runs SendStream on a worker thread, which paces
 * bytes against the clock according to the route's mode. Record counts hits and keeps the last
 * request headers for each route under Mutex, and Hits and LastHeader read them. The destructor
 * raises Stopping, which every content provider checks, so their loops return before the server is
 * stopped and joined.
 */
#include "support/icystreamserver.h"

#include <httplib.h>

#include <chrono>

namespace {
using TClock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the system clock do not affect stream pacing.
qint64 ElapsedMs(TClock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

// Builds one ICY metadata block: a length byte counting 16-byte units, then the text padded with
// zero bytes to that many units. Text beyond 255 units (4080 bytes) is cut off. Example: 30 bytes
// give (30 + 15) / 16 = 2 units, 2 bytes of padding and a leading byte of 2, 33 bytes in all.
QByteArray MetaBlock(const QByteArray& text)
{
    QByteArray block = text.left(255 * 16);
    const int units = int((block.size() + 15) / 16);
    block.append(QByteArray(units * 16 - block.size(), '\0'));
    block.prepend(char(units));
    return block;
}
} // namespace

TIcyStreamServer::TIcyStreamServer(QByteArray mp3, TOptions options)
    : Mp3(std::move(mp3)), Options(std::move(options)), Impl(std::make_unique<httplib::Server>())
{
    // Endless streams hold a worker each until the client goes away.
    Impl->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The port first: playlists name addresses on this server.
    ListenPort = Impl->bind_to_any_port("127.0.0.1");

    // Record receives the route path given here, so Hits("/dir/stall") and Hits("/stall") are
    // counted separately.
    RouteStream("/stream", EMode::Stream);
    RouteStream("/stall", EMode::Stall);
    RouteStream("/dir/stall", EMode::Stall);
    RouteStream("/drop", EMode::Drop);
    RouteStream("/silent", EMode::Silent);
    RouteStream("/hugemeta", EMode::HugeMeta);
    // Same pacing and metadata as /stream; only the icy-name header differs.
    RouteStream("/hugeheader", EMode::Stream, true);

    Impl->Get("/garbage", [this](const httplib::Request& request, httplib::Response& response) {
        Record("/garbage", request);
        // The generator state lives in a shared_ptr, so it carries over between calls of the
        // content provider. Each request starts from the same seed and so receives the same byte
        // sequence.
        auto seed = std::make_shared<quint32>(12345u);
        response.set_content_provider("audio/mpeg", [this, seed](size_t, httplib::DataSink& sink) {
            if (Stopping)
                return false;
            std::string piece(4096, '\0');
            // Linear congruential step. The top byte of the state is used because the low bits of
            // a power-of-two generator like this cycle with short periods.
            for (char& byte : piece) {
                *seed = *seed * 1664525u + 1013904223u;
                byte = char(*seed >> 24);
            }
            // 4096 bytes every 10 ms limits the garbage to roughly 400 KB per second per
            // connection.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return sink.write(piece.data(), piece.size());
        });
    });

    Route("/file.mp3", "audio/mpeg", Mp3);
    Route("/page.html", "text/html", "<html><body><p>Not a stream</p></body></html>");
    Route("/list.pls", "audio/x-scpls",
          "[playlist]\nNumberOfEntries=3\nFile1=" + Url("/stream").toUtf8() + "\nTitle1=Loopback\nFile2=" +
              Url("/stream").toUtf8() + "\nFile3=stream-without-address\nLength1=-1\nVersion=2\n");
    Route("/list.m3u", "audio/x-mpegurl",
          "#EXTM3U\n#EXTINF:-1,Loopback\n" + Url("/stream").toUtf8() + "\nrelative/stream\n");
    Route("/list.asx", "video/x-ms-asf",
          "<asx version=\"3.0\">\n<title>Loopback</title>\n"
          "<entry><author>First</author><ref href=\"" +
              Url("/stream").toUtf8() +
              "\"/></entry>\n"
              "<Entry><Author>Second</Author><Ref href=\"" +
              Url("/stall").toUtf8() + "\"/></Entry>\n</asx>\n");
    Route("/dir/relative.asx", "video/x-ms-asf",
          "<asx version=\"3.0\"><entry><ref href=\"/stream\"/></entry>"
          "<repeat><entry><ref href=\"stall\"/></entry></repeat></asx>");
    Route("/broken.pls", "audio/x-scpls",
          "[playlist]\nFile1=" + DeadUrl().toUtf8() + "\nFile2=" + Url("/stream").toUtf8() + "\n");
    Route("/self.m3u", "audio/x-mpegurl", Url("/self.m3u").toUtf8() + "\n");
    Route("/garbage.asx", "video/x-ms-asf", "<asx><entry><ref href=\"http://a/\"></broken");
    Route("/ref.asx", "video/x-ms-asf", "[Reference]\nref1=" + Url("/stream").toUtf8() + "\n");

    Impl->Get("/endless.pls", [this](const httplib::Request& request, httplib::Response& response) {
        Record("/endless.pls", request);
        const std::string line = "File1=" + Url("/stream").toStdString() + "\n";
        response.set_content_provider("audio/x-scpls", [this, line](size_t, httplib::DataSink& sink) {
            if (Stopping)
                return false;
            std::string block;
            for (int i = 0; i < 256; ++i)
                block += line;
            return sink.write(block.data(), block.size());
        });
    });

    // bind_to_any_port reports failure with a negative port. In that case no thread starts and
    // Port() returns that value.
    if (ListenPort <= 0)
        return;
    Thread = std::thread([this] { Impl->listen_after_bind(); });
    // Waiting for is_running lets a test connect as soon as the constructor returns.
    while (!Impl->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TIcyStreamServer::~TIcyStreamServer()
{
    // Set before stop so that each content provider loop sees it and returns false, freeing the
    // worker threads that endless streams occupy.
    Stopping = true;
    Impl->stop();
    if (Thread.joinable())
        Thread.join();
}

QString TIcyStreamServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(ListenPort).arg(path);
}

QString TIcyStreamServer::DeadUrl()
{
    // Port 9 (discard) is closed on test machines; connections are refused at once.
    return QStringLiteral("http://127.0.0.1:9/dead");
}

int TIcyStreamServer::Hits(const QString& path) const
{
    // A path that was never requested reads as 0. The mutex pairs this with Record, which runs on
    // server worker threads.
    std::lock_guard lock(Mutex);
    const auto found = HitCount.find(path);
    return found == HitCount.end() ? 0 : found->second;
}

QByteArray TIcyStreamServer::LastHeader(const QString& path, const QByteArray& name) const
{
    std::lock_guard lock(Mutex);
    const auto found = Headers.find(path);
    if (found == Headers.end())
        return {};
    // Header names are compared case-insensitively and the first match wins. An unknown path or
    // name gives an empty array.
    for (const auto& [key, value] : found->second)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void TIcyStreamServer::Record(const QString& path, const httplib::Request& request)
{
    // The headers are copied before the lock is taken, so the locked section stays short. Each
    // request replaces the headers kept from the previous request to the same path.
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const auto& [key, value] : request.headers)
        headers.append({QByteArray::fromStdString(key), QByteArray::fromStdString(value)});
    std::lock_guard lock(Mutex);
    ++HitCount[path];
    Headers[path] = headers;
}

void TIcyStreamServer::Route(const QString& path, const QByteArray& type, const QByteArray& body)
{
    // The body and content type are captured by value, so every hit sends the same bytes with a
    // fixed length.
    Impl->Get(path.toStdString(),
              [this, path, type, body](const httplib::Request& request, httplib::Response& response) {
                  Record(path, request);
                  response.set_content(body.toStdString(), type.toStdString());
              });
}

void TIcyStreamServer::RouteStream(const QString& path, EMode mode, bool hugeHeader)
{
    Impl->Get(path.toStdString(),
              [this, path, mode, hugeHeader](const httplib::Request& request, httplib::Response& response) {
                  Record(path, request);
                  // The provider stays inside SendStream for the life of the connection, so these
                  // headers are sent once, ahead of all the audio.
                  response.set_header("icy-br", std::to_string(Options.Kbps));
                  response.set_header("icy-name", hugeHeader ? std::string(10 * 1024 * 1024, 'A')
                                                             : Options.Name.toStdString());
                  response.set_header("icy-metaint", std::to_string(Options.MetaInterval));
                  response.set_content_provider("audio/mpeg", [this, mode](size_t, httplib::DataSink& sink) {
                      return SendStream(mode, sink);
                  });
              });
}

// Sends one connection's stream; returns when the connection ends.
bool TIcyStreamServer::SendStream(EMode mode, httplib::DataSink& sink)
{
    const TClock::time_point start = TClock::now();
    // Audio bytes per second at the announced bitrate: 128 kbps gives 128 * 1000 / 8 = 16000.
    const qint64 bytesPerSecond = qint64(Options.Kbps) * 1000 / 8;
    qint64 sent = 0;
    // Counts the audio bytes left before the next metadata block. It persists across writes, so a
    // block falls exactly every MetaInterval audio bytes however the writes are split.
    qint64 untilMeta = Options.MetaInterval;
    qsizetype mp3At = 0;
    // Holds the title of the last block that carried text. A repeated title is sent as a
    // zero-length block instead.
    QByteArray lastTitle;
    while (!Stopping) {
        const qint64 elapsed = ElapsedMs(start);
        // allowed is the total audio the connection may have received by now: the burst plus
        // whatever the mode's schedule adds.
        qint64 allowed = Options.BurstBytes;
        switch (mode) {
        case EMode::Silent:
            // Silent never sends a byte; it only sleeps until the server stops.
            allowed = 0;
            break;
        case EMode::Stall:
            // Stall grows in steps. With the defaults, at 1300 ms it allows 64000 + 1300 / 600 *
            // 2000 = 68000 bytes.
            allowed += elapsed / Options.StallPauseMs * Options.StallPieceBytes;
            break;
        case EMode::Drop:
            // Drop ends the connection once the burst plus DropAfterMs of real-time audio has gone
            // out: 64000 + 1500 * 16000 / 1000 = 88000 bytes with the defaults.
            if (sent >= Options.BurstBytes + Options.DropAfterMs * bytesPerSecond / 1000)
                return false;
            allowed += elapsed * bytesPerSecond / 1000;
            break;
        case EMode::Stream:
        case EMode::HugeMeta:
            // Example: with the defaults, 500 ms after the start allowed is 64000 + 500 * 16000 /
            // 1000 = 72000 bytes.
            allowed += elapsed * bytesPerSecond / 1000;
            break;
        }
        // When nothing is due yet, or there is no audio to loop, the code waits 20 ms and
        // recomputes. The empty check also keeps the modulo below from dividing by zero.
        if (sent >= allowed || Mp3.isEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // At most 4096 audio bytes go into each write, so the initial burst takes several writes
        // and Stopping is checked between them.
        qint64 want = std::min<qint64>(allowed - sent, 4096);
        QByteArray out;
        while (want > 0) {
            // Each piece stops at the next metadata point and at the end of the MP3. This puts
            // blocks at exact offsets and lets the file wrap back to its start.
            const qint64 take = std::min({want, untilMeta, qint64(Mp3.size() - mp3At)});
            out.append(Mp3.constData() + mp3At, take);
            mp3At = (mp3At + take) % Mp3.size();
            want -= take;
            sent += take;
            untilMeta -= take;
            if (untilMeta == 0) {
                untilMeta = Options.MetaInterval;
                if (mode == EMode::HugeMeta) {
                    // Fills the block to the maximum. "StreamTitle='" (13 bytes) + 4000 + "';" (2
                    // bytes) makes 4015 bytes, padded with 65 'y' to 4080. MetaBlock turns that
                    // into 255 units with a length byte of 255.
                    const QByteArray junk = "StreamTitle='" + QByteArray(4000, 'x') + "';";
                    out.append(MetaBlock(junk + QByteArray(255 * 16 - junk.size(), 'y')));
                    // Skips the title logic; the inner loop goes on while audio is still wanted.
                    continue;
                }
                // The title rotates with elapsed time. With two titles and 1500 ms, an elapsed
                // time of 3200 ms gives 3200 / 1500 = 2 and 2 % 2 = 0, the first title. An empty
                // list gives an empty title, which equals the initial lastTitle, so only
                // zero-length blocks are sent.
                const QByteArray title =
                    Options.Titles.isEmpty()
                        ? QByteArray()
                        : Options.Titles.at(int(elapsed / Options.TitleIntervalMs % Options.Titles.size()))
                              .toUtf8();
                if (title != lastTitle) {
                    lastTitle = title;
                    out.append(MetaBlock("StreamTitle='" + title + "';StreamUrl='';"));
                } else {
                    // A single zero byte is a metadata block of length zero, telling the client
                    // the title has not changed.
                    out.append('\0');
                }
            }
        }
        // A failed write means the client has gone. Returning false ends the response and frees
        // the worker.
        if (!sink.write(out.constData(), size_t(out.size())))
            return false;
    }
    // Reached only once Stopping is set.
    return false;
}
