// Start-up with a large home against an empty one, in the same run: the main window is built
// on the offscreen platform, shown, and timed until its lists are filled: the category list of
// the radio mode it opens in, with every category's station count, and the item list showing
// every station of the category selected last time. The large home holds 10,000 stations, 200
// feed channels with 100,000 articles, 20,000 media files (real, empty files) and 1,000 books.
// Both homes have imported the shipped catalogue already, so each start is an ordinary second
// start. Target: the large home at most 1.5 times the empty one.
// Also printed: the time until the window is shown, until every radio category is loaded, until
// every list the window loads in the background at start is filled (station categories,
// favourites, book authors, media folders and playlists), and the resident memory.
#include "items/ploxacustomitem.h"
#include "items/ploxaobjects.h"
#include "shell/common/inifile.h"
#include "shell/frmmain.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "storage/stationimport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int StationCount = 10000;
constexpr int ChannelCount = 200;
constexpr int ArticlesPerChannel = 500;
constexpr int MediaFileCount = 20000;
constexpr int MediaFolderCount = 40;
constexpr int BookCount = 1000;
constexpr int AuthorCount = 100;

// A home with ploxa.db created and the shipped catalogue imported; the large one gets the rest.
class TBenchHome
{
public:
    explicit TBenchHome(bool large)
    {
        TDataManager db(nullptr, Dir.path(), 1033);
        db.LoadLookups();
        ImportRadioStations(db);
        ImportTVStations(db);
        // Every station of the user's language shown, as in the tests of the window.
        db.SetConfigInt(QStringLiteral("radio_language"), -1);
        db.SetConfigInt(QStringLiteral("radio_country"), -1);
        // The window opens in the radio mode on the catalogue's largest category.
        ShownCategory = db.ScalarInt(QStringLiteral(
            "SELECT category_id FROM ploxa_radio_station GROUP BY category_id ORDER BY COUNT(*) DESC LIMIT 1"));
        TIniFile ini(Dir.path() + QStringLiteral("/ploxa.ini"));
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("LastSelectedMode"), 0);
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("LastSelectedCategory"), ShownCategory);
        ini.Flush();
        if (large)
            Fill(db);
    }
    QString Path() const { return Dir.path(); }
    int ShownCategory = 0;

