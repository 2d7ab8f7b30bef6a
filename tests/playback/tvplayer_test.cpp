// TV playback against loopback video: opening on the TV thread, address rotation, the
// buffering display, the opening volume, pausing, and nothing left running after stopping,
// switching stations or an address that never answers.
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/tvplayer.h"
#include "support/audiofixtures.h"
#include "support/waitfor.h"
#include "videofixtures.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {
// The file server is built once for the suite and serves a 3-second 320x240 TS and an MP3. Each
// test gets a new TTvPlayer, whose hooks record into the fields below.
class TvPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(Video::Init());
        QMap<QString, TServedFile> files;
        files.insert(QStringLiteral("/tv.ts"), {VideoTs(3, 320, 240), "video/mp2t"});
        files.insert(QStringLiteral("/sound.mp3"), {StreamMp3(3), "audio/mpeg"});
        // release() hands ownership to the static pointer, and TearDownTestSuite deletes it.
        Server = ServeFiles(files).release();
    }
    static void TearDownTestSuite() { delete Server; }

    void SetUp() override
    {
        qputenv("PLOXA_VIDEO_SINK", "fakesink");
        // With a 3-second open limit, the dead first address fails soon enough for the second to
        // be tried within WaitForStart's 15 seconds.
        Video::SetOpenTimeout(3000);
        // Records how many stops there were and whether the window was kept, then really stops the
        // player.
        Tv.Hooks.StopPlayback = [this](bool keep) {
            ++Stops;
            KeptWindow = keep;
            Tv.Stop();
        };
        Tv.Hooks.SetPlayedItem = [this](TPloxaMediaItem* item) { Played = item; };
        // Stores the value the player asks for and applies it to the current channel.
        Tv.Hooks.SetVolume = [this](int volume) {
            Volume = volume;
            Video::SetVolume(Tv.Channel(), volume);
        };
        Tv.Hooks.ShowTvOut = [this] { ++Shown; };
        // Copies StatusText under PlayerTextLock, the same lock the failing-address test holds
        // while reading the station.
        Tv.Hooks.RefreshPlayerState = [this] {
            std::lock_guard lock(Station.PlayerTextLock);
            Statuses.append(Station.StatusText);
        };
    }
    void TearDown() override
    {
        // After Shutdown, no stream may remain and the current channel must be 0, whatever the
        // test did.
        Tv.Shutdown();
        EXPECT_EQ(Video::StreamCount(), 0) << "a video stream was left behind";
        EXPECT_EQ(CurrentChannel(), 0u);
    }

    bool WaitForStart(int timeoutMs = 15000)
    {
        // Started alone is not enough: more than 10 pictures must also have reached the channel.
        return WaitFor([this] { return Tv.TvStarted() && Video::FrameCount(Tv.Channel()) > 10; }, timeoutMs);
    }

    static QString Url(const QString& path) { return Server->Url(path); }
    static QString Dead()
    {
        // A port nothing listens on, so the connection fails at once.
        return QStringLiteral("http://127.0.0.1:%1/tv.ts").arg(TTestHttpServer::UnusedPort());
    }

    static TTestHttpServer* Server;
    TTvPlayer Tv;
    TPloxaTVStation Station;
    TPloxaMediaItem* Played = nullptr;
    int Volume = -1;
    int Stops = 0;
    int Shown = 0;
    bool KeptWindow = false;
    QStringList Statuses;
};
TTestHttpServer* TvPlayerTest::Server = nullptr;

// Opening fails on MediaUrl, which shows "Error opening stream", then plays AltStreamUrls, so
// UrlIndex is 1. PlayTV first calls ShowTvOut once and StopPlayback with the window kept. The
// player sets the volume to 50 when it opens.
TEST_F(TvPlayerTest, AStationOpensOnItsSecondAddressAndRotates)
{
    Station.Name = QStringLiteral("Test TV");
    Station.MediaUrl = Dead();
    Station.AltStreamUrls = {Url(QStringLiteral("/tv.ts"))};
    Tv.PlayTV(&Station);
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(KeptWindow);
    ASSERT_TRUE(WaitForStart()) << Statuses.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Played, &Station);
    EXPECT_TRUE(Tv.TvPlaying());
    EXPECT_EQ(Volume, 50);
    EXPECT_TRUE(Statuses.contains(QStringLiteral("Connecting to stream...")));
    EXPECT_TRUE(Statuses.contains(QStringLiteral("Error opening stream")));
    EXPECT_TRUE(Station.StatusText.isEmpty());
    EXPECT_TRUE(Station.ErrorText.isEmpty());
    EXPECT_EQ(Station.UrlIndex, 1);
    // The address that worked went last: the next opening starts with the first again.
    EXPECT_EQ(Station.StreamUrls.size(), 2);
    EXPECT_EQ(Station.StreamUrls.last(), Url(QStringLiteral("/tv.ts")));
}

