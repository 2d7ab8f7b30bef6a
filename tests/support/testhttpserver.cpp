/*
 * Runs a cpp-httplib server on a loopback port in its own thread, records each incoming request
 * under a mutex and answers with built-in test routes plus any the caller registers. The
 * constructor picks a plain or TLS server, sets pool and socket options, installs the recording
 * hook, adds routes, binds, then runs listen_after_bind on ListenThread and waits until it is
 * running. The destructor raises StopRequested under Lock and wakes StopSignal so /hang handlers
 * return and /slow providers give up, then stops the server and joins the thread.
 */
#include "support/testhttpserver.h"

#include "support/testcertificate.h"

#include <QDir>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {
// Deterministic filler where byte i is 'a' + i % 26, e.g. index 27 is 'b'; any prefix of a longer
// pattern equals the shorter pattern.
std::string PatternBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Reads the first regex capture as a byte count; the routes only match \d+, so std::stoull sees
// digits, but a number too large for unsigned long long makes it throw std::out_of_range.
size_t CountOf(const httplib::Request& request)
{
    return static_cast<size_t>(std::stoull(request.matches[1].str()));
}

std::string Gzip(const std::string& data)
{
    // Window bits 15 + 16 ask zlib for a gzip wrapper instead of plain zlib framing.
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // One Z_FINISH call is enough because the buffer holds at least deflateBound bytes plus a
    // margin; the string is then cut to total_out.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

const char* const OctetStream = "application/octet-stream";
} // namespace

