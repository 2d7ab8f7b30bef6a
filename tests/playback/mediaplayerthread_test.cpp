// The player thread against real files, the loopback radio server and a fake main window:
// files play, resume and end; stations resolve, buffer, play and show their titles; lost
// connections, stalls and dead addresses lead to retries and switches; a station deleted
// while it opens is let go of at once.
#include "hlsfixtures.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/playerhost.h"
#include "playback/sound/sound.h"
#include "support/audiofixtures.h"
#include "support/hlsstandin.h"
#include "support/icystreamserver.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace {
// The main window's side of the player, reduced for the tests: stopping frees the channel.
class TFakeHost : public TPlayerHost
{
public:
    TMediaPlayerThread* Player = nullptr;

    void StopPlayback(bool) override
    {
        Player->Stopping = true;
        Player->SetItem(nullptr);
        const HSOUND channel = CurrentChannel();
        if (channel != 0) {
            Sound::EncodeStop(channel);
            Sound::StreamFree(channel);
            SetCurrentChannel(0);
        }
        if (TPloxaMediaItem* item = Played.load()) {
            std::lock_guard lock(item->PlayerTextLock);
            std::lock_guard mine(Mutex);
            ErrorsAtStop.append(item->ErrorText);
        }
        ++Stops;
        if (auto stopped = std::exchange(OnNextStop, nullptr))
            stopped();
    }
    void SetPlayedItem(TPloxaMediaItem* item) override
    {
        if (item)
            Played = item;
    }
    void RefreshPlayerState() override { ++Refreshes; }
    void RepaintItems() override {}
    void InitAudio() override { Sound::Init(); }
    void FreeAudio() override { Sound::Free(); }
    void ApplyVolume() override
    {
        Sound::ChannelSetAttribute(CurrentChannel(), Sound::EAttribute::Volume, 0.5f);
    }
    void SetLastSong(const QString& station, const QString& song, TPloxaMediaItem*) override
    {
        std::lock_guard lock(Mutex);
        Songs.append(station + " - " + song);
    }
    void HandleStreamEnd() override { ++Ends; }
    void RegisterListener(TPloxaMediaItem*) override { ++Listeners; }

    QStringList SongsSeen()
    {
        std::lock_guard lock(Mutex);
        return Songs;
    }
    QStringList ErrorsSeenAtStop()
    {
        std::lock_guard lock(Mutex);
        return ErrorsAtStop;
    }

    // Runs once, at the end of the next stop: a user's choice arriving while the old item stops.
    std::function<void()> OnNextStop;
    std::atomic<TPloxaMediaItem*> Played{nullptr};
    std::atomic<int> Stops{0};
    std::atomic<int> Refreshes{0};
    std::atomic<int> Ends{0};
    std::atomic<int> Listeners{0};

private:
    std::mutex Mutex;
    QStringList Songs;
    QStringList ErrorsAtStop;
};

class MediaPlayerThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Sound::Init();
        Dir = new QTemporaryDir;
        ASSERT_TRUE(WriteMp3(Dir->filePath("tone.mp3"), SinePcm(5.0, 440.0)));
        Mp3 = new QByteArray(StreamMp3(4.0));
        Hls = new THlsStandIn::TSegments;
        Hls->Ts = TsSegments(24);
        Hls->Packed = PackedAacSegments(24, {"Band One - First Song", "Band One - First Song",
                                             "Band Two - Second Song", "Band Two - Second Song"});
        ASSERT_EQ(Hls->Ts.size(), 24);
        ASSERT_EQ(Hls->Packed.size(), 24);
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        delete Mp3;
        delete Hls;
    }
    void SetUp() override
    {
        Player = std::make_unique<TMediaPlayerThread>(Host);
        Host.Player = Player.get();
        Player->Resume();
    }
    void TearDown() override
    {
        // As the main window does at shutdown: stop, then end the thread.
        Host.StopPlayback(false);
        Player->Terminate();
        Host.StopPlayback(false);
        // Callbacks of the freed channels reach the player and the items; let them finish.
        Sound::FlushCallbacks();
        if (!Sound::IsInitialised())
            Sound::Init();
    }
    // PlayItem of the main window.
    void Play(TPloxaMediaItem& item)
    {
        Player->SetItem(&item);
        item.UrlSwitchCount = 0;
        Player->OpenRequested = true;
    }
    static QString Text(TPloxaMediaItem& item, QString TPloxaMediaItem::*field)
    {
        std::lock_guard lock(item.PlayerTextLock);
        return item.*field;
    }
    static QString Title(TPloxaRadioStation& station)
    {
        std::lock_guard lock(station.PlayerTextLock);
        return station.StreamTitle;
    }
    static double PlayingSeconds()
    {
        return Sound::ChannelBytes2Seconds(CurrentChannel(), Sound::ChannelGetPosition(CurrentChannel()));
    }
    bool IsPlaying() const
    {
        return !Player->Opening && Sound::ChannelIsActive(CurrentChannel()) == Sound::EChannelState::Playing;
    }

    // Items outlive the player thread: the fixture ends the thread in TearDown first.
    template <typename T> T& Make()
    {
        Items.push_back(std::make_unique<T>());
        return static_cast<T&>(*Items.back());
    }

    static inline QTemporaryDir* Dir = nullptr;
    static inline QByteArray* Mp3 = nullptr;
    static inline THlsStandIn::TSegments* Hls = nullptr;
    std::vector<std::unique_ptr<TPloxaMediaItem>> Items;
    TFakeHost Host;
    std::unique_ptr<TMediaPlayerThread> Player;
};

