// The cost of one filter keystroke over 10,000 radio stations: re-rendering the item list
// from the whole station list with a name filter, against rendering one category's 10,000
// children without a filter (the baseline of the same run).
#include "items/ploxaobjects.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxaradiostation.h"
#include "shell/lists/listbuilder.h"
#include "storage/datamanager.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TStations
{
    TStations()
    {
        // The data manager keeps its files in the temporary folder, whose path is given with a
        // trailing slash.
        Db = std::make_unique<TDataManager>(nullptr, Dir.path() + QStringLiteral("/"), 1033);
        Db->LoadLookups();
        Registry = std::make_unique<TPloxaObjects>(*Db);
        Category = new TPloxaRadioCategory();
        Category->Id = 1;
        Registry->RadioCategoryList.Add(Category);
        // Station i is named after words[i % 8] and described with words[(i + 3) % 8]; station 5
        // is "Talk Radio 5" with "The best Jazz around the clock".
        const char* words[] = {"Jazz", "Rock", "Classic", "Hits", "News", "Talk", "Dance", "Country"};
        for (int i = 0; i < 10000; ++i) {
            auto* station = new TPloxaRadioStation();
            // Ids start at 100, apart from the category's id 1.
            station->Id = i + 100;
            station->Name = QStringLiteral("%1 Radio %2").arg(QLatin1String(words[i % 8])).arg(i);
            station->Description =
                QStringLiteral("The best %1 around the clock").arg(QLatin1String(words[(i + 3) % 8]));
            // Countries cycle through 1 to 40 and languages through 1 to 12.
            station->CountryId = 1 + i % 40;
            station->LanguageId = 1 + i % 12;
            Registry->RadioStationList.Add(station);
            Category->Children.Add(station);
        }
    }
    QTemporaryDir Dir;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    TPloxaRadioCategory* Category = nullptr;
};

TStations& Stations()
{
    // Built once on the first call and shared by both benchmarks; the build happens before either
    // timing loop starts.
    static TStations stations;
    return stations;
}

void BM_CategoryWithoutFilter(benchmark::State& state)
{
    TStations& s = Stations();
    TItemFilter filter;
    for (auto _ : state) {
        // One category's 10,000 children with an empty filter: the baseline.
        TItemRows rows = BuildItemRows(&s.Category->Children, true, filter, s.Db.get());
        benchmark::DoNotOptimize(rows.Items.size());
    }
}
BENCHMARK(BM_CategoryWithoutFilter)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state)
{
    TStations& s = Stations();
    TItemFilter filter;
    filter.Text = TTextFilter(QStringLiteral("jazz talk"));
    filter.CountryId = -1;
    for (auto _ : state) {
        // The whole station list goes through the name filter, as one keystroke would.
        TItemRows rows = BuildItemRows(&s.Registry->RadioStationList, true, filter, s.Db.get());
        benchmark::DoNotOptimize(rows.Items.size());
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
