// Scanning a folder of 20,000 tagged MP3 files into a fresh library (listing, tag reading on
// the scanner thread, hand-over in batches, storing and item creation) against a bare TagLib
// loop reading the same tags. Prints "ratio N.NN": full scan time over the bare loop's time.
#include "items/ploxaobjects.h"
#include "library/medialibrary.h"
#include "storage/datamanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int FileCount = 20000;

// Encodes a size as an ID3v2 synchsafe integer: four bytes of seven bits each, most significant
// first, with every top bit clear. For example 200 = 1 x 128 + 72 gives 00 00 01 48.
QByteArray SyncSafe(quint32 size)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(size & 0x7F);
        size >>= 7;
    }
    return bytes;
}

// Builds an ID3v2.3 text frame: the four-character ID, a plain big-endian size, two zero flag
// bytes, then a zero encoding byte before the text. The size counts that byte, so "Rock" gives
// size 5 and a 15-byte frame.
QByteArray Frame(const QByteArray& id, const QByteArray& text)
{
    const QByteArray content = '\0' + text;
    const quint32 size = quint32(content.size());
    return id + QByteArray(1, char(size >> 24)) + char(size >> 16) + char(size >> 8) + char(size) +
           QByteArray(2, '\0') + content;
}

// An ID3v2.3 tag and three silent MPEG-1 Layer III frames (128 kbps, 44.1 kHz).
QByteArray SongBytes(int n)
{
    // The tags cycle at different rates: song 1234 has artist 34, album 1234, year 2004 and track
    // 11. Every song has the genre Rock.
    const QByteArray body = Frame("TIT2", "Song " + QByteArray::number(n)) +
                            Frame("TPE1", "Artist " + QByteArray::number(n % 300)) +
                            Frame("TALB", "Album " + QByteArray::number(n % 1500)) +
                            Frame("TYER", QByteArray::number(1970 + n % 50)) +
                            Frame("TRCK", QByteArray::number(1 + n % 12)) + Frame("TCON", "Rock");
    // Each audio frame is 417 bytes: these four header bytes followed by zeros.
    QByteArray frame("\xFF\xFB\x90\x64", 4);
    frame += QByteArray(417 - 4, '\0');
    return QByteArray("ID3\x03\x00\x00", 6) + SyncSafe(quint32(body.size())) + body + frame + frame + frame;
}

struct TSongFolder
{
    QTemporaryDir Dir;
    QString Music;
    QStringList Paths;

    TSongFolder() : Music(Dir.filePath(QStringLiteral("music")))
    {
        QDir().mkpath(Music);
        for (int n = 0; n < FileCount; ++n) {
            // Names are zero-padded to five digits, so song 42 is song00042.mp3. A path is listed
            // even if its file could not be opened.
            Paths.append(Music + QStringLiteral("/song%1.mp3").arg(n, 5, 10, QLatin1Char('0')));
            QFile file(Paths.last());
            if (file.open(QIODevice::WriteOnly))
                file.write(SongBytes(n));
        }
    }
};

// Function-local static: the 20,000 files are written once, on the first call, and reused by every
// iteration.
TSongFolder& Songs()
{
    static TSongFolder songs;
    return songs;
}

double BareTagLibSeconds()
{
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    for (const QString& path : Songs().Paths) {
        // Reads the audio properties in fast mode as well as the tag. The tag fields are summed so
        // that the reads stay observable.
        const TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Fast);
        if (const TagLib::Tag* tag = file.tag())
            sum += tag->title().size() + tag->artist().size() + tag->album().size() + tag->genre().size() +
                   tag->year() + tag->track();
    }
    benchmark::DoNotOptimize(sum);
    return timer.nsecsElapsed() / 1e9;
}

struct TScanTimes
{
    double Total = 0;
    double Storing = 0; // inside the owner's handler of new files
};

TScanTimes ScanSeconds()
{
    QTemporaryDir home;
    TDataManager db(nullptr, home.path() + QLatin1Char('/'), 1033);
    db.LoadLookups();
    TPloxaObjects registry(db);
    TMediaFolderSyncThread scanner(db);
    TMediaLibrary library(db, scanner);
    TScanTimes times;
    // The existing handler is copied and wrapped before the scan starts. Every batch still reaches
    // it, and the time spent inside it is added to Storing.
    const TMediaFolderSyncThread::TFilesEvent store = scanner.OnFilesFound;
    scanner.OnFilesFound = [&](TMediaFolderSyncThread& thread, int folderId, const QList<TFoundFile>& files) {
        QElapsedTimer storing;
        storing.start();
        store(thread, folderId, files);
        times.Storing += storing.nsecsElapsed() / 1e9;
    };
    // The total starts after the database, registry, scanner and library exist, so their
    // construction is not counted.
    QElapsedTimer timer;
    timer.start();
    library.LoadMediaFolders(0);
    library.AddFolderTree(Songs().Music);
    scanner.Resume();
    // The owner runs a plain event loop, as the window's does.
    QEventLoop loop;
    // Checked every 2 ms. The loop quits at the first check that finds the scanner idle, and until
    // then the owner's events run in this loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (scanner.IsIdle())
            loop.quit();
    });
    poll.start(2);
    loop.exec();
    times.Total = timer.nsecsElapsed() / 1e9;
    // A short count is only printed; the time is still returned and used.
    if (library.Counts().FilesAdded != FileCount)
        std::printf("warning: %d files added, expected %d\n", library.Counts().FilesAdded, FileCount);
    return times;
}

void LibraryScan(benchmark::State& state)
{
    // Writing the files here keeps their creation out of the first bare loop, whose timer would
    // otherwise include it.
    Songs();
    double bare = 0;
    TScanTimes scan;
    for (auto _ : state) {
        // The bare loop runs first, so both read from a warm page cache.
        bare = BareTagLibSeconds();
        scan = ScanSeconds();
        state.SetIterationTime(scan.Total);
    }
    // With one iteration, the counters and the ratio come from that single pair of runs. For
    // example, 3,000 ms of scan over 1,000 ms of bare reading prints ratio 3.00.
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["scan_ms"] = scan.Total * 1e3;
    std::printf(
        "library scan of %d files: %.0f ms (storing on the owner thread %.0f ms), bare TagLib loop %.0f "
        "ms, ratio %.2f\n",
        FileCount, scan.Total * 1e3, scan.Storing * 1e3, bare * 1e3, scan.Total / bare);
}
} // namespace

BENCHMARK(LibraryScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    // The event loop and the timer in ScanSeconds need the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