TEST_F(MediaPlayerThreadTest, FileResumesAtItsSavedPositionAndEndsWithHandleStreamEnd)
{
    TPloxaMediaItem& item = Make<TPloxaMediaItem>();
    item.FileName = Dir->filePath("tone.mp3");
    QFile position(Dir->filePath("tone.pos"));
    ASSERT_TRUE(position.open(QIODevice::WriteOnly));
    position.write(QByteArray::number(3 * 176400));
    position.close();

    Play(item);
    ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 30000));
    EXPECT_GE(PlayingSeconds(), 2.9);
    EXPECT_NEAR(Sound::ChannelBytes2Seconds(CurrentChannel(), item.Duration), 5.0, 0.1);
    EXPECT_EQ(Player->Attempt(), 0);
    EXPECT_TRUE(Text(item, &TPloxaMediaItem::StatusText).isEmpty());
    EXPECT_TRUE(Text(item, &TPloxaMediaItem::ErrorText).isEmpty());
    EXPECT_EQ(Host.Played, &item);
    ASSERT_TRUE(WaitFor([&] { return Host.Ends > 0; }, 30000));
}

TEST_F(MediaPlayerThreadTest, AnItemChosenWhileTheOldOneStopsIsTheOneThatPlays)
{
    TPloxaMediaItem& first = Make<TPloxaMediaItem>();
    TPloxaMediaItem& second = Make<TPloxaMediaItem>();
    first.FileName = second.FileName = Dir->filePath("tone.mp3");
    Host.OnNextStop = [&] { Play(second); };
    Play(first);
    ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 30000));
    EXPECT_EQ(Host.Played, &second);
    EXPECT_EQ(Player->Item, &second);
}

TEST_F(MediaPlayerThreadTest, FilePlayedToTheEndStartsFromTheBeginning)
{
    TPloxaMediaItem& item = Make<TPloxaMediaItem>();
    item.FileName = Dir->filePath("tone.mp3");
    item.Duration = 5 * 176400;
    item.SavedPosition = 5 * 176400;
    Play(item);
    ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 30000));
    EXPECT_LT(PlayingSeconds(), 2.0);
}

