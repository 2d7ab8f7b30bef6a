// Reading an author page of 3000 books (about 400 KB) into search hits, against merely
// decoding the page and finding its download links with a plain substring scan. Prints both
// times and their ratio.
#include "books/booksearchpages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int BookCount = 3000;

// Built once on first call by the static lambda, so every iteration of both benchmarks reads the
// same bytes. Each loop pass adds one book with ids 100000 to 102999 and two links to it. Only the
// second link contains "/download>", so a correct page holds exactly 3000 of them.
const QByteArray& AuthorPage()
{
    static const QByteArray page = [] {
        QByteArray html = "<html><body><h1 class=\"title\">Лев Николаевич Толстой</h1>\n<form>\n";
        for (int n = 0; n < BookCount; ++n) {
            const QByteArray id = QByteArray::number(100000 + n);
            html += "<input type=checkbox> <a href=/b/" + id + ">Книга номер " + QByteArray::number(n) +
                    " &amp; продолжение</a> (fb2, 1.2 MB) <a href=/b/" + id + "/download>(скачать)</a><br>\n";
        }
        return html + "</form></body></html>\n";
    }();
    return page;
}

void BM_DecodeAndScan(benchmark::State& state)
{
    for (auto _ : state) {
        // Decoding inside the loop keeps the UTF-8 decode in the baseline's time, as
        // BooksOfAuthorPage's caller pays it too.
        const QString text = QString::fromUtf8(AuthorPage());
        const qsizetype links = text.count(QStringLiteral("/download>"));
        benchmark::DoNotOptimize(links);
        // A skipped run is flagged as errored, and the reporter then leaves it out of Times.
        if (links != BookCount)
            state.SkipWithError("links missing");
    }
}

void BM_AuthorPageHits(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<TBookDesc> books =
            BooksOfAuthorPage(QString::fromUtf8(AuthorPage()), QStringLiteral("http://lib.test"));
        benchmark::DoNotOptimize(books.size());
        if (books.size() != BookCount)
            state.SkipWithError("books missing");
    }
}

BENCHMARK(BM_DecodeAndScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuthorPageHits)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Stores each benchmark's CPU time per iteration under its function name. Aggregates and
    // errored runs are skipped. With repetitions, the last one reported overwrites the earlier
    // ones.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a benchmark that was filtered out or errored, so the ratio is
    // printed only when the baseline has a time.
    const double baseline = reporter.Times["BM_DecodeAndScan"];
    const double ours = reporter.Times["BM_AuthorPageHits"];
    if (baseline > 0)
        std::printf("author page to hits: %.2f ms CPU, decode and scan: %.2f ms CPU, ratio %.2f\n", ours,
                    baseline, ours / baseline);
    benchmark::Shutdown();
    return 0;
}