// Playlists are served from a second server. Each one's video address is added next to the
// playlist's own address, and playing starts at index 0.
TEST_F(TvPlayerTest, APlaylistAddressIsResolvedToTheVideoItNames)
{
    QMap<QString, TServedFile> lists;
    const QByteArray video = Url(QStringLiteral("/tv.ts")).toUtf8();
    lists.insert(QStringLiteral("/tv.m3u"), {"#EXTM3U\n" + video + "\n", "audio/x-mpegurl"});
    lists.insert(QStringLiteral("/tv.pls"),
                 {"[playlist]\nFile1=" + video + "\nNumberOfEntries=1\n", "audio/x-scpls"});
    const auto server = ServeFiles(lists);
    for (const char* path : {"/tv.m3u", "/tv.pls"}) {
        SCOPED_TRACE(path);
        TPloxaTVStation station;
        station.MediaUrl = server->Url(QLatin1String(path));
        Tv.PlayTV(&station);
        ASSERT_TRUE(WaitForStart());
        // The resolved address comes before the playlist's own.
        EXPECT_EQ(station.StreamUrls.size(), 2);
        EXPECT_TRUE(station.StreamUrls.contains(Url(QStringLiteral("/tv.ts"))));
        EXPECT_EQ(station.UrlIndex, 0);
        Tv.Stop();
    }
}

// TvPlaying changes at once, but the pause reaches the channel later, so it is waited for.
// Resuming is expected to show Playing right away.
TEST_F(TvPlayerTest, PauseHoldsThePictureAndResumeGoesOn)
{
    Station.MediaUrl = Url(QStringLiteral("/tv.ts"));
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitForStart());
    Tv.PlayPause();
    EXPECT_FALSE(Tv.TvPlaying());
    EXPECT_TRUE(WaitFor([&] { return Video::State(Tv.Channel()) == Video::EState::Paused; }));
    Tv.PlayPause();
    EXPECT_TRUE(Tv.TvPlaying());
    EXPECT_EQ(Video::State(Tv.Channel()), Video::EState::Playing);
}

TEST_F(TvPlayerTest, StoppingAndSwitchingStationsReleaseEveryStream)
{
    TPloxaTVStation other;
    other.MediaUrl = Url(QStringLiteral("/tv.ts"));
    Station.MediaUrl = Url(QStringLiteral("/tv.ts"));
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitForStart());
    const HVIDEO first = Tv.Channel();
    Tv.PlayTV(&other);
    // Switching frees the first stream before PlayTV returns, so its old handle reports no frames.
    EXPECT_EQ(Video::FrameCount(first), 0u) << "the first stream is gone";
    ASSERT_TRUE(WaitForStart());
    EXPECT_EQ(Video::StreamCount(), 1);
    EXPECT_EQ(Tv.Station(), &other);
    Tv.Stop();
    EXPECT_EQ(Video::StreamCount(), 0);
    EXPECT_FALSE(Tv.TvStarted());
    EXPECT_EQ(Tv.Station(), nullptr);
}

// The first station's opening is still waiting when the second is chosen 100 ms later. Only the
// second station's single stream may remain.
TEST_F(TvPlayerTest, ASecondChoiceWhileTheFirstStillOpensLeavesOnlyTheSecond)
{
    TPloxaTVStation hanging;
    hanging.MediaUrl = Url(QStringLiteral("/hang"));
    Station.MediaUrl = Url(QStringLiteral("/tv.ts"));
    Tv.PlayTV(&hanging);
    QThread::msleep(100);
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitForStart());
    EXPECT_EQ(Tv.Station(), &Station);
    EXPECT_EQ(Video::StreamCount(), 1);
}

TEST_F(TvPlayerTest, EveryAddressFailingLeavesTheErrorText)
{
    Station.MediaUrl = Dead();
    Station.AltStreamUrls = {Url(QStringLiteral("/missing.ts"))};
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard lock(Station.PlayerTextLock);
            // Waits until both addresses are listed, at least three statuses were reported, the
            // error text is shown and no stream is open.
            return Station.StreamUrls.size() == 2 && Statuses.size() >= 3 &&
                   Station.StatusText == QLatin1String("Error opening stream") && Video::StreamCount() == 0;
        },
        15000));
    // The extra 200 ms checks that no late opening starts a channel after the failure.
    QThread::msleep(200);
    EXPECT_EQ(Tv.Channel(), 0u);
    EXPECT_FALSE(Tv.TvStarted());
    EXPECT_TRUE(Tv.Failed());
}

// A stream with sound and no picture still counts as started, with the no-picture text as its
// error.
TEST_F(TvPlayerTest, ASoundOnlyStreamPlaysWithANoPictureText)
{
    Station.MediaUrl = Url(QStringLiteral("/sound.mp3"));
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitFor([&] { return Tv.TvStarted(); }, 15000));
    EXPECT_EQ(Station.ErrorText, QStringLiteral("The stream has no picture"));
}

TEST_F(TvPlayerTest, ASoundOnlyStreamCanBeHandedToTheRadioPlayer)
{
    TPloxaMediaItem* handed = nullptr;
    // Returning true takes the station away from the TV player. The hook stops playback without
    // keeping the window, so no video stream may remain.
    Tv.Hooks.NoPicture = [&](TPloxaMediaItem* item) {
        handed = item;
        Tv.Hooks.StopPlayback(false);
        return true;
    };
    Station.MediaUrl = Url(QStringLiteral("/sound.mp3"));
    Tv.PlayTV(&Station);
    ASSERT_TRUE(WaitFor([&] { return handed != nullptr; }, 15000));
    EXPECT_EQ(handed, &Station);
    EXPECT_EQ(Video::StreamCount(), 0);
}
} // namespace