// Linear, case-insensitive search that returns the first matching header's value; no match gives
// an empty array, the same as an empty value.
QByteArray TTestHttpServer::TRecordedRequest::Header(const QByteArray& name) const
{
    for (const auto& header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

TTestHttpServer::TTestHttpServer(EScheme scheme, const TSetup& setup) : Scheme(scheme)
{
    // Every HTTPS instance uses the one process-wide certificate, so clients trust all of them
    // through CaFile.
    if (scheme == EScheme::Https) {
        const TTestCertificate& certificate = TestCertificate();
        Impl = std::make_unique<httplib::SSLServer>(certificate.CertificateFile.toLocal8Bit().constData(),
                                                    certificate.KeyFile.toLocal8Bit().constData());
    } else {
        Impl = std::make_unique<httplib::Server>();
    }
    if (!Impl->is_valid())
        throw std::runtime_error("test server: invalid configuration");
    // Enough threads for several hanging requests plus a full download queue.
    Impl->new_task_queue = [] { return new httplib::ThreadPool(32); };
    Impl->set_keep_alive_max_count(1000);
    // Small responses go out in two writes; without TCP_NODELAY the second waits for the
    // client's delayed acknowledgement on a kept-alive connection.
    Impl->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    // Idle keep-alive connections hold server threads; a short wait keeps shutdown quick.
    Impl->set_keep_alive_timeout(1);
    // Runs on a pool thread before routing: the request is appended under Lock, the delay is slept
    // outside the lock, and Unhandled passes the request on to normal routing.
    Impl->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        TRecordedRequest recorded;
        recorded.Method = QString::fromStdString(request.method);
        recorded.Target = QByteArray::fromStdString(request.target);
        for (const auto& [name, value] : request.headers)
            recorded.Headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        recorded.Body = QByteArray::fromStdString(request.body);
        {
            std::lock_guard lock(Lock);
            Recorded.append(recorded);
        }
        // The delay is read here, per request, so SetAnswerDelay affects only requests that reach
        // this point after the change.
        if (const int delay = AnswerDelayMs.load(); delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return httplib::Server::HandlerResponse::Unhandled;
    });
    AddBuiltInRoutes();
    // Caller routes are added after the built-in ones and before binding, so nothing is registered
    // while server threads run.
    if (setup)
        setup(*Impl);
    // A value of 0 or below means binding failed; on success the port is known before any thread
    // starts, so BaseUrl works right after construction.
    ListenPort = Impl->bind_to_any_port("127.0.0.1");
    if (ListenPort <= 0)
        throw std::runtime_error("test server: can not bind a loopback port");
    // The socket already listens, so clients may connect before the thread runs.
    ListenThread = std::thread([this] {
        Impl->listen_after_bind();
        // Set when listening returns, including on error, so the wait loop below cannot spin
        // forever on a server that never ran.
        ListenEnded = true;
    });
    // stop() only reaches a server that is already running; one stopped earlier would sit in
    // accept() for ever and hang the destructor's join.
    while (!Impl->is_running() && !ListenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TTestHttpServer::~TTestHttpServer()
{
    {
        // StopRequested is set under Lock, so a handler in WaitUntilStopping cannot miss the
        // notification between testing the predicate and starting to wait.
        std::lock_guard lock(Lock);
        StopRequested = true;
    }
    StopSignal.notify_all();
    Impl->stop();
    if (ListenThread.joinable())
        ListenThread.join();
}

QString TTestHttpServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(Scheme == EScheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(ListenPort);
}

QString TTestHttpServer::Url(const QString& path) const
{
    return BaseUrl() + path;
}

QString TTestHttpServer::CaFile()
{
    return TestCertificate().CertificateFile;
}

// Returns 0 when socket, bind or getsockname fails; binding to port 0 lets the kernel choose a
// free port, which getsockname then reports.
int TTestHttpServer::UnusedPort()
{
    // Bind without listening, note the port, close: connections there are refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return port;
}

QList<TTestHttpServer::TRecordedRequest> TTestHttpServer::Requests() const
{
    // Element by element, so the caller's list never shares its buffer with the one the
    // server threads keep appending to.
    std::lock_guard lock(Lock);
    QList<TRecordedRequest> copy;
    copy.reserve(Recorded.size());
    for (const TRecordedRequest& request : Recorded)
        copy.append(request);
    return copy;
}

// Filters a snapshot taken by Requests, so Lock is not held while comparing; the prefix is matched
// against the raw target, query included.
QList<TTestHttpServer::TRecordedRequest> TTestHttpServer::RequestsTo(const QByteArray& targetPrefix) const
{
    QList<TRecordedRequest> matching;
    for (const TRecordedRequest& request : Requests()) {
        if (request.Target.startsWith(targetPrefix))
            matching.append(request);
    }
    return matching;
}

void TTestHttpServer::WaitUntilStopping()
{
    std::unique_lock lock(Lock);
    // The predicate copes with spurious wake-ups and with a stop that happened before this call,
    // in which case it returns at once.
    StopSignal.wait(lock, [this] { return StopRequested.load(); });
}

void TTestHttpServer::AddBuiltInRoutes()
{
    httplib::Server& server = *Impl;
    // A type parameter replaces the default content type, e.g. /bytes/5?type=text/html sends
    // "abcde" as text/html.
    server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string type = request.has_param("type") ? request.get_param_value("type") : OctetStream;
        response.set_content(PatternBytes(CountOf(request)), type);
    });
    server.Get("/text", [](const httplib::Request& request, httplib::Response& response) {
        const std::string type = request.has_param("type") ? request.get_param_value("type") : "text/plain";
        if (request.has_param("status"))
            response.status = std::stoi(request.get_param_value("status"));
        response.set_content(request.get_param_value("body"), type);
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(), OctetStream);
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1].str());
        response.set_content("status " + request.matches[1].str(), OctetStream);
    });
    server.Get(R"(/gzip/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(Gzip(PatternBytes(CountOf(request))), OctetStream);
    });
    server.Get("/badgzip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(PatternBytes(500), OctetStream);
    });
    server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const size_t total = CountOf(request);
        // Called with the running offset; each call sends up to 1000 bytes and ends once offset
        // reaches total, e.g. 2500 bytes go out as 1000, 1000 and 500.
        response.set_chunked_content_provider(OctetStream, [total](size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            const std::string piece = PatternBytes(total).substr(offset, 1000);
            return sink.write(piece.data(), piece.size());
        });
    });
    server.Get(R"(/slow/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        const size_t total = CountOf(request);
        const int delay = request.has_param("delay") ? std::stoi(request.get_param_value("delay")) : 50;
        response.set_chunked_content_provider(
            OctetStream, [this, total, delay](size_t offset, httplib::DataSink& sink) {
                // Checked before every chunk, so the destructor's StopRequested ends a long
                // download without waiting out all the delays; false aborts the response.
                if (StopRequested)
                    return false;
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                // Each chunk waits first, e.g. /slow/250 with the default 50 ms sends 100, 100 and
                // 50 bytes over about 150 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                const std::string piece = PatternBytes(total).substr(offset, 100);
                return sink.write(piece.data(), piece.size());
            });
    });
    server.Get(R"(/drop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const size_t total = CountOf(request);
        response.set_content_provider(total, OctetStream,
                                      [total](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The announced length is still total; for odd n, total
                                          // / 2 rounds down, e.g. /drop/7 sends 3 of 7 bytes, and
                                          // /drop/1 sends none.
                                          if (offset >= total / 2)
                                              return false; // the connection is closed here
                                          const std::string half = PatternBytes(total / 2);
                                          return sink.write(half.data(), half.size());
                                      });
    });
    server.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
        // Holds this pool thread until the destructor sets StopRequested; the 503 is only set as
        // the server shuts down.
        WaitUntilStopping();
        response.status = 503;
    });
    server.Get("/redirect-to", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect(request.get_param_value("url"));
    });
    server.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const size_t left = CountOf(request);
        // Each hop lowers the count until 0 leads to /bytes/64, e.g. /redirect/2 goes to
        // /redirect/1, then /redirect/0, then /bytes/64: three redirects.
        response.set_redirect(left == 0 ? "/bytes/64" : "/redirect/" + std::to_string(left - 1));
    });
    server.Get("/loop",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    server.Get("/auth", [](const httplib::Request& request, httplib::Response& response) {
        // Built as a Basic client builds it, base64 of "user:password"; e.g. user a and password b
        // expect "Basic YTpi".
        const std::string expected =
            "Basic " + QByteArray::fromStdString(request.get_param_value("user") + ":" +
                                                 request.get_param_value("password"))
                           .toBase64()
                           .toStdString();
        if (request.get_header_value("Authorization") == expected) {
            response.set_content("authorised", "text/plain");
            return;
        }
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
        response.set_content("who are you?", "text/plain");
    });
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("X-Method", request.method);
        response.set_content(request.body, OctetStream);
    };
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
        std::string lines;
        // Lines follow the order of httplib's header map, not the order in which the client sent
        // them.
        for (const auto& [name, value] : request.headers)
            lines += name + ": " + value + "\n";
        response.set_content(lines, OctetStream);
    });
    // /data is mounted only when PLOXA_TEST_DATA names an existing folder; otherwise /data paths
    // match no route.
    const QByteArray dataFolder = qgetenv("PLOXA_TEST_DATA");
    if (!dataFolder.isEmpty() && QDir(QString::fromLocal8Bit(dataFolder)).exists())
        server.set_mount_point("/data", dataFolder.toStdString());
}
