// Feed refresh cost: 200 channels of 50 items each served by a loopback server, refreshed
// through the window's managers and completion handler into a real database.
//   first refresh (every article new)  against  parsing the same 200 documents alone
//     target: at most 3x
//   second refresh (unchanged, the server answers 304)  against  the first refresh
//     target: at most 0.2x
// Wall time: the work runs on download workers, not on the measuring thread.
#include "feeds/refresh/feedrefresh.h"
#include "feeds/simplerss.h"
#include "items/ploxaobjects.h"
#include "items/ploxarsschannel.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {
// A command-line program has no event loop of its own: the feed completions it waits for
// reach this thread as events.
void WaitWhileProcessingEvents(const std::function<bool()>& done)
{
    // Polls with no time limit. The condition is checked before each round, so one that is already
    // true returns at once. Each round handles the pending events, then sleeps 2 ms before
    // checking again.
    while (!done()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}
} // namespace

namespace {
constexpr int ChannelCount = 200;
constexpr int ItemsPerChannel = 50;

std::string Feed(int channel)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>Channel " +
        std::to_string(channel) + "</title><link>http://bench.example/</link><description>d</description>";
    for (int i = 0; i < ItemsPerChannel; ++i) {
        const std::string n = std::to_string(channel) + "-" + std::to_string(i);
        xml +=
            "<item><title>Story " + n + "</title><link>http://bench.example/" + n +
            "</link><pubDate>Tue, 10 Jun 2003 04:00:00 +0300</pubDate><category>News</category>"
            "<description><![CDATA[<p>Lorem ipsum dolor sit amet, <b>consectetur</b> adipiscing elit, sed do "
            "eiusmod tempor incididunt ut labore et dolore magna aliqua.</p>]]></description></item>";
    }
    return xml + "</channel></rss>";
}

class TFeedServer
{
public:
    TFeedServer()
    {
        for (int i = 0; i < ChannelCount; ++i)
            Feeds.push_back(Feed(i));
        // Serves /feed/N with a fixed entity tag per channel, for channel 12 the quoted value
        // "v12". A request that sends that same value in If-None-Match gets 304 with no body. Any
        // other request gets the full document from Feeds, whose at() is bounds-checked.
        Server.Get(R"(/feed/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const int index = std::stoi(request.matches[1].str());
            const std::string etag = "\"v" + std::to_string(index) + "\"";
            response.set_header("ETag", etag);
            if (request.get_header_value("If-None-Match") == etag) {
                response.status = 304;
                return;
            }
            response.set_content(Feeds.at(size_t(index)), "application/rss+xml");
        });
        // Like a production server: small responses are not held back for the client's
        // delayed acknowledgement.
        Server.set_keep_alive_max_count(1000);
        // Each accepted socket gets SO_REUSEADDR and TCP_NODELAY, which turns off the coalescing
        // of small writes. The keep-alive count above lets one connection carry up to 1000
        // requests.
        Server.set_socket_options([](socket_t sock) {
            const int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        });
        // Binds to a free loopback port on the constructing thread, so Url() already has its port.
        // Listening then runs on its own thread. The constructor waits for is_running, so no
        // request is sent before the server accepts.
        Port = Server.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TFeedServer()
    {
        // stop() makes listen_after_bind return, which the join needs in order to finish.
        Server.stop();
        Thread.join();
    }
    QString Url(int index) const
    {
        return QStringLiteral("http://127.0.0.1:%1/feed/%2").arg(Port).arg(index);
    }

    // Public so the parse-only baseline parses exactly the bytes the server sends.
    std::vector<std::string> Feeds;

private:
    httplib::Server Server;
    int Port = 0;
    std::thread Thread;
};

// Function-local static: the 200 documents are built and the server started on the first call,
// whichever benchmark makes it. The one server then serves every benchmark until the program
// exits.
TFeedServer& FeedServer()
{
    static TFeedServer server;
    return server;
}

