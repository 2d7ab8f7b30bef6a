// record HOME ADDRESS [--seconds N] [--name NAME] [--split [--drop-partial]]: plays the station
// through the player thread and records it as the window's record command does: the file
// grows in the temporary folder, is tagged and moved into the recordings folder
// ("save_radio_folder" of HOME/ploxa.db, else HOME/RadioRecords), which joins the library and
// is rescanned. Recording starts once the station plays and lasts N seconds (default 10).
// --split saves one file per song, cut at every change of the stream title, as the settings'
// split option does; --drop-partial deletes the songs caught in the middle. Prints
// {"folder":...,"files":[{"path","artist","title","seconds","partial"}],"dropped":songs
//  deleted,"added":files the scan listed,"error":text of a failed start, tag or move}.
#include "consolehost.h"
#include "inspectcommand.h"
#include "userdatabase.h"

#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "library/mediafoldersyncthread.h"
#include "library/medialibrary.h"
#include "playback/streamrecorder.h"
#include "storage/datamanager.h"
#include "util/folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace {

// Runs the event loop (the player thread's hand-overs) until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    // Returns true once done() holds and false when the time runs out. done() is tested before the
    // clock, so a condition that is already met returns true at once.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        // Each slice handles events for up to 10 ms and then sleeps 10 ms, so done() is tested
        // roughly every 10 to 20 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// Parses the arguments, then inside the user database picks and creates the recordings folder and
