// Loading items from the database against a bare SQLite loop over the same rows: 10,000
// stations, 100,000 articles of 100 channels (page by page and all at once) and 20,000 media
// files with their library views. Each iteration measures both in the same run, as CPU time of
// the one thread both run on, and reports the time per item, the ratio to the bare loop and the
// heap kept per loaded item; the ratios are printed at the end, one "ratio" line per scenario
// (target at most 3 each), with the ratio of an untimed first round on a growing heap.
#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/mediaviews.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxarsschannel.h"
#include "storage/datamanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int StationCount = 10000;
constexpr int ChannelCount = 100;
constexpr int ArticlesPerChannel = 1000;
constexpr int MediaFileCount = 20000;
constexpr int MediaFolderCount = 20;

// One database with every row the benchmarks read, built once per process.
struct TBenchData
{
    QTemporaryDir Home;
    std::unique_ptr<TDataManager> Db;
    QList<int> ChannelIds;
    QList<int> FolderIds;

    TBenchData()
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.path(), 1033);
        Db->LoadLookups();
        Db->Exec("PRAGMA synchronous = OFF");
        QList<int> categories;
        for (const TLookupEntry& entry : Db->RadioCategories.Entries())
            categories << entry.Id;
        Db->BeginTransaction();
        for (int i = 0; i < StationCount; ++i)
            Db->Exec(
                "INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO ploxa_radio_station (id, "
                "name, "
                "stream_url, url, description, category_id, language_id, country_id, stream_url2) VALUES "
                "(last_insert_rowid(), ?, ?, 'http://station.example/', 'A station of the benchmark', ?, 7, "
                "3, "
                "'http://alt.example/')",
                {QStringLiteral("Station %1").arg(i), QStringLiteral("http://stream.example/%1").arg(i),
                 categories.at(i % categories.size())});
        for (int c = 0; c < ChannelCount; ++c) {
            const int channel = Db->NewObjectId();
            ChannelIds << channel;
            Db->Exec("INSERT INTO ploxa_rss_channel (id, rss_url, name) VALUES (?, ?, ?)",
                     {channel, QStringLiteral("http://feed.example/%1").arg(c),
                      QStringLiteral("Channel %1").arg(c)});
            for (int a = 0; a < ArticlesPerChannel; ++a)
                Db->Exec(
                    "INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO ploxa_rss_article (id, "
                    "channel_id, name, url, pub_date, description, enclosure_url, enclosure_type) VALUES "
                    "(last_insert_rowid(), ?, ?, ?, ?, ?, 'http://media.example/a.mp3', 'audio/mpeg')",
                    {channel, QStringLiteral("Article %1 of channel %2").arg(a).arg(c),
                     QStringLiteral("http://a.example/%1/%2").arg(c).arg(a), 40000.0 + a * 0.37,
                     QStringLiteral("<p>Some description of article %1 with <b>markup</b>.</p>").arg(a)});
        }
        const QString music = Home.path() + "/music/";
        for (int f = 0; f < MediaFolderCount; ++f) {
            const QString folder = music + QString::number(f) + "/";
            QDir().mkpath(folder);
            const int id = Db->NewObjectId();
            FolderIds << id;
            Db->Exec("INSERT INTO ploxa_media_folder (id, parent_id, folder) VALUES (?, 0, ?)", {id, folder});
            for (int i = f; i < MediaFileCount; i += MediaFolderCount) {
                const QString path = folder + QString::number(i) + ".mp3";
                QFile(path).open(QIODevice::WriteOnly);
                // Tags as libraries have them: an artist has a few albums and one genre, an
                // album one year.
                const int artist = i % 800;
                const int album = artist * 3 + (i / 800) % 3;
                Db->Exec(
                    "INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO ploxa_media_file (id, "
                    "folder_id, name, title, artist_name, album_name, year_name, genre_id, track) VALUES "
                    "(last_insert_rowid(), ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, path, QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(artist),
                     QStringLiteral("Album %1").arg(album), QString::number(1960 + album % 60),
                     1 + artist % 126, i % 20});
            }
        }
        Db->Commit();
    }
};

