// play ADDRESS-OR-FILE [--seconds N] [--record FILE]: plays a local file or a station address
// through the player thread and prints one JSON line whenever what the player shows changes
// (status and error texts, resolved addresses, titles, bitrate, position, channel state).
// With --record the playing sound is also encoded to an MP3 file by lame. With --spectrum
// every poll while sound plays prints a line with "bands": the spectrum display's twenty bar
// heights (0-100).
// PLOXA_AUDIO_SINK=fakesink plays silently.
#include "consolehost.h"
#include "inspectcommand.h"

#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/playerhost.h"
#include "playback/sound/sound.h"
#include "playback/sound/sounderror.h"
#include "playback/spectrum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {
// One stdout stream, created on first use and shared by every print, so all JSON lines go through
// the same buffer.
QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

void PrintJson(const QJsonObject& object)
{
    // The lock keeps a line written from the SongChanged callback from interleaving with one from
    // the poll loop, whichever thread the host calls it on.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
    // Flushed after each line so a reader on a pipe sees every change at once, not when the buffer
    // fills or the program exits.
    Out().flush();
}

// Stopped, and any value the switch does not list, fall through to "stopped".
const char* StateName(Sound::EChannelState state)
{
    switch (state) {
    case Sound::EChannelState::Playing:
        return "playing";
    case Sound::EChannelState::Stalled:
        return "stalled";
    case Sound::EChannelState::Paused:
        return "paused";
    case Sound::EChannelState::Stopped:
        break;
    }
    return "stopped";
}

// Builds the object that the poll loop compares between polls. The item's texts are read under
// PlayerTextLock, which the player thread also takes, so status, error and titles come from one
// consistent moment. Channel fields are zero when there is no current channel.
QJsonObject Snapshot(TPloxaMediaItem& item, const TMediaPlayerThread& player)
{
    QJsonObject state;
    {
        std::lock_guard lock(item.PlayerTextLock);
        state["status"] = item.StatusText;
        state["error"] = item.ErrorText;
        // Addresses, titles and bitrate are added only for live streams, and the station fields
        // only when the item really is a TPloxaRadioStation, so a local file's snapshot has none
        // of them.
        if (item.IsLiveStream()) {
            state["stream_urls"] = QJsonArray::fromStringList(item.StreamUrls);
            state["url_index"] = item.UrlIndex;
            if (const auto* station = dynamic_cast<const TPloxaRadioStation*>(&item)) {
                state["stream_title"] = station->StreamTitle;
                state["stream_label"] = station->StreamLabel;
                state["bitrate"] = station->StreamBitrate;
            }
            state["artist"] = item.Artist;
            state["song"] = item.Song;
        }
    }
    state["opening"] = bool(player.Opening);
    const HSOUND channel = CurrentChannel();
    state["channel"] = StateName(Sound::ChannelIsActive(channel));
    const std::int64_t position = channel ? Sound::ChannelGetPosition(channel) : 0;
    const std::int64_t length = channel ? Sound::ChannelGetLength(channel) : 0;
    // Negative values from the sound layer are clamped, so a reported length of -1 prints as 0
    // bytes.
    state["position_bytes"] = qint64(std::max<std::int64_t>(position, 0));
    state["length_bytes"] = qint64(std::max<std::int64_t>(length, 0));
    // Whole seconds, so the position prints a line a second rather than every poll.
    state["position_seconds"] = channel ? std::floor(Sound::ChannelBytes2Seconds(channel, position)) : 0.0;
    // Rounded to hundredths: 183.456 s becomes 18345.6, then 18346, then 183.46.
    state["length_seconds"] =
        channel
            ? std::round(Sound::ChannelBytes2Seconds(channel, std::max<std::int64_t>(length, 0)) * 100) / 100
            : 0.0;
    return state;
}

