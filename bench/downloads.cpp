// Throughput of a download manager with 8 workers against a plain sequential libcurl loop,
// both fetching the same 2,000 small files from a loopback server in the same run.
#include "net/downloadjob.h"
#include "net/downloadmanager.h"

#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <thread>

namespace {
constexpr int FileCount = 2000;
constexpr int FileSize = 2048;

class TLoopbackFiles
{
public:
    TLoopbackFiles()
    {
        Server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        Server.set_keep_alive_max_count(100000);
        // Small responses go out in two writes; without TCP_NODELAY the second waits for the
        // client's delayed acknowledgement on a kept-alive connection.
        Server.set_socket_options([](socket_t sock) {
            const int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        });
        Server.Get(R"(/file/(\d+))", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(FileSize, 'x'), "application/octet-stream");
        });
        Port = Server.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server.listen_after_bind(); });
    }
    ~TLoopbackFiles()
    {
        Server.stop();
        Thread.join();
    }
    QString Url(int index) const
    {
        return QStringLiteral("http://127.0.0.1:%1/file/%2").arg(Port).arg(index);
    }

private:
    httplib::Server Server;
    int Port = 0;
    std::thread Thread;
};

TLoopbackFiles& Files()
{
    static TLoopbackFiles files;
    return files;
}

double SequentialSeconds = 0;
double ManagerSeconds = 0;

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void BM_SequentialCurl(benchmark::State& state)
{
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < FileCount; ++i) {
            const QByteArray url = Files().Url(i).toLatin1();
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            if (curl_easy_perform(curl) != CURLE_OK)
                ++failures;
        }
    }
    curl_easy_cleanup(curl);
    state.counters["files/s"] =
        benchmark::Counter(double(FileCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}

void BM_DownloadManager8(benchmark::State& state)
{
    QTemporaryDir folder;
    TDownloadManager manager(folder.path());
    manager.SetMaxJobs(8);
    manager.SetSyncCallbacks(false);
    manager.Resume();
    std::atomic<int> done{0};
    std::atomic<int> failures{0};
    for (auto _ : state) {
        done = 0;
        for (int i = 0; i < FileCount; ++i) {
            manager.AddTask(Files().Url(i), nullptr, {}, false, nullptr, nullptr, [&](TDownloadJob& job) {
                if (!job.ErrorText().isEmpty())
                    ++failures;
                ++done;
            });
        }
        while (done < FileCount)
            QThread::msleep(1);
    }
    state.counters["files/s"] =
        benchmark::Counter(double(FileCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures.load();
}

// Keeps the fastest run of each, for the ratio printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            double& best = run.benchmark_name().find("Sequential") != std::string::npos ? SequentialSeconds
                                                                                        : ManagerSeconds;
            if (run.run_type == Run::RT_Iteration && (best == 0 || seconds < best))
                best = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

BENCHMARK(BM_SequentialCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DownloadManager8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Files();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (SequentialSeconds > 0 && ManagerSeconds > 0) {
        std::printf(
            "\n%d files of %d bytes: sequential libcurl %.0f files/s, manager with 8 workers %.0f files/s, "
            "ratio %.2f\n",
            FileCount, FileSize, FileCount / SequentialSeconds, FileCount / ManagerSeconds,
            SequentialSeconds / ManagerSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
