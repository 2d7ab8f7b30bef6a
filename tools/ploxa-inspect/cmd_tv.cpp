// tv HOME ADDRESS [--seconds N]: plays an internet TV address as the window does (the TV
// thread, the picture-start thread, the buffering display) with the video sink that
// PLOXA_VIDEO_SINK names (fakesink shows nothing and still counts pictures). Prints a JSON
// line whenever the state, the texts or the picture size change and once a second with the
// frame count:
//   {"state":"opening|buffering|playing|paused|failed","status","error","stream_urls",
//    "url_index","width","height","frames","buffering"}
// and at the end {"finished":true,"played":bool,"frames":N,"left_running":streams still open}.
#include "inspectcommand.h"
#include "userdatabase.h"

#include "items/ploxaradiostation.h"
#include "playback/sound/video.h"
#include "playback/tvplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

namespace {
// Picks the state word in order: no channel yet is "failed" or "opening", a channel whose TV has
// not started is "buffering", started but not playing is "paused", and otherwise the video layer's
// own buffering state chooses between "buffering" and "playing".
const char* StateName(const TTvPlayer& tv, HVIDEO channel)
{
    if (channel == 0)
        return tv.Failed() ? "failed" : "opening";
    if (!tv.TvStarted())
        return "buffering";
    if (!tv.TvPlaying())
        return "paused";
    return Video::State(channel) == Video::EState::Buffering ? "buffering" : "playing";
}

// Builds the part of a line that the loop compares between turns; the station texts are read under
// PlayerTextLock because the TV threads write them.
QJsonObject Snapshot(const TTvPlayer& tv, TPloxaTVStation& station)
{
    QJsonObject state;
    {
        std::lock_guard lock(station.PlayerTextLock);
        state["status"] = station.StatusText;
        state["error"] = station.ErrorText;
        state["stream_urls"] = QJsonArray::fromStringList(station.StreamUrls);
        state["url_index"] = station.UrlIndex;
    }
    const HVIDEO channel = tv.Channel();
    state["state"] = StateName(tv, channel);
    // Both start at 0, and these values are printed whether or not VideoSize fills them.
    int width = 0;
    int height = 0;
    Video::VideoSize(channel, width, height);
    state["width"] = width;
    state["height"] = height;
    return state;
}

int Tv(const QStringList& args)
{
    QString home, address;
    double seconds = 10;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (home.isEmpty())
            home = args[i];
        else if (address.isEmpty())
            address = args[i];
        else
            address.clear();
    }
    if (home.isEmpty() || address.isEmpty() || seconds <= 0) {
        QTextStream(stderr) << "usage: ploxa-inspect tv HOME ADDRESS [--seconds N]\n";
        return 2;
    }
    return RunOnUserDatabase("tv", {home}, [&](TDataManager&, QTextStream& out, QTextStream& err) {
        if (!Video::Init()) {
            err << "Video is not available\n";
            return 1;
        }
        auto print = [&out](const QJsonObject& object) {
            out << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
            out.flush();
        };
        TPloxaTVStation station;
        station.MediaUrl = address;
        station.Name = QUrl(address).host();
        TTvPlayer tv;
        // The player's stop request stops the TV itself, and its volume goes to the current video
        // channel.
        tv.Hooks.StopPlayback = [&tv](bool) { tv.Stop(); };
        tv.Hooks.SetVolume = [&tv](int volume) { Video::SetVolume(tv.Channel(), volume); };
        tv.PlayTV(&station);

        QElapsedTimer clock;
        clock.start();
        QJsonObject last;
        qint64 lastSecond = -1;
        quint64 frames = 0;
        bool played = false;
        // Polls about every 20 ms plus up to 10 ms of events until the limit, e.g. 2.5 seconds is
        // 2500 ms.
        while (clock.elapsed() < qint64(seconds * 1000)) {
            QJsonObject state = Snapshot(tv, station);
            const HVIDEO channel = tv.Channel();
            // Keeps the largest count seen, so a channel that closes or restarts cannot lower the
            // final frame count.
            frames = std::max<quint64>(frames, Video::FrameCount(channel));
            // Latches once the TV has started with at least one picture; this alone decides the
            // exit code.
            played = played || (tv.TvStarted() && frames > 0);
            const qint64 second = clock.elapsed() / 1000;
            // Prints on any change and once per new whole second; frames and buffering are added
            // only after the copy into last, so their steady change is not compared.
            if (state != last || second != lastSecond) {
                last = state;
                lastSecond = second;
                state["frames"] = qint64(Video::FrameCount(channel));
                state["buffering"] = Video::GetCurrentBuffering(channel);
                print(state);
            }
            // The TV threads hand their synchronised calls to this (the UI) thread.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(20);
        }
        // The TV is shut down before the final line, so left_running counts streams still open
        // after it stopped, and Video::Free comes only after that count.
        tv.Shutdown();
        print({{"finished", true},
               {"played", played},
               {"frames", qint64(frames)},
               {"left_running", Video::StreamCount()}});
        Video::Free();
        return played ? 0 : 1;
    });
}

const TInspectCommand command("tv",
                              "HOME ADDRESS [--seconds N]   play an internet TV address as the window does, "
                              "print a JSON line per change and a second (state, picture size, frames)",
                              Tv);
} // namespace
