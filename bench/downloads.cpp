// Throughput of a download manager with 8 workers against a plain sequential libcurl loop,
// both fetching the same 2,000 small files in the same run from the project's loopback test
// server, which holds every answer back by 20 ms as a real network's round trip does (on a
// bare loopback one worker is as fast as eight, and the ratio would measure nothing a user
// feels). Target: the manager at least 6 times the sequential loop.
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "support/testhttpserver.h"

#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>

namespace {
constexpr int FileCount = 2000;
constexpr int FileSize = 2048;
constexpr int AnswerDelayMs = 20;

class TLoopbackFiles
{
public:
    TLoopbackFiles() { Server.SetAnswerDelay(AnswerDelayMs); }
    // Distinct addresses: the manager drops a task whose address is already queued.
    QString Url(int index) const
    {
        return Server.Url(QStringLiteral("/bytes/%1?file=%2").arg(FileSize).arg(index));
    }

private:
    TTestHttpServer Server;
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

// One pass each: the sequential loop alone waits 2,000 round trips (about 40 s).
BENCHMARK(BM_SequentialCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DownloadManager8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Files();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (SequentialSeconds > 0 && ManagerSeconds > 0) {
        std::printf(
            "\n%d files of %d bytes, answers %d ms late: sequential libcurl %.0f files/s, manager with 8 "
            "workers %.0f files/s (target at least 6x)\nratio %.2f\n",
            FileCount, FileSize, AnswerDelayMs, FileCount / SequentialSeconds, FileCount / ManagerSeconds,
            SequentialSeconds / ManagerSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