TEST_F(MediaPlayerThreadTest, UnplayableFileShowsTheSoundError)
{
    QFile bad(Dir->filePath("bad.mp3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not music");
    bad.close();
    const struct
    {
        QString Path;
        QString Error;
    } cases[] = {{Dir->filePath("bad.mp3"), "Error #41: Unsupported file format"},
                 {Dir->filePath("missing.mp3"), "Error #2: Can't open the file"}};
    for (const auto& test : cases) {
        TPloxaMediaItem& item = Make<TPloxaMediaItem>();
        item.FileName = test.Path;
        Play(item);
        ASSERT_TRUE(WaitFor(
            [&] { return !Text(item, &TPloxaMediaItem::ErrorText).isEmpty() && !Player->Opening; }, 30000));
        EXPECT_EQ(Text(item, &TPloxaMediaItem::ErrorText), test.Error);
        EXPECT_TRUE(Text(item, &TPloxaMediaItem::StatusText).isEmpty());
        EXPECT_EQ(CurrentChannel(), 0u);
        Host.StopPlayback(false);
    }
}

TEST_F(MediaPlayerThreadTest, StationsResolveEachPlaylistKindAndShowTitles)
{
    TIcyStreamServer server(*Mp3);
    const struct
    {
        QString Path;
        QString Label;
    } cases[] = {{"/list.pls", ""}, {"/list.m3u", ""}, {"/list.asx", "First"}, {"/stream", ""}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        TPloxaRadioStation& station = Make<TPloxaRadioStation>();
        station.Name = "Loopback";
        station.MediaUrl = server.Url(test.Path);
        Play(station);
        ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 40000))
            << Text(station, &TPloxaMediaItem::ErrorText).toStdString();
        {
            std::lock_guard lock(station.PlayerTextLock);
            // The address that opened went to the end of the list.
            EXPECT_EQ(station.StreamUrls.last(), server.Url("/stream"));
            EXPECT_TRUE(station.StreamUrls.contains(station.MediaUrl, Qt::CaseInsensitive));
            EXPECT_EQ(station.StreamLabel, test.Label);
            EXPECT_EQ(station.StreamBitrate, QString("128"));
            EXPECT_TRUE(station.ErrorText.isEmpty());
        }
        ASSERT_TRUE(WaitFor([&] { return Title(station) == "Band Two - Second Song"; }, 30000));
        {
            std::lock_guard lock(station.PlayerTextLock);
            EXPECT_EQ(station.Artist, QString("Band Two"));
            EXPECT_EQ(station.Song, QString("Second Song"));
            EXPECT_EQ(station.StreamBitrate, QString("128")) << "a song change keeps the bitrate";
        }
        // The host hears of the song just after the station shows it.
        EXPECT_TRUE(
            WaitFor([&] { return Host.SongsSeen().contains("Loopback - Band Two - Second Song"); }, 30000));
        EXPECT_GT(Host.Listeners, 0);
        Host.StopPlayback(false);
    }
}

TEST_F(MediaPlayerThreadTest, DroppedConnectionIsReportedAndReconnects)
{
    TIcyStreamServer server(*Mp3);
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = server.Url("/drop");
    Play(station);
    // Resolution and the first connection make two requests; a reconnection a third.
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/drop") >= 3 && IsPlaying(); }, 60000));
    EXPECT_TRUE(Host.ErrorsSeenAtStop().contains("Connection lost"));
    EXPECT_GE(Player->Attempt(), 1);
}

TEST_F(MediaPlayerThreadTest, FirstAddressFailingRotatesTheList)
{
    TIcyStreamServer server(*Mp3);
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = TIcyStreamServer::DeadUrl();
    station.AltStreamUrls = {server.Url("/stream"), server.Url("/stall")};
    Play(station);
    ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 40000));
    std::lock_guard lock(station.PlayerTextLock);
    EXPECT_EQ(station.UrlIndex, 1);
    EXPECT_EQ(station.StreamUrls,
              QStringList({server.Url("/stall"), TIcyStreamServer::DeadUrl(), server.Url("/stream")}));
    EXPECT_TRUE(station.ErrorText.isEmpty());
}

TEST_F(MediaPlayerThreadTest, TenStallsSwitchToTheOtherAddressOnce)
{
    TIcyStreamServer::TOptions options;
    options.StallPauseMs = 300;
    options.StallPieceBytes = 1000;
    TIcyStreamServer server(*Mp3, options);
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = server.Url("/stall");
    station.AltStreamUrls = {server.Url("/dir/stall")};
    Play(station);
    // Resolution reads the headers of both; the second connection goes to the other address.
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/dir/stall") >= 2; }, 90000));
    std::lock_guard lock(station.PlayerTextLock);
    EXPECT_EQ(station.UrlSwitchCount, 1);
    EXPECT_EQ(server.Hits("/stall"), 2);
}