// A home with the 200 channels subscribed, and the refresh machinery of the window.
class TRefreshHome
{
public:
    TRefreshHome()
    {
        // The path ends in a slash because the temp directory and the download managers' work
        // folder are built by appending to it.
        const QString folder = Home.path() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("temp"));
        Db = std::make_unique<TDataManager>(nullptr, folder, 1033);
        Db->LoadLookups();
        Registry = std::make_unique<TPloxaObjects>(*Db);
        // As set up here, the two managers differ only in their job limits: refreshes run one at a
        // time, the other fetches up to three at once.
        for (auto* manager : {&RefreshManager, &FetchManager}) {
            *manager = std::make_unique<TDownloadManager>(folder + QStringLiteral("temp/"));
            (*manager)->SetSyncCallbacks(false);
        }
        RefreshManager->SetMaxJobs(1);
        FetchManager->SetMaxJobs(3);
        Refresh = std::make_unique<TFeedRefresh>(*Db, *Registry, *RefreshManager, *FetchManager);
        // The 200 subscriptions go in as one transaction. LoadChannels runs after the commit, once
        // all 200 rows are stored.
        Db->BeginTransaction();
        for (int i = 0; i < ChannelCount; ++i) {
            TRssChannelRecord record;
            record.RssUrl = FeedServer().Url(i);
            Db->AddRssChannel(record);
        }
        Db->Commit();
        Refresh->LoadChannels();
        // Only the fetch manager is resumed here; the refresh manager is left as constructed.
        FetchManager->Resume();
    }
    ~TRefreshHome()
    {
        // Both download managers are destroyed before the refresh object and the registry. The
        // database and then the temporary folder go afterwards, in reverse declaration order.
        RefreshManager.reset();
        FetchManager.reset();
        Refresh.reset();
        Registry.reset();
    }
    void RefreshAll()
    {
        // Completion is judged by the refresh manager alone: the wait ends once it reports idle.
        Refresh->RefreshChannels(true);
        WaitWhileProcessingEvents([this] { return RefreshManager->Idle(); });
    }
    // With a fresh home and every channel fetched, this count is 200 x 50 = 10,000, the figure
    // BM_FirstRefresh checks.
    int Articles() { return Db->ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_article")); }

    QTemporaryDir Home;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    std::unique_ptr<TDownloadManager> RefreshManager;
    std::unique_ptr<TDownloadManager> FetchManager;
    std::unique_ptr<TFeedRefresh> Refresh;
};

void BM_ParseOnly(benchmark::State& state)
{
    // The baseline parses the 200 in-memory documents with no network, database or worker threads.
    // The copy into a QByteArray is inside the timed loop.
    for (auto _ : state)
        for (const std::string& feed : FeedServer().Feeds) {
            TSimpleRSS rss;
            rss.ParseBytes(QByteArray::fromStdString(feed));
            benchmark::DoNotOptimize(rss.Items.Count());
        }
}

void BM_FirstRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration builds a new home with an empty database, so all 10,000 articles are new.
        // Building, checking and tearing down run with timing paused, so only RefreshAll is
        // measured.
        state.PauseTiming();
        auto home = std::make_unique<TRefreshHome>();
        state.ResumeTiming();
        home->RefreshAll();
        state.PauseTiming();
        if (home->Articles() != ChannelCount * ItemsPerChannel)
            state.SkipWithError("not every article was stored");
        home.reset();
        state.ResumeTiming();
    }
}

void BM_UnchangedRefresh(benchmark::State& state)
{
    // The first refresh runs untimed and fills the database. Each timed refresh then meets
    // channels the server has already sent, the unchanged case.
    TRefreshHome home;
    home.RefreshAll();
    for (auto _ : state)
        home.RefreshAll();
}

// All three use real time because the refresh work runs on download worker threads. The iteration
// counts are fixed because each first-refresh iteration builds a whole database.
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnchangedRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // For each benchmark name, keeps the per-iteration real time of each plain iteration run,
    // skipping aggregates, empty runs and runs that ended in an error. The value is in the
    // benchmark's own unit, milliseconds for all three here, so the ratios between them have no
    // unit.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                Seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> Seconds;
};

double Time(TRatioReporter& reporter, const char* prefix)
{
    // Matches by prefix because reported names carry suffixes, for example
    // "BM_FirstRefresh/iterations:3/real_time". Returns 0 when no run was kept, such as one
    // excluded by a filter, and main then leaves that ratio out.
    for (const auto& [name, seconds] : reporter.Seconds)
        if (name.rfind(prefix, 0) == 0)
            return seconds;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("%d channels of %d items from a loopback server\n", ChannelCount, ItemsPerChannel);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double parse = Time(reporter, "BM_ParseOnly");
    const double first = Time(reporter, "BM_FirstRefresh");
    const double unchanged = Time(reporter, "BM_UnchangedRefresh");
    // Example: 40 ms of parsing and 100 ms for the first refresh give ratio 2.50, within the
    // target of 3.
    if (parse > 0 && first > 0)
        std::printf("first refresh against parsing alone: ratio %.2f (target at most 3)\n", first / parse);
    if (first > 0 && unchanged > 0)
        std::printf("unchanged refresh against the first: ratio %.2f (target at most 0.2)\n",
                    unchanged / first);
    benchmark::Shutdown();
    return 0;
}