// registers it with the library. It plays the station and waits up to 30 s for sound, then records
// for the given time. Afterwards it collects the recorder's finished results, rescans the folder
// and prints one JSON report. The exit is 0 only with no error and at least one file.
int Record(const QStringList& args)
{
    QString home, address, name;
    double seconds = 10;
    bool split = false;
    bool dropPartial = false;
    // A third bare argument clears the address, so the usage text is printed.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--split"))
            split = true;
        else if (args[i] == QLatin1String("--drop-partial"))
            dropPartial = true;
        else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else if (home.isEmpty())
            home = args[i];
        else if (address.isEmpty())
            address = args[i];
        else
            address.clear();
    }
    // A non-numeric --seconds reads as 0 and is refused like any value of 0 or less.
    // --drop-partial is accepted only together with --split.
    if (home.isEmpty() || address.isEmpty() || seconds <= 0 || (dropPartial && !split)) {
        QTextStream(stderr) << "usage: ploxa-inspect record HOME ADDRESS [--seconds N] [--name NAME] "
                               "[--split [--drop-partial]]\n";
        return 2;
    }
    // The station name defaults to the host part of the address; an address without a host leaves
    // it empty.
    if (name.isEmpty())
        name = QUrl(address).host();
    return RunOnUserDatabase("record", {home}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
        // The configured folder is used only if it can be created; otherwise HOME/RadioRecords is
        // used, and it must be creatable.
        QString folder = db.GetConfigStr(QStringLiteral("save_radio_folder"));
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = QDir(home).filePath(QStringLiteral("RadioRecords"));
        if (!QDir().mkpath(folder)) {
            err << "The recordings folder cannot be created: " << folder << "\n";
            return 1;
        }
        if (!Sound::Init()) {
            err << "Sound is not available\n";
            return 1;
        }
        db.LoadLookups();
        TPloxaObjects registry(db);
        TMediaFolderSyncThread scanner(db);
        TMediaLibrary library(db, scanner);
        library.LoadMediaFolders(0);
        TEncodeSessionDesc session;
        // The folder id comes from the library, and the path from the registry's folder item when
        // that item is found. A FolderId of 0 or less later skips the rescan.
        session.FolderId = library.AddFolderTree(folder);
        if (auto* item = static_cast<TPloxaMediaFolder*>(registry.MediaFolderList.FindById(session.FolderId)))
            session.FolderPath = item->FolderPath;

        // The station is declared before the player, so it is destroyed after the player that
        // holds its address.
        TPloxaRadioStation station;
        station.Name = name;
        station.MediaUrl = address;
        TConsoleHost host;
        TMediaPlayerThread player(host);
        host.Player = &player;
        player.Resume();
        player.SetItem(&station);
        player.OpenRequested = true;

        // The results list is guarded because Finished may be called from another thread than this
        // one.
        std::mutex mutex;
        QList<TRecordingResult> results;
        TStreamRecorder recorder;
        recorder.Finished = [&](const TRecordingResult& result) {
            std::lock_guard lock(mutex);
            results.append(result);
        };
        QJsonObject report{{"folder", folder}};
        QString error;
        const bool playing = PumpUntil(
            [&] {
                const HSOUND channel = CurrentChannel();
                return host.Ended || (channel && !player.Opening &&
                                      Sound::ChannelIsActive(channel) == Sound::EChannelState::Playing);
            },
            30000);
        // A station that ends while waiting counts as not played, just like a timeout.
        if (playing && !host.Ended) {
            QString streamTitle;
            {
                // The stream title is read under the same lock the player thread uses when it
                // writes the title.
                std::lock_guard lock(station.PlayerTextLock);
                streamTitle = station.StreamTitle;
            }
            // The temporary file and the final file share one name, built from the station name,
            // the stream title and the current time.
            const QString fileName = RecordingFileName(name, streamTitle, QDateTime::currentDateTime());
            session.TempFileName = QDir(TempFolder()).filePath(fileName);
            session.FileName = QDir(folder).filePath(fileName);
            const TRecordingTitle title = RecordingTitleOf(name, streamTitle);
            session.Artist = title.Artist;
            session.Title = title.Title;
            if (split)
                recorder.SetSongSplit(TSongSplit{name, TempFolder(), folder, dropPartial});
            // Start returns an error text, which is empty on success.
            error = recorder.Start(CurrentChannel(), session);
            // Waits the full time unless the station ends first.
            PumpUntil([&] { return bool(host.Ended); }, int(seconds * 1000));
            // A station that dropped has already ended the recording through its channel.
            recorder.Stop();
        } else {
            error = QStringLiteral("The station did not play");
        }
        host.StopPlayback(false);
        player.Terminate();
        host.StopPlayback(false);
        Sound::FlushCallbacks();

        QJsonArray files;
        int dropped = 0;
        {
            std::lock_guard lock(mutex);
            // Dropped partial songs are only counted and not listed. A result's error replaces any
            // earlier error, so the last failing file decides the reported error.
            for (const TRecordingResult& result : results) {
                if (result.Dropped) {
                    ++dropped;
                    continue;
                }
                files.append(QJsonObject{{"path", result.FileName},
                                         {"artist", result.Session.Artist},
                                         {"title", result.Session.Title},
                                         {"seconds", std::round(result.Seconds * 100) / 100},
                                         {"partial", result.Partial}});
                if (!result.Error.isEmpty())
                    error = result.Error;
            }
        }
        // The folder is rescanned so the moved files join the library; the wait for the scan is
        // limited to 60 s.
        if (session.FolderId > 0) {
            scanner.EnqueueFirst(session.FolderId, session.FolderPath);
            scanner.Resume();
            PumpUntil([&] { return scanner.IsIdle(); }, 60000);
        }
        scanner.Terminate();
        report["files"] = files;
        report["dropped"] = dropped;
        report["added"] = library.Counts().FilesAdded;
        report["error"] = error;
        out << QJsonDocument(report).toJson(QJsonDocument::Compact) << "\n";
        Sound::Free();
        // A run that saved no file exits 1 even without an error text.
        return error.isEmpty() && !files.isEmpty() ? 0 : 1;
    });
}

const TInspectCommand
    command("record",
            "HOME ADDRESS [--seconds N] [--name NAME] [--split [--drop-partial]]   record a "
            "station into the recordings folder of HOME/ploxa.db (one file per song with "
            "--split), print the finished files",
            Record);
} // namespace