TEST_F(MediaPlayerThreadTest, BufferThatNeverFillsReopensTheStationAfterTenSeconds)
{
    TIcyStreamServer::TOptions options;
    options.BurstBytes = 8000;
    options.StallPieceBytes = 500;
    options.StallPauseMs = 500;
    TIcyStreamServer server(*Mp3, options);
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = server.Url("/stall");
    Play(station);
    ASSERT_TRUE(
        WaitFor([&] { return Text(station, &TPloxaMediaItem::StatusText).startsWith("Buffering "); }, 30000));
    // Resolution and the first connection, then the reopen from scratch.
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/stall") >= 3; }, 60000));
    EXPECT_EQ(Player->Attempt(), 0);
    EXPECT_NE(Sound::ChannelIsActive(CurrentChannel()), Sound::EChannelState::Playing);
}

TEST_F(MediaPlayerThreadTest, StationWithoutAddressRetriesEverySecond)
{
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = "URL Required";
    Play(station);
    ASSERT_TRUE(WaitFor([&] { return Player->Attempt() >= 2; }, 30000));
    std::lock_guard lock(station.PlayerTextLock);
    EXPECT_EQ(station.StreamUrls, QStringList{QString()});
    EXPECT_TRUE(station.MediaUrl.isEmpty());
    EXPECT_EQ(station.ErrorText, QString("Error #2: Can't open the file"));
}

// Deleting a station as the main window does: release it, stop playback, free it. Whatever the
// open was doing, the thread must not touch the station afterwards (under AddressSanitizer a
// touch of the freed station fails the run; without it the texts written after the release
// show it) and must give up the open instead of finishing it for a station that is gone.
TEST_F(MediaPlayerThreadTest, StationDeletedWhileItOpensIsNeverTouchedAgain)
{
    TIcyStreamServer::TOptions options;
    options.BurstBytes = 8000;
    options.StallPieceBytes = 500;
    options.StallPauseMs = 500;
    TIcyStreamServer radio(*Mp3, options);
    TTestHttpServer web;
    // The connection attempt to a silent server ends soon, so a thread that finishes it for the
    // released station gets to write its error within the test.
    Sound::SetNetTimeout(1000);
    const struct
    {
        const char* Phase;
        QString Url;
        std::function<bool(TPloxaRadioStation&)> Reached;
    } cases[] = {
        {"resolving a playlist that never answers", web.Url("/hang"),
         [&](TPloxaRadioStation&) { return !web.RequestsTo("/hang").isEmpty(); }},
        {"connecting to a server that sends nothing", radio.Url("/silent"),
         [&](TPloxaRadioStation&) { return radio.Hits("/silent") >= 2; }},
        {"buffering a stream that never fills", radio.Url("/stall"),
         [&](TPloxaRadioStation& station) {
             return Text(station, &TPloxaMediaItem::StatusText).startsWith("Buffering ");
         }},
    };
    const QString released = QStringLiteral("released");
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Phase);
        auto station = std::make_unique<TPloxaRadioStation>();
        station->MediaUrl = item.Url;
        Play(*station);
        ASSERT_TRUE(WaitFor([&] { return item.Reached(*station); }, 30000));

        Player->ReleaseItem(station.get());
        Host.StopPlayback(false);
        Host.Played = nullptr;
        {
            std::lock_guard lock(station->PlayerTextLock);
            station->StatusText = released;
            station->ErrorText = released;
            station->StreamUrls = {released};
        }
        EXPECT_EQ(Player->Item.load(), nullptr);
        // The open ends without finishing: well before the look-up's own 15 s time-out.
        EXPECT_TRUE(WaitFor([&] { return !Player->Opening; }, 5000));
        WaitFor([] { return false; }, 1500);
        EXPECT_EQ(Text(*station, &TPloxaMediaItem::StatusText), released);
        EXPECT_EQ(Text(*station, &TPloxaMediaItem::ErrorText), released);
        {
            std::lock_guard lock(station->PlayerTextLock);
            EXPECT_EQ(station->StreamUrls, QStringList{released});
        }
        station.reset();
        WaitFor([] { return false; }, 300);
    }
    Sound::SetNetTimeout(15000);
}

