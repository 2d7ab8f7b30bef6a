// Station catalogue import: a generated catalogue of 20,000 radio stations imported into a fresh
// ploxa.db, against a baseline that inserts the same rows with one prepared statement in one
// transaction. Reports rows per second for both and prints the import's time as a multiple of
// the baseline's ("ratio"; target at most 1.5).
#include "storage/datamanager.h"
#include "storage/stationimport.h"
#include "support/roundsinturns.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int CatalogueRows = 20000;
// Seconds per run of each repetition; compared by their medians.
std::vector<double> BaselineSeconds;
std::vector<double> ImportSeconds;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

TStationRecord GeneratedStation(int i)
{
    TStationRecord station;
    station.Name = QStringLiteral("Generated station %1").arg(i);
    station.StreamUrl = QStringLiteral("http://stream%1.example.org:8000/live.mp3").arg(i);
    station.Url = QStringLiteral("http://station%1.example.org/").arg(i);
    station.Description = QStringLiteral("A station made up for the benchmark, number %1.").arg(i);
    station.LanguageId = 14;
    station.CountryId = 1 + i % 237;
    station.CategoryId = 1 + i % 28;
    station.AltStreamUrls[0] = QStringLiteral("http://stream%1.example.org:8000/low.mp3").arg(i);
    return station;
}

// library.db with the generated rows, written once for the whole run.
const QTemporaryDir& Catalogue()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        TCustomDataManager library(nullptr, false, QStringLiteral("library"), dir.path());
        QString table =
            QStringLiteral("CREATE TABLE ploxa_radio_station (id INTEGER NOT NULL PRIMARY KEY, name "
                           "VARCHAR(250) NOT NULL, url VARCHAR(250), stream_url VARCHAR(250) NOT NULL, "
                           "image_url VARCHAR(250), language_id INTEGER, country_id INTEGER, "
                           "category_id INTEGER, description TEXT");
        for (int i = 2; i <= 10; ++i)
            table += QStringLiteral(", stream_url%1 VARCHAR(250)").arg(i);
        library.Exec(table + QStringLiteral(")"));
        library.BeginTransaction();
        for (int i = 1; i <= CatalogueRows; ++i) {
            const TStationRecord s = GeneratedStation(i);
            library.Exec(
                QStringLiteral("INSERT INTO ploxa_radio_station (id, name, url, stream_url, image_url, "
                               "language_id, country_id, category_id, description, stream_url2) VALUES "
                               "(?, ?, ?, ?, '', ?, ?, ?, ?, ?)"),
                {i, s.Name, s.Url, s.StreamUrl, s.LanguageId, s.CountryId, s.CategoryId, s.Description,
                 s.AltStreamUrls[0]});
        }
        library.Commit();
        written = true;
    }
    return dir;
}

void BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The same rows, already in memory, through one prepared statement in one transaction.
void InsertWithOnePreparedStatement(const QString& file, const std::vector<TStationRecord>& stations)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the database");
    // The program's own connection syncs its write-ahead log at checkpoints only; without this
    // the loop would also sync at its commit and look slower than it is.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO ploxa_radio_station (name, stream_url, url, image_url, description, "
        "language_id, country_id, category_id, stream_url2, stream_url3, stream_url4, stream_url5, "
        "stream_url6, stream_url7, stream_url8, stream_url9, stream_url10) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    for (const TStationRecord& s : stations) {
        BindText(insert, 1, s.Name);
        BindText(insert, 2, s.StreamUrl);
        BindText(insert, 3, s.Url);
        BindText(insert, 4, s.ImageUrl);
        BindText(insert, 5, s.Description);
        sqlite3_bind_int(insert, 6, s.LanguageId);
        sqlite3_bind_int(insert, 7, s.CountryId);
        sqlite3_bind_int(insert, 8, s.CategoryId);
        for (int i = 0; i < TStationRecord::AltStreamCount; ++i)
            BindText(insert, 9 + i, s.AltStreamUrls[size_t(i)]);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_BaselineOnePreparedStatement(benchmark::State& state)
{
    Catalogue();
    std::vector<TStationRecord> stations;
    for (int i = 1; i <= CatalogueRows; ++i)
        stations.push_back(GeneratedStation(i));
    double total = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        {
            TDataManager fresh(nullptr, home.path(), 1033);
        }
        QElapsedTimer timer;
        timer.start();
        InsertWithOnePreparedStatement(home.filePath(QStringLiteral("ploxa.db")), stations);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    BaselineSeconds.push_back(total / double(state.iterations()));
    state.counters["rows_per_s"] =
        benchmark::Counter(CatalogueRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportRadioStations(benchmark::State& state)
{
    const QString folder = Catalogue().path();
    double total = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        TDataManager db(nullptr, home.path(), 1033);
        QElapsedTimer timer;
        timer.start();
        const TStationImportResult result = ImportStations(db, EStationKind::Radio, {folder, 500, nullptr});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        if (result.Failed || result.Inserted != CatalogueRows)
            state.SkipWithError("the import did not take every row");
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(CatalogueRows, benchmark::Counter::kIsIterationInvariantRate);
    ImportSeconds.push_back(total / double(state.iterations()));
}

} // namespace

// Both are measured in several rounds, taken in turns (see main), and compared by their
// medians: measured one after the other, each in one stretch, the two saw different loads
// from the rest of the machine and their ratio swung from run to run.
constexpr int Rounds = 5;
BENCHMARK(BM_BaselineOnePreparedStatement)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(Rounds)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportRadioStations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(Rounds)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeWithRoundsInTurns(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!BaselineSeconds.empty() && !ImportSeconds.empty()) {
        const double baseline = Median(BaselineSeconds);
        const double import = Median(ImportSeconds);
        std::printf(
            "\nimport of %d stations: %.0f ms, one prepared insert loop: %.0f ms (medians of %zu and %zu "
            "rounds; target at most 1.5x)\nratio %.2f\n",
            CatalogueRows, import * 1000, baseline * 1000, ImportSeconds.size(), BaselineSeconds.size(),
            import / baseline);
    }
    benchmark::Shutdown();
    return 0;
}