private:
    void Fill(TDataManager& db)
    {
        db.Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.BeginTransaction();
        QList<int> categories;
        for (const TLookupEntry& entry : db.RadioCategories.Entries())
            categories << entry.Id;
        QList<TSqlParams> rows;
        for (int i = 0; i < StationCount; ++i)
            rows.append(TSqlParams{QStringLiteral("Station %1").arg(i),
                                   QStringLiteral("http://stream.example/%1").arg(i),
                                   categories.at(i % categories.size()), i % 100 == 0 ? 1 : 0});
        db.ExecForEach(
            QStringLiteral("INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO "
                           "ploxa_radio_station (id, name, stream_url, url, description, "
                           "category_id, language_id, country_id, stream_url2) VALUES "
                           "(last_insert_rowid(), ?, ?, 'http://station.example/', 'A station', ?, "
                           "14, 3, 'http://alt.example/'); UPDATE ploxa_object SET is_favorite = ? "
                           "WHERE id = last_insert_rowid()"),
            rows);

        for (int c = 0; c < ChannelCount; ++c) {
            const int channel = db.NewObjectId();
            db.Exec(QStringLiteral("INSERT INTO ploxa_rss_channel (id, rss_url, name) VALUES (?, ?, ?)"),
                    {channel, QStringLiteral("http://feed.example/%1").arg(c),
                     QStringLiteral("Channel %1").arg(c)});
            rows.clear();
            for (int a = 0; a < ArticlesPerChannel; ++a)
                rows.append(TSqlParams{channel, QStringLiteral("Article %1 of channel %2").arg(a).arg(c),
                                       QStringLiteral("http://a.example/%1/%2").arg(c).arg(a),
                                       40000.0 + a * 0.37,
                                       QStringLiteral("<p>Article %1 with <b>markup</b>.</p>").arg(a)});
            db.ExecForEach(
                QStringLiteral("INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO "
                               "ploxa_rss_article (id, channel_id, name, url, pub_date, description, "
                               "enclosure_url, enclosure_type) VALUES (last_insert_rowid(), ?, ?, ?, ?, "
                               "?, 'http://media.example/a.mp3', 'audio/mpeg')"),
                rows);
        }

        const QString music = Dir.path() + QStringLiteral("/music/");
        for (int f = 0; f < MediaFolderCount; ++f) {
            const QString folder = music + QString::number(f) + QLatin1Char('/');
            QDir().mkpath(folder);
            const int id = db.NewObjectId();
            db.Exec(QStringLiteral("INSERT INTO ploxa_media_folder (id, parent_id, folder) VALUES (?, 0, ?)"),
                    {id, folder});
            rows.clear();
            for (int i = f; i < MediaFileCount; i += MediaFolderCount) {
                const QString path = folder + QString::number(i) + QStringLiteral(".mp3");
                QFile(path).open(QIODevice::WriteOnly);
                const int artist = i % 800;
                const int album = artist * 3 + (i / 800) % 3;
                rows.append(TSqlParams{id, path, QStringLiteral("Song %1").arg(i),
                                       QStringLiteral("Artist %1").arg(artist),
                                       QStringLiteral("Album %1").arg(album),
                                       QString::number(1960 + album % 60), 1 + artist % 126, i % 20});
            }
            db.ExecForEach(
                QStringLiteral("INSERT INTO ploxa_object (is_favorite) VALUES (0); INSERT INTO "
                               "ploxa_media_file (id, folder_id, name, title, artist_name, "
                               "album_name, year_name, genre_id, track) VALUES (last_insert_rowid(), "
                               "?, ?, ?, ?, ?, ?, ?, ?)"),
                rows);
        }

        for (int b = 0; b < BookCount; ++b) {
            const int author = db.GetOrAddBookAuthor(QStringLiteral("Author %1").arg(b % AuthorCount));
            db.GetOrAddBook(author, QStringLiteral("Book %1").arg(b), 0, 0,
                            QStringLiteral("http://books.example/%1").arg(b));
        }
        db.Commit();
    }

    QTemporaryDir Dir;
};

bool AllLoaded(const TPloxaItemsList& list)
{
    for (TPloxaCustomItem* item : list.Snapshot())
        if (item->Id != -5 && item->LoadState.load() != 2)
            return false;
    return true;
}

// The lists the window fills at start, all loaded.
bool ListsFilled()
{
    if (!ItemRegistry)
        return false;
    const TPloxaObjects& registry = *ItemRegistry;
    for (const TPloxaItemsList* list :
         {&registry.RadioCategoryList, &registry.TVCategoryList, &registry.FavoriteCategoryList,
          &registry.BookAuthorList, &registry.MediaFolderList, &registry.PlaylistList})
        if (!AllLoaded(*list))
            return false;
    return true;
}

// The category list has its rows and the item list shows every station of the category the
// window opened on (no filter is set: every country and language).
bool WindowListsFilled(const TFrmMain& window, int categoryId)
{
    const TNavigator& navigator = window.Navigator();
    const TPloxaCustomItem* category = navigator.SelectedCategory();
    return category && category->Id == categoryId && category->LoadState.load() == 2 &&
           navigator.CategoryModel()->ValidRows() > 1 &&
           navigator.ItemModel()->ValidRows() == category->Children.Count();
}

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct TStartResult
{
    double Seconds = 0;
    double ShownSeconds = 0;  // constructed, shown and its first events handled
    double FilledSeconds = 0; // its lists filled
    double ModeSeconds = 0;   // every category of the mode the window opens in loaded
    long ResidentKb = 0;
    int Stations = 0;
    int MediaFiles = 0;
};

