// Showing the page of a feed article with a 200 KB HTML description: building the markup
// (sanitising, highlighting a filter word) and loading it into the HTML view, against loading
// the same finished markup into the view (the baseline of the same run).
#include "items/ploxarssarticle.h"
#include "shell/description/htmlview.h"
#include "shell/description/pagebuilders.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Holds everything both benchmarks and the closing side-by-side pass share: the article, its
// style, the markup built once from them, and the one view both load into.
struct TPage
{
    TPage()
    {
        Article.Id = 1;
        Article.Name = QStringLiteral("A long article about jazz");
        Article.Url = QStringLiteral("http://news.example.org/2026/jazz.html");
        Article.AuthorName = QStringLiteral("Ann Writer");
        Article.Tags = QStringLiteral("music, jazz");
        Article.PubDate = 46000.25;
        QString description;
        // QString::size counts UTF-16 units, so the loop stops at the first paragraph that reaches
        // 204800 units. Every paragraph contains the filter word, which spreads highlighting work
        // over the whole text.
        for (int i = 0; description.size() < 200 * 1024; ++i)
            description +=
                QStringLiteral("<p>Paragraph %1 on <b>jazz</b> and <a href=\"http://example.org/%1\">its "
                               "history</a>, with <i>notes</i> and a <span>few words</span> more.</p>\n")
                    .arg(i);
        Article.Description = description;
        Style.ResourcesFolder = QStringLiteral("/nonexistent/resources/");
        Style.TitleFont = QStringLiteral("Serif");
        Style.Filter = QStringLiteral("jazz");
        // Built once here, so BM_LoadFinishedMarkup times loading alone and never the building.
        Markup = BuildArticlePage(Article, Style, true);
        View.resize(800, 600);
    }
    void Load(const QString& markup)
    {
        // Reading the layout's document size after loading gives DoNotOptimize a result that
        // depends on the load.
        View.ShowPage(markup, Article.Url, QFont(QStringLiteral("Sans"), 12));
        benchmark::DoNotOptimize(View.document()->documentLayout()->documentSize());
    }
    TPloxaRSSArticle Article;
    TPageStyle Style;
    QString Markup;
    THtmlView View;
};

TPage& Page()
{
    // A static, so it is built on first use. That first use happens inside the benchmarks or the
    // ratio pass, after QApplication exists, which the view needs.
    static TPage page;
    return page;
}

void BM_LoadFinishedMarkup(benchmark::State& state)
{
    TPage& p = Page();
    for (auto _ : state)
        p.Load(p.Markup);
}
BENCHMARK(BM_LoadFinishedMarkup)->Unit(benchmark::kMillisecond);

void BM_BuildAndLoadArticlePage(benchmark::State& state)
{
    TPage& p = Page();
    for (auto _ : state)
        p.Load(BuildArticlePage(p.Article, p.Style, true));
}
BENCHMARK(BM_BuildAndLoadArticlePage)->Unit(benchmark::kMillisecond);

// Averages wall time over the rounds: 5 rounds taking 250 ms in all give 50 ms. rounds must be
// above zero.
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
    // Falls back to the offscreen platform so the view can be built without a display, but keeps
    // any platform the environment already names.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio, measured again side by side so both see the same machine load.
    TPage& p = Page();
    // Five rounds each, run back to back after the benchmarks have finished.
    const double load = MillisecondsPer([&] { p.Load(p.Markup); }, 5);
    const double full = MillisecondsPer([&] { p.Load(BuildArticlePage(p.Article, p.Style, true)); }, 5);
    // A zero load time prints ratio 0 instead of dividing by zero.
    std::printf("description page: build and load %.1f ms, load only %.1f ms, ratio %.2f\n", full, load,
                load > 0 ? full / load : 0.0);
    return 0;
}