// Parses the arguments, builds a file item or a station, starts the player thread and then polls
// about every 100 ms, printing changes and optionally recording, until the limit passes, the host
// ends or a file fails. It then shuts the player down and prints a summary. It returns 0 only if
// the channel was ever seen playing.
int Play(const QStringList& args)
{
    QTextStream err(stderr);
    QString target;
    double seconds = -1;
    QString record;
    bool showSpectrum = false;
    // A second bare argument clears the target, so the usage text is printed. A --seconds or
    // --record with no value after it is taken as the target when none is set yet.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--spectrum")) {
            showSpectrum = true;
        } else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
            // A value that is not a number reads as 0, which ends the loop at the first poll after
            // any time has passed.
            seconds = args[++i].toDouble();
        } else if (args[i] == QLatin1String("--record") && i + 1 < args.size()) {
            // Made absolute here so that the encoder command and the read-back at the end use the
            // same path.
            record = QFileInfo(args[++i]).absoluteFilePath();
        } else if (target.isEmpty()) {
            target = args[i];
        } else {
            target.clear();
            break;
        }
    }
    // The record path is put between double quotes in the lame command line, so a path containing
    // a quote is refused.
    if (target.isEmpty() || record.contains(QLatin1Char('"'))) {
        err << "usage: ploxa-inspect play ADDRESS-OR-FILE [--seconds N] [--record FILE] [--spectrum]\n";
        return 2;
    }
    // The sound layer must be up before any channel exists; on failure the exit is 1 with the
    // layer's error text.
    if (!Sound::Init()) {
        err << "Sound is not available: " << SoundErrorText(Sound::ErrorGetCode()) << "\n";
        return 1;
    }

    std::unique_ptr<TPloxaMediaItem> item;
    // Only an existing file becomes a plain media item; anything else, including a mistyped file
    // path, is treated as a station address.
    if (QFileInfo(target).isFile()) {
        item = std::make_unique<TPloxaMediaItem>();
        item->FileName = QFileInfo(target).absoluteFilePath();
        item->Name = QFileInfo(target).fileName();
    } else {
        auto station = std::make_unique<TPloxaRadioStation>();
        station->MediaUrl = target;
        station->Name = target;
        item = std::move(station);
    }
    // A station plays until stopped; give it a limit unless one was asked for.
    if (seconds < 0 && item->IsLiveStream())
        seconds = 30;

    TConsoleHost host;
    host.SongChanged = [](const QString& station, const QString& song) {
        PrintJson({{"song_change", station + " - " + song}});
    };
    // The player and the host are linked to each other before Resume. OpenRequested is raised only
    // after SetItem, so when the thread acts on the request the item is already in place.
    TMediaPlayerThread player(host);
    host.Player = &player;
    player.Resume();
    player.SetItem(item.get());
    player.OpenRequested = true;

    // The --seconds limit is measured from here, so it includes the time spent opening.
    QElapsedTimer clock;
    clock.start();
    // The last printed state, kept without position_bytes.
    QJsonObject last;
    // The panel's spectrum: twenty bands, heights in a 100-pixel box.
    TSpectrum spectrum;
    spectrum.SetBox(100, 100);
    // The channel an encoder was started on, or 0. Starting only when the current channel differs
    // gives a newly opened channel its own encoder.
    HSOUND recorded = 0;
    bool played = false;
    while (!host.Ended) {
        if (seconds >= 0 && clock.elapsed() > qint64(seconds * 1000))
            break;
        QJsonObject state = Snapshot(*item, player);
        // Bytes are taken out before the comparison, so a position moving a few thousand bytes
        // within the same second prints nothing. They are put back only on the printed copy.
        const qint64 bytes = state.take("position_bytes").toInteger();
        const HSOUND channel = CurrentChannel();
        QJsonArray bands;
        // Spectrum bars are read only from a playing channel. Bands are added only when both the
        // FFT read and Update succeed.
        if (showSpectrum && channel && Sound::ChannelIsActive(channel) == Sound::EChannelState::Playing) {
            Sound::TFftData magnitudes{};
            if (Sound::ChannelGetFft(channel, magnitudes) && spectrum.Update(magnitudes))
                for (int i = 0; i < spectrum.Bands(); ++i)
                    bands.append(spectrum.Bar(i));
        }
        // With --spectrum, any poll that yields bands prints even when nothing else changed.
        if (state != last || !bands.isEmpty()) {
            last = state;
            state["position_bytes"] = bytes;
            if (!bands.isEmpty())
                state["bands"] = bands;
            PrintJson(state);
        }
        // Counts as playing only when a channel exists, the player is not opening, and the channel
        // reports Playing. played stays true once set.
        const bool playing =
            channel && !player.Opening && Sound::ChannelIsActive(channel) == Sound::EChannelState::Playing;
        played = played || playing;
        if (!record.isEmpty() && playing && recorded != channel) {
            recorded = channel;
            // lame reads the raw sound from stdin ("-") and writes the MP3 to the quoted path.
            const HSOUND encoder =
                Sound::EncodeStart(channel, QStringLiteral("lame --alt-preset standard - \"%1\"").arg(record),
                                   Sound::EncodeAutoFree);
            // The error is 0 when the encoder started, otherwise the sound layer's error code.
            PrintJson({{"recording", record},
                       {"encoder", encoder != 0},
                       {"error", encoder ? 0 : Sound::ErrorGetCode()}});
        }
        // A file that failed for good has nothing more to show.
        if (!item->IsLiveStream() && !player.Opening && !player.OpenRequested && !player.RetryRequested &&
            channel == 0 && !last.value("error").toString().isEmpty())
            break;
        // The player thread hands its synchronised calls to this (the UI) thread.
        for (int slice = 0; slice < 10; ++slice) {
            // Ten slices of 10 ms make one poll about every 100 ms, while events are still handled
            // every 10 ms.
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    // The encoder is stopped before playback, and only if one was started and a channel still
    // exists.
    if (recorded != 0 && CurrentChannel() != 0)
        Sound::EncodeStop(CurrentChannel());
    // StopPlayback runs both before and after Terminate, covering a channel the thread may open
    // before it stops. FlushCallbacks then drains pending callbacks before the recording is read
    // back and the sound layer is freed.
    host.StopPlayback(false);
    player.Terminate();
    host.StopPlayback(false);
    Sound::FlushCallbacks();
    if (recorded != 0) {
        // Measured by decoding the recording with the same sound layer.
        const HSOUND check = Sound::StreamCreateFile(record, 0);
        PrintJson(
            {{"recorded", record},
             {"seconds", check ? Sound::ChannelBytes2Seconds(check, Sound::ChannelGetLength(check)) : 0.0}});
        Sound::StreamFree(check);
    }
    PrintJson({{"finished", true}, {"ended", bool(host.Ended)}, {"played", played}});
    Sound::Free();
    // An item that never reached the playing state exits 1, even when the loop ended normally.
    return played ? 0 : 1;
}

const TInspectCommand
    command("play",
            "ADDRESS-OR-FILE [--seconds N] [--record FILE] [--spectrum]   play through the player thread, "
            "print a JSON line per change (with --spectrum also every poll, with the band heights)",
            Play);
} // namespace
