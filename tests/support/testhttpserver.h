#pragma once
// TTestHttpServer: a loopback HTTP or HTTPS server (cpp-httplib) on 127.0.0.1 and a free
// port, for every network test of the project. It starts listening in the constructor and
// stops in the destructor.
//
// Built-in routes (n is a decimal byte count; "pattern bytes" are 'a'..'z' repeated):
//   GET  /bytes/n[?type=T]           n pattern bytes, Content-Length, type T (default
//                                    application/octet-stream)
//   GET  /text?body=B[&type=T][&status=S]  body B with type T (default text/plain) and status S
//   GET  /empty                      200 with an empty body
//   GET  /status/S                   status S with a short body
//   GET  /gzip/n                     n pattern bytes sent gzip-compressed (Content-Encoding: gzip)
//   GET  /badgzip                    claims gzip, sends bytes that are not
//   GET  /chunked/n                  n pattern bytes in chunked transfer encoding
//   GET  /slow/n[?delay=ms]          n pattern bytes in 100-byte chunks, ms (default 50) apart
//   GET  /drop/n                     announces n bytes, sends half, closes the connection
//   GET  /hang                       accepts the request and never answers
//   GET  /redirect-to?url=U          302 to U (absolute or a path on this server)
//   GET  /redirect/k                 a chain of k redirects ending at /bytes/64
//   GET  /loop                       302 to itself
//   GET  /auth?user=U&password=P     401 with a Basic challenge unless the credentials match;
//                                    then "authorised"
//   GET|POST /echo                   the request body back, its method in "X-Method"
//   GET  /headers                    the request headers, one "Name: value" line each
//   GET  /data/...                   files under tests/data (PLOXA_TEST_DATA)
//
// SetAnswerDelay holds every answer back by a fixed time, for measurements that need a
// network's latency on loopback.
// More routes: pass a setup function that registers them on the httplib::Server; it runs
// before the server listens (registering later would race with the server's threads).
// Every request is recorded (Requests) before it is routed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

class TTestHttpServer
{
public:
    enum class EScheme
    {
        Http,
        Https,
    };
    using TSetup = std::function<void(httplib::Server& server)>;

    struct TRecordedRequest
    {
        QString Method;
        QByteArray Target; // path and query exactly as sent
        QList<QPair<QByteArray, QByteArray>> Headers;
        QByteArray Body;

        QByteArray Header(const QByteArray& name) const;
    };

    explicit TTestHttpServer(EScheme scheme = EScheme::Http, const TSetup& setup = {});
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    int Port() const { return ListenPort; }
    // "http://127.0.0.1:<port>" or "https://..."; Url appends a path such as "/bytes/10".
    QString BaseUrl() const;
    QString Url(const QString& path) const;
    // The certificate file clients must trust to talk to an HTTPS test server.
    static QString CaFile();
    // A loopback port on which nothing listens (connections are refused).
    static int UnusedPort();

    httplib::Server& Server() { return *Impl; }

    // Holds every answer back by this long after its request arrived, as a real network's
    // round trip does; 0 (the default) answers at once. Any thread, any time.
    void SetAnswerDelay(int milliseconds) { AnswerDelayMs = milliseconds; }

    QList<TRecordedRequest> Requests() const;
    // Requests whose target starts with the prefix.
    QList<TRecordedRequest> RequestsTo(const QByteArray& targetPrefix) const;
    // Blocks the calling handler thread until the server stops (for "never answers" routes).
    void WaitUntilStopping();
    bool Stopping() const { return StopRequested; }

private:
    void AddBuiltInRoutes();

    EScheme Scheme;
    std::unique_ptr<httplib::Server> Impl;
    int ListenPort = 0;
    std::thread ListenThread;
    std::atomic<bool> ListenEnded{false};
    std::atomic<bool> StopRequested{false};
    std::atomic<int> AnswerDelayMs{0};
    mutable std::mutex Lock;
    std::condition_variable StopSignal;
    QList<TRecordedRequest> Recorded;
};
