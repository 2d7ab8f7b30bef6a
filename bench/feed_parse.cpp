// Feed parsing speed: a 5 MB feed with 2,000 items and a set of 100 small feeds of the four
// formats, each against libxml2 merely building the DOM of the same bytes in the same run.
// Prints MB/s per benchmark and, at the end, how many times slower the full parse is than the
// DOM alone ("ratio"; targets at most 1.5 for the large feed and 2 for the small ones).
#include "feeds/simplerss.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <map>
#include <string>

namespace {
QByteArray Item(int index, int descriptionBytes)
{
    QByteArray description = "<p>Статья " + QByteArray::number(index) + " &amp; more: ";
    while (description.size() < descriptionBytes)
        description += "Lorem ipsum dolor sit amet, <b>consectetur</b> adipiscing elit. ";
    const QByteArray n = QByteArray::number(index);
    return "<item><title>Story number " + n + " — заголовок</title><link>http://bench.example.org/" + n +
           "</link><guid isPermaLink=\"false\">bench-" + n +
           "</guid><pubDate>Tue, 10 Jun 2003 04:00:00 +0300</pubDate>"
           "<category>News</category><category domain=\"d\">World</category>"
           "<enclosure url=\"http://bench.example.org/" +
           n + ".mp3\" length=\"123456\" type=\"audio/mpeg\"/><description><![CDATA[" + description +
           "</p>]]></description></item>\n";
}

QByteArray LargeFeed()
{
    QByteArray feed =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel>"
        "<title>Bench</title><link>http://bench.example.org/</link><description>d</description>\n";
    for (int i = 0; i < 2000; ++i)
        feed += Item(i, 2100);
    return feed + "</channel></rss>\n";
}

QByteArray SmallFeed(int index)
{
    QByteArray body;
    switch (index % 4) {
    case 0:
        for (int i = 0; i < 10; ++i)
            body += Item(i, 300);
        return "<rss version=\"2.0\"><channel><title>Small</title>" + body + "</channel></rss>";
    case 1:
        for (int i = 0; i < 10; ++i)
            body += Item(i, 300);
        return "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"><channel>"
               "<title>Pod</title><link>l</link><description>d</description><itunes:author>a</"
               "itunes:author>" +
               body + "</channel></rss>";
    case 2:
        for (int i = 0; i < 10; ++i)
            body += "<entry><title>Entry " + QByteArray::number(i) +
                    "</title><link href=\"http://a/\"/><id>urn:" + QByteArray::number(i) +
                    "</id><updated>2008-05-01T10:20:30Z</updated><content type=\"html\">" +
                    QByteArray(300, 'x') + "</content></entry>";
        return "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title>" + body + "</feed>";
    default:
        for (int i = 0; i < 10; ++i)
            body += "<item rdf:about=\"http://a/" + QByteArray::number(i) + "\"><title>RDF " +
                    QByteArray::number(i) + "</title><link>http://a/</link><description>" +
                    QByteArray(300, 'y') +
                    "</description><dc:date>2008-05-01T10:20:30+03:00</dc:date></item>";
        return "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
               "xmlns=\"http://purl.org/rss/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
               "<channel><title>RDF</title></channel>" +
               body + "</rdf:RDF>";
    }
}

const QByteArray& Large()
{
    static const QByteArray feed = LargeFeed();
    return feed;
}

const QList<QByteArray>& Small()
{
    static const QList<QByteArray> feeds = [] {
        QList<QByteArray> list;
        for (int i = 0; i < 100; ++i)
            list += SmallFeed(i);
        return list;
    }();
    return feeds;
}

qint64 TotalBytes(const QList<QByteArray>& feeds)
{
    qint64 total = 0;
    for (const QByteArray& feed : feeds)
        total += feed.size();
    return total;
}

// The baseline: libxml2 building and freeing the DOM with the options the parser uses.
void DomOnly(const QByteArray& data)
{
    xmlDocPtr document = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
}

void FullParse(const QByteArray& data)
{
    TSimpleRSS rss;
    rss.ParseBytes(data);
    benchmark::DoNotOptimize(rss.Items.Count());
}

void BM_LargeFeed_Dom(benchmark::State& state)
{
    for (auto _ : state)
        DomOnly(Large());
    state.SetBytesProcessed(state.iterations() * Large().size());
}

void BM_LargeFeed_Parse(benchmark::State& state)
{
    for (auto _ : state)
        FullParse(Large());
    state.SetBytesProcessed(state.iterations() * Large().size());
}

void BM_SmallFeeds_Dom(benchmark::State& state)
{
    for (auto _ : state)
        for (const QByteArray& feed : Small())
            DomOnly(feed);
    state.SetBytesProcessed(state.iterations() * TotalBytes(Small()));
}

void BM_SmallFeeds_Parse(benchmark::State& state)
{
    for (auto _ : state)
        for (const QByteArray& feed : Small())
            FullParse(feed);
    state.SetBytesProcessed(state.iterations() * TotalBytes(Small()));
}

BENCHMARK(BM_LargeFeed_Dom)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_LargeFeed_Parse)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SmallFeeds_Dom)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SmallFeeds_Parse)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Console output plus the CPU time per iteration of every benchmark, the best of its
// repetitions, for the ratios at the end (CPU time, because the machine is shared and wall time
// swings with its load).
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The best repetition: a burst of other work on the machine only ever slows one.
                const std::string name = run.run_name.function_name;
                const double seconds = run.GetAdjustedCPUTime();
                if (!Seconds.count(name) || seconds < Seconds[name])
                    Seconds[name] = seconds;
            }
    }
    std::map<std::string, double> Seconds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("large feed: %.1f MB, %d items; small feeds: %d totalling %.1f KB\n", Large().size() / 1e6,
                2000, int(Small().size()), TotalBytes(Small()) / 1e3);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* set : {"LargeFeed", "SmallFeeds"}) {
        const std::string dom = std::string("BM_") + set + "_Dom";
        const std::string parse = std::string("BM_") + set + "_Parse";
        if (!reporter.Seconds.count(dom) || !reporter.Seconds.count(parse) || reporter.Seconds[dom] <= 0)
            continue;
        const double bytes =
            std::string(set) == "LargeFeed" ? double(Large().size()) : double(TotalBytes(Small()));
        // Times are in the benchmarks' unit, milliseconds.
        const bool large = std::string(set) == "LargeFeed";
        std::printf("%s: parse %.1f MB/s, DOM alone %.1f MB/s (target at most %.1fx)\n%s ratio %.2f\n", set,
                    bytes / 1e3 / reporter.Seconds[parse], bytes / 1e3 / reporter.Seconds[dom],
                    large ? 1.5 : 2.0, set, reporter.Seconds[parse] / reporter.Seconds[dom]);
    }
    benchmark::Shutdown();
    return 0;
}