TStartResult StartOnce(const TBenchHome& home)
{
    qputenv("PLOXA_HOME", home.Path().toUtf8());
    TMainWindowOptions options;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<TFrmMain>(options);
    window->show();
    QCoreApplication::processEvents();
    const double shown = double(timer.nsecsElapsed()) / 1e9;
    // Wait in the event loop (the loaders hand their results over to it) and look every few
    // milliseconds; a busy loop here would take a core from the loaders.
    QEventLoop wait;
    QTimer check;
    double modeFilled = 0;
    double windowFilled = 0;
    QObject::connect(&check, &QTimer::timeout, &wait, [&] {
        if (windowFilled == 0 && WindowListsFilled(*window, home.ShownCategory))
            windowFilled = double(timer.nsecsElapsed()) / 1e9;
        if (modeFilled == 0 && ItemRegistry && AllLoaded(ItemRegistry->RadioCategoryList))
            modeFilled = double(timer.nsecsElapsed()) / 1e9;
        if (ListsFilled())
            wait.quit();
    });
    check.start(2);
    if (!ListsFilled())
        wait.exec();
    check.stop();
    QCoreApplication::processEvents();
    TStartResult result;
    result.Seconds = double(timer.nsecsElapsed()) / 1e9;
    result.ShownSeconds = shown;
    result.ModeSeconds = modeFilled > 0 ? modeFilled : result.Seconds;
    result.FilledSeconds = windowFilled > 0 ? windowFilled : result.Seconds;
    result.ResidentKb = ResidentKilobytes();
    result.Stations = ItemRegistry->RadioStationList.Count();
    result.MediaFiles = ItemRegistry->MediaFileList.Count();
    window.reset();
    QCoreApplication::processEvents();
    return result;
}

std::unique_ptr<TBenchHome> EmptyHome;
std::unique_ptr<TBenchHome> LargeHome;

// The best of each stage over a home's starts.
struct TBest
{
    double Shown = 0;
    double Filled = 0;
    double Mode = 0;
    double All = 0;

    void Keep(const TStartResult& start)
    {
        const auto keep = [](double& best, double value) {
            if (best == 0 || value < best)
                best = value;
        };
        keep(Shown, start.ShownSeconds);
        keep(Filled, start.FilledSeconds);
        keep(Mode, start.ModeSeconds);
        keep(All, start.Seconds);
    }
};

TBest EmptyBest;
TBest LargeBest;

void Run(benchmark::State& state, const TBenchHome& home, TBest& best)
{
    StartOnce(home); // the first start warms the file cache and loads Qt's plugins
    TStartResult last;
    for (auto _ : state) {
        last = StartOnce(home);
        state.SetIterationTime(last.FilledSeconds);
        best.Keep(last);
    }
    state.counters["resident_MB"] = double(last.ResidentKb) / 1024.0;
    state.counters["stations"] = last.Stations;
    state.counters["media_files"] = last.MediaFiles;
}

void BM_StartEmptyHome(benchmark::State& state)
{
    Run(state, *EmptyHome, EmptyBest);
}

void BM_StartLargeHome(benchmark::State& state)
{
    Run(state, *LargeHome, LargeBest);
}

void PrintStage(const char* stage, double empty, double large)
{
    std::printf("%s, best of each: empty home %.0f ms, large home %.0f ms (%.2fx)\n", stage, empty * 1000,
                large * 1000, large / empty);
}

} // namespace

BENCHMARK(BM_StartEmptyHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartLargeHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    EmptyHome = std::make_unique<TBenchHome>(false);
    LargeHome = std::make_unique<TBenchHome>(true);
    benchmark::RunSpecifiedBenchmarks();
    if (EmptyBest.Filled > 0 && LargeBest.Filled > 0) {
        std::printf("\n");
        PrintStage("window shown", EmptyBest.Shown, LargeBest.Shown);
        PrintStage("every category of its mode loaded", EmptyBest.Mode, LargeBest.Mode);
        PrintStage("every list loaded at start (in the background)", EmptyBest.All, LargeBest.All);
        PrintStage("window shown with its lists filled (target at most 1.5x)", EmptyBest.Filled,
                   LargeBest.Filled);
        std::printf("ratio %.2f\n", LargeBest.Filled / EmptyBest.Filled);
    }
    LargeHome.reset();
    EmptyHome.reset();
    benchmark::Shutdown();
    return 0;
}
