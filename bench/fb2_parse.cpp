// Loading a 3 MB FictionBook 2 book with 30 images and turning its body into HTML, against
// libxml2 merely parsing the same XML. Prints both times and their ratio (target at most 2).
#include "books/fb2document.h"
#include "support/roundsinturns.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int ImageCount = 30;
constexpr qsizetype BookSize = 3 * 1024 * 1024;

struct TBenchBook
{
    QTemporaryDir Dir;
    QString Path;
    QByteArray Xml;
};

// About 2 MB of chapters with paragraphs, emphasis and poems, then 30 images of ~25 kB.
QByteArray MakeBook()
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
        "<author><first-name>Bench</first-name><last-name>Mark</last-name></author>"
        "<book-title>Benchmark</book-title><coverpage><image l:href=\"#img0.jpg\"/></coverpage>"
        "<annotation><p>A book made for timing.</p></annotation></title-info></description><body>\n";
    QByteArray image;
    for (int index = 0; index < 25 * 1024; ++index)
        image.append(char((index * 7919) % 251));
    const QByteArray images = [&] {
        QByteArray all;
        const QByteArray encoded = image.toBase64();
        for (int index = 0; index < ImageCount; ++index) {
            all += "<binary id=\"img" + QByteArray::number(index) + ".jpg\" content-type=\"image/jpeg\">\n";
            for (qsizetype at = 0; at < encoded.size(); at += 76)
                all += encoded.mid(at, 76) + '\n';
            all += "</binary>\n";
        }
        return all;
    }();
    const QByteArray paragraph =
        "<p>Книга — это <emphasis>поток</emphasis> слов, и парсер должен пройти их все "
        "быстро &amp; без ошибок.</p>\n";
    int chapter = 0;
    while (xml.size() + images.size() + 64 < BookSize) {
        xml += "<section><title><p>Chapter " + QByteArray::number(++chapter) + "</p></title>\n";
        for (int index = 0; index < 40; ++index)
            xml += paragraph;
        xml += "<poem><stanza><v>One line</v><v>Two lines</v></stanza></poem><empty-line/>"
               "<section><subtitle>* * *</subtitle><p>Inner.</p></section></section>\n";
    }
    return xml + "</body>\n" + images + "</FictionBook>\n";
}

TBenchBook& Book()
{
    static TBenchBook book = [] {
        TBenchBook made;
        made.Xml = MakeBook();
        made.Path = made.Dir.filePath(QStringLiteral("bench.fb2"));
        QFile file(made.Path);
        if (!file.open(QIODevice::WriteOnly) || file.write(made.Xml) != made.Xml.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(made.Path));
        return made;
    }();
    return book;
}

void BM_LibxmlParseOnly(benchmark::State& state)
{
    const QByteArray& xml = Book().Xml;
    for (auto _ : state) {
        xmlDoc* doc =
            xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void BM_FB2LoadAndHtml(benchmark::State& state)
{
    TBenchBook& book = Book();
    for (auto _ : state) {
        TFB2Document doc;
        doc.ExtractFolder = book.Dir.filePath(QStringLiteral("images"));
        doc.LoadFromFile(book.Path);
        const QString html = doc.Body.ToHtml();
        benchmark::DoNotOptimize(html.size());
        if (doc.BinaryCount() != ImageCount)
            state.SkipWithError("binaries missing");
    }
    state.SetBytesProcessed(state.iterations() * book.Xml.size());
}

// Both are measured in several rounds, taken in turns (see main), and compared by their
// medians: measured one after the other, each in one stretch, the two saw different loads
// from the rest of the machine and their ratio swung from run to run.
constexpr int Rounds = 9;
BENCHMARK(BM_LibxmlParseOnly)->Unit(benchmark::kMillisecond)->Repetitions(Rounds)->ReportAggregatesOnly(true);
BENCHMARK(BM_FB2LoadAndHtml)->Unit(benchmark::kMillisecond)->Repetitions(Rounds)->ReportAggregatesOnly(true);

// Remembers the median time of every benchmark (its only time when run once) so main() can
// print the ratio.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                Times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct TTimes
    {
        double Real = 0;
        double Cpu = 0;
    };
    std::map<std::string, TTimes> Times;
};

} // namespace

int main(int argc, char** argv)
{
    InitializeWithRoundsInTurns(argc, argv);
    std::printf("book: %.1f MB, %d images\n", double(Book().Xml.size()) / (1024 * 1024), ImageCount);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto baseline = reporter.Times["BM_LibxmlParseOnly"];
    const auto ours = reporter.Times["BM_FB2LoadAndHtml"];
    // CPU time as well: wall time on a busy machine mostly measures the others.
    if (baseline.Real > 0 && baseline.Cpu > 0)
        std::printf("load + HTML (images unpacked, kept when unchanged): %.2f ms, libxml2 parse only: "
                    "%.2f ms (medians of %d rounds), ratio %.2f (CPU %.2f ms / %.2f ms, ratio %.2f)\n",
                    ours.Real, baseline.Real, Rounds, ours.Real / baseline.Real, ours.Cpu, baseline.Cpu,
                    ours.Cpu / baseline.Cpu);
    benchmark::Shutdown();
    return 0;
}