// The window deletes a station while the player thread waits for it to run a synchronised
// call: the UI thread is busy and does not process events. The release must not wait for the
// UI thread, and the abandoned call must never run later with the freed station.
TEST_F(MediaPlayerThreadTest, ReleaseWhileTheThreadWaitsForTheUiThreadDoesNotDeadlock)
{
    TIcyStreamServer radio(*Mp3);
    auto station = std::make_unique<TPloxaRadioStation>();
    station->MediaUrl = radio.Url("/stream");
    const int stopsBefore = Host.Stops;
    Play(*station);
    // No events are processed meanwhile: the thread picks the station up and waits for its
    // first synchronised call (StopPlayback) to run.
    QThread::msleep(400);
    ASSERT_TRUE(Player->Item.load() == station.get());
    Player->ReleaseItem(station.get());
    station.reset();
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(Host.Stops, stopsBefore);
    EXPECT_EQ(Host.Played.load(), nullptr);
    EXPECT_EQ(Player->Item.load(), nullptr);
    EXPECT_FALSE(Player->Opening);
}

TEST_F(MediaPlayerThreadTest, HlsStationsPlayWithTheirTitlesAndBitrate)
{
    THlsStandIn standIn(*Hls);
    const struct
    {
        QString Path;
        QString Title;
        QString Bitrate;
    } cases[] = {
        {"/hls/packed/index.m3u8", "Band Two - Second Song", ""},
        {"/hls/master.m3u8", "", "141"},
        // An HLS playlist served as an M3U list stays one address.
        {"/hls/live/index.m3u8?type=audio/x-mpegurl", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        TPloxaRadioStation& station = Make<TPloxaRadioStation>();
        station.Name = "Loopback";
        station.MediaUrl = standIn.Url(test.Path);
        Play(station);
        ASSERT_TRUE(WaitFor([&] { return IsPlaying() && PlayingSeconds() > 1.0; }, 40000))
            << Text(station, &TPloxaMediaItem::ErrorText).toStdString();
        {
            std::lock_guard lock(station.PlayerTextLock);
            EXPECT_EQ(station.StreamUrls, QStringList{station.MediaUrl});
            // A master playlist's variant is the demuxer's choice by measured bandwidth.
            if (test.Bitrate == "141")
                EXPECT_TRUE(station.StreamBitrate == "141" || station.StreamBitrate == "64")
                    << station.StreamBitrate.toStdString();
            else
                EXPECT_EQ(station.StreamBitrate, test.Bitrate);
            EXPECT_TRUE(station.ErrorText.isEmpty());
        }
        if (!test.Title.isEmpty()) {
            ASSERT_TRUE(WaitFor([&] { return Title(station) == test.Title; }, 30000));
            EXPECT_TRUE(
                WaitFor([&] { return Host.SongsSeen().contains("Loopback - " + test.Title); }, 30000));
        }
        Host.StopPlayback(false);
    }
}

TEST_F(MediaPlayerThreadTest, HlsStreamThatEndsOrLosesASegmentReconnects)
{
    THlsStandIn standIn(*Hls);
    TPloxaRadioStation& station = Make<TPloxaRadioStation>();
    station.MediaUrl = standIn.Url("/hls/gap/index.m3u8");
    Play(station);
    // The missing segment ends the stream like a lost connection: the player reconnects.
    ASSERT_TRUE(WaitFor([&] { return Host.ErrorsSeenAtStop().contains("Connection lost"); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return IsPlaying(); }, 30000));
    EXPECT_GE(Player->Attempt(), 1);
}

TEST_F(MediaPlayerThreadTest, HlsAddressAnsweringHtmlOrNotFoundShowsTheErrorAndRetriesEverySecond)
{
    THlsStandIn standIn(*Hls);
    const struct
    {
        QString Path;
        QString Error;
    } cases[] = {{"/hls/page.m3u8", "Error #41: Unsupported file format"},
                 {"/hls/missing.m3u8", "Error #2: Can't open the file"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        TPloxaRadioStation& station = Make<TPloxaRadioStation>();
        station.MediaUrl = standIn.Url(test.Path);
        Play(station);
        ASSERT_TRUE(WaitFor(
            [&] {
                return Player->Attempt() >= 2 && Text(station, &TPloxaMediaItem::ErrorText) == test.Error;
            },
            30000))
            << Text(station, &TPloxaMediaItem::ErrorText).toStdString();
        // One request for the resolution, then one a second: no busy loop.
        EXPECT_LE(standIn.Hits(test.Path.toUtf8()), Player->Attempt() + 3);
        Host.StopPlayback(false);
    }
}
} // namespace
