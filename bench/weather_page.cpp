// The weather panel's two jobs: handling a forecast answer (JSON turned into the answer
// document, read, checked and stored in one transaction) against storing the already read
// answer alone, and rendering the page of 20 cities against reading their rows alone (the
// baselines of the same run).
#include "storage/datamanager.h"
#include "storage/weatherstore.h"
#include "util/folders.h"
#include "weather/openmeteo.h"
#include "weather/weatheranswer.h"
#include "weather/weatherpage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The number of city rows filed in setup; the page render and the row read both see them, and the
// page ratio line prints it.
constexpr int CityCount = 20;

// A fixed forecast answer of four days; day i has weather code i*30 % 100, so day 3 gets 90, with
// a high of 15.4 and a low of 0.6.
QByteArray ForecastJson()
{
    QJsonArray days, codes, highs, lows;
    for (int i = 0; i < 4; ++i) {
        days.append(QStringLiteral("2026-03-0%1").arg(i + 2));
        codes.append(i * 30 % 100);
        highs.append(12.4 + i);
        lows.append(3.6 - i);
    }
    const QJsonObject current{{"temperature_2m", 8.3},  {"relative_humidity_2m", 71}, {"weather_code", 3},
                              {"wind_speed_10m", 17.9}, {"wind_direction_10m", 250},  {"is_day", 1}};
    return QJsonDocument(QJsonObject{{"current", current},
                                     {"daily", QJsonObject{{"time", days},
                                                           {"weather_code", codes},
                                                           {"temperature_2m_max", highs},
                                                           {"temperature_2m_min", lows}}}})
        .toJson();
}

// One fixture shared by all four benchmarks and the ratio runs in main.
struct TBench
{
    TBench()
    {
        // Home is declared before Db, so the temporary folder exists when the database opens and,
        // destroyed in reverse order, outlives it.
        Db = std::make_unique<TDataManager>(nullptr, Home.path() + QStringLiteral("/"), 1033);
        // Starts from no weather rows, so the rows read and rendered are the ones stored below.
        Db->Exec(QStringLiteral("DELETE FROM ploxa_weather"));
        Json = ForecastJson();
        Answer = ReadWeatherAnswer(OpenMeteoAnswerDocument(Json, QStringLiteral("City 0")));
        for (int i = 0; i < CityCount; ++i) {
            TWeatherAnswerRecord answer = Answer;
            answer.City = QStringLiteral("City %1").arg(i);
            StoreWeatherAnswer(*Db, 0, answer, 46000);
        }
        // A further answer stored under id 0 gives CityId, the row the store benchmarks write over
        // on every round.
        CityId = StoreWeatherAnswer(*Db, 0, Answer, 46000);
        Resources = ProgramFolder() + QStringLiteral("resources/");
    }
    void HandleAnswer()
    {
        StoreWeatherAnswer(*Db, CityId,
                           ReadWeatherAnswer(OpenMeteoAnswerDocument(Json, QStringLiteral("City 0"))), 46001);
    }
    // Baseline: the answer read once in setup, so the ratio to HandleAnswer shows the cost of
    // converting and reading.
    void StoreOnly() { StoreWeatherAnswer(*Db, CityId, Answer, 46001); }
    // DoNotOptimize on the sizes keeps the results in use so the work cannot be dropped.
    void Render() { benchmark::DoNotOptimize(RenderWeather(*Db, Resources).Html.size()); }
    void ReadRows() { benchmark::DoNotOptimize(ReadWeatherCities(*Db).size()); }

    QTemporaryDir Home;
    std::unique_ptr<TDataManager> Db;
    QByteArray Json;
    TWeatherAnswerRecord Answer;
    int CityId = 0;
    QString Resources;
};

// A function-local static: built on the first call and shared by every later one.
TBench& Bench()
{
    static TBench bench;
    return bench;
}

void BM_StoreReadAnswer(benchmark::State& state)
{
    for (auto _ : state)
        Bench().StoreOnly();
}
BENCHMARK(BM_StoreReadAnswer)->Unit(benchmark::kMicrosecond);

void BM_HandleForecastAnswer(benchmark::State& state)
{
    for (auto _ : state)
        Bench().HandleAnswer();
}
BENCHMARK(BM_HandleForecastAnswer)->Unit(benchmark::kMicrosecond);

void BM_ReadCityRows(benchmark::State& state)
{
    for (auto _ : state)
        Bench().ReadRows();
}
BENCHMARK(BM_ReadCityRows)->Unit(benchmark::kMicrosecond);

void BM_RenderWeatherPage(benchmark::State& state)
{
    for (auto _ : state)
        Bench().Render();
}
BENCHMARK(BM_RenderWeatherPage)->Unit(benchmark::kMicrosecond);

// Average milliseconds per call: 50 rounds taking 25,000,000 ns in all give 25,000,000 / 1e6 / 50
// = 0.5 ms.
double MillisecondsPer(const std::function<void()>& work, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object exists for the whole run, before any Qt code the fixture uses.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratios, measured again side by side so both see the same machine load.
    TBench& bench = Bench();
    // Both jobs run back to back on the same fixture, 50 rounds each; a zero baseline prints a
    // ratio of 0 instead of dividing by it.
    const double store = MillisecondsPer([&] { bench.StoreOnly(); }, 50);
    const double handle = MillisecondsPer([&] { bench.HandleAnswer(); }, 50);
    std::printf("weather answer: convert, read, check and store %.3f ms, store only %.3f ms, ratio %.2f\n",
                handle, store, store > 0 ? handle / store : 0.0);
    const double read = MillisecondsPer([&] { bench.ReadRows(); }, 50);
    const double render = MillisecondsPer([&] { bench.Render(); }, 50);
    std::printf("weather page (%d cities): render %.3f ms, read rows only %.3f ms, ratio %.2f\n", CityCount,
                render, read, read > 0 ? render / read : 0.0);
    return 0;
}