TBenchData& Data()
{
    static TBenchData data;
    return data;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The bare loop: every column of every row read as text, as the items read them.
qint64 BareRead(const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((Data().Home.path() + "/ploxa.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    qint64 rows = 0;
    qint64 characters = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            characters += QString::fromUtf8(text ? text : "").size();
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(characters);
    return rows;
}

struct TScenarioRatios
{
    std::string Name;
    double Ratio = 0;
    double FirstRound = 0;
};
std::vector<TScenarioRatios> Ratios;

// The CPU time of this thread: the machine is shared, and wall time swings with its load. Both
// the load and the bare loop run on this thread only.
class TThreadClock
{
public:
    TThreadClock() { restart(); }
    void restart() { Start = Now(); }
    double seconds() const { return Now() - Start; }

private:
    static double Now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    double Start = 0;
};

// One round: the load (timed), the registry torn down, then the bare loop (timed).
struct TRound
{
    double ItemSeconds = 0;
    double BareSeconds = 0;
    qint64 Items = 0;
    double HeapBytesPerItem = 0;
};

template <class TLoad> TRound MeasureRound(const char* bareSql, TLoad& load)
{
    TRound round;
    const size_t heapBefore = HeapInUse();
    auto registry = std::make_unique<TPloxaObjects>(*Data().Db);
    TThreadClock timer;
    round.Items = load(*registry);
    round.ItemSeconds = timer.seconds();
    round.HeapBytesPerItem = double(HeapInUse() - heapBefore) / double(std::max<qint64>(round.Items, 1));
    registry.reset();

    timer.restart();
    BareRead(bareSql);
    round.BareSeconds = timer.seconds();
    return round;
}

// Runs one scenario: an untimed round, then the timed ones.
template <class TLoad>
void RunScenario(benchmark::State& state, const char* name, const char* bareSql, TLoad load)
{
    // One untimed round first. The heap keeps what a load freed, so without it the first
    // scenario of the run paid for faulting in the memory of its items (some 150 MB for the
    // articles) and the next one of the same size reused it: the order of the scenarios decided
    // which of the two article ratios carried that cost.
    // Its ratio stays on view as first_round_ratio: what a load costs while the heap grows,
    // which is what the first load of a session pays.
    const TRound first = MeasureRound(bareSql, load);
    const double firstRoundRatio = first.ItemSeconds / first.BareSeconds;
    double itemSeconds = 0;
    double bareSeconds = 0;
    TRound last;
    for (auto _ : state) {
        last = MeasureRound(bareSql, load);
        state.SetIterationTime(last.ItemSeconds);
        itemSeconds += last.ItemSeconds;
        bareSeconds += last.BareSeconds;
    }
    const double iterations = double(state.iterations());
    const double items = double(last.Items);
    state.counters["items"] = items;
    state.counters["ns_per_item"] = itemSeconds / iterations / items * 1e9;
    state.counters["bare_ns_per_row"] = bareSeconds / iterations / items * 1e9;
    state.counters["ratio_to_bare"] = itemSeconds / bareSeconds;
    state.counters["heap_bytes_per_item"] = last.HeapBytesPerItem;
    state.counters["first_round_ratio"] = firstRoundRatio;
    Ratios.push_back({name, itemSeconds / bareSeconds, firstRoundRatio});
}

void Stations(benchmark::State& state)
{
    RunScenario(state, "Stations", "SELECT sta.* FROM ploxa_radio_station sta",
                [](TPloxaObjects& registry) -> qint64 {
                    CreateStationCategories(*Data().Db);
                    qint64 count = 0;
                    for (TPloxaCustomItem* category : registry.RadioCategoryList.Snapshot()) {
                        category->AddPendingLoad(3);
                        count += category->RunPendingLoads();
                    }
                    return count;
                });
}

TPloxaRSSChannel* LoadChannel(TPloxaObjects& registry, int id)
{
    TRowSet row = registry.DataManager().OpenQuery("SELECT * FROM ploxa_rss_channel WHERE id = ?", {id});
    return FindOrLoadItem<TPloxaRSSChannel>(registry.FeedChannelList, row);
}

void ArticlesPageByPage(benchmark::State& state)
{
    RunScenario(state, "ArticlesPageByPage", "SELECT art.* FROM ploxa_rss_article art",
                [](TPloxaObjects& registry) -> qint64 {
                    qint64 count = 0;
                    for (int id : Data().ChannelIds) {
                        TPloxaRSSChannel* channel = LoadChannel(registry, id);
                        while (channel->LoadState != 2) {
                            channel->AddPendingLoad(0);
                            count += channel->RunPendingLoads();
                            channel->ClearPendingLoads();
                        }
                    }
                    return count;
                });
}

void ArticlesAllAtOnce(benchmark::State& state)
{
    RunScenario(state, "ArticlesAllAtOnce", "SELECT art.* FROM ploxa_rss_article art",
                [](TPloxaObjects& registry) -> qint64 {
                    qint64 count = 0;
                    for (int id : Data().ChannelIds) {
                        TPloxaRSSChannel* channel = LoadChannel(registry, id);
                        channel->AddPendingLoad(3);
                        count += channel->RunPendingLoads();
                    }
                    return count;
                });
}

void MediaFilesWithViews(benchmark::State& state)
{
    RunScenario(state, "MediaFilesWithViews", "SELECT fil.* FROM ploxa_media_file fil",
                [](TPloxaObjects& registry) -> qint64 {
                    qint64 count = 0;
                    for (int id : Data().FolderIds) {
                        TRowSet row = registry.DataManager().OpenQuery(
                            "SELECT * FROM ploxa_media_folder WHERE id = ?", {id});
                        auto* folder = FindOrLoadItem<TPloxaMediaFolder>(registry.MediaFolderList, row);
                        registry.MediaFolderRoots.Add(folder);
                        count += folder->LoadChildren(3);
                    }
                    LinkFolders();
                    SetDepths(registry.MediaFolderRoots, 0);
                    return count;
                });
}
} // namespace

BENCHMARK(Stations)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ArticlesPageByPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(ArticlesAllAtOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(MediaFilesWithViews)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nitem loading against the bare read loop (target at most 3x):\n");
    // The first round pays for the heap's growth (fresh pages from the system), as the first
    // load of a session does; the ratio is that of the rounds after it.
    for (const TScenarioRatios& scenario : Ratios)
        std::printf("%s: ratio %.2f (first round, heap growing: %.2f)\n", scenario.Name.c_str(),
                    scenario.Ratio, scenario.FirstRound);
    benchmark::Shutdown();
    return 0;
}
