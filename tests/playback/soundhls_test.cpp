// The sound layer on adaptive streams from the loopback HLS stand-in: live, packed-audio,
// VOD and master playlists play through the same contract as shoutcast streams (positions,
// titles, spectrum, recording, the end and the download callback), and broken ones fail
// with an error code.
#include "hlsfixtures.h"
#include "playback/sound/sound.h"
#include "playback/sound/sounderror.h"
#include "support/audiofixtures.h"
#include "support/hlsstandin.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {
// 176400 bytes make one second of channel position, so the thresholds below, such as 264600 for
// 1.5 s, are given in seconds.
constexpr std::int64_t BytesPerSecond = 176400;

class SoundHlsTest : public ::testing::Test
{
protected:
    // The segments are built once for the suite. Twenty-four MPEG-TS segments serve the live, VOD
    // and gap playlists, and twenty-four packed-AAC segments carry the listed titles.
    static void SetUpTestSuite()
    {
        Sound::Init();
        Segments = new THlsStandIn::TSegments;
        Segments->Ts = TsSegments(24);
        Segments->Packed = PackedAacSegments(24, {"Band One - First Song", "Band One - First Song",
                                                  "Band Two - Second Song", "Band Two - Second Song"});
        ASSERT_EQ(Segments->Ts.size(), 24);
        ASSERT_EQ(Segments->Packed.size(), 24);
    }
    static void TearDownTestSuite()
    {
        delete Segments;
        Segments = nullptr;
    }
    void SetUp() override { StandIn = std::make_unique<THlsStandIn>(*Segments); }
    void TearDown() override
    {
        for (HSOUND handle : Opened)
            Sound::StreamFree(handle);
        Sound::FlushCallbacks();
        // Restores the network timeout that BrokenPlaylistsFailWithAnErrorCode lowers.
        Sound::SetNetTimeout(15000);
    }

    // Shared by the test and the download procedure. A null data pointer marks the end of the
    // download and is counted in Ends. Only the first non-empty chunk is kept, under Mutex.
    struct TDownloadLog
    {
        std::mutex Mutex;
        QByteArray First;
        std::atomic<int> Ends{0};
    };

    HSOUND Open(const QString& url, std::shared_ptr<TDownloadLog> log = {})
    {
        Sound::TDownloadProc proc;
        if (log)
            proc = [log](const char* data, std::size_t length) {
                if (!data) {
                    ++log->Ends;
                    return;
                }
                std::lock_guard lock(log->Mutex);
                if (log->First.isEmpty())
                    log->First = QByteArray(data, qsizetype(length));
            };
        // Opens with the StreamStatus flag. The procedure is empty when no log is given.
        const HSOUND handle = Sound::StreamCreateUrl(url, Sound::StreamStatus, proc);
        if (handle != 0)
            Opened.push_back(handle);
        return handle;
    }

    static inline THlsStandIn::TSegments* Segments = nullptr;
    std::unique_ptr<THlsStandIn> StandIn;
    std::vector<HSOUND> Opened;
    std::mutex TitlesMutex;
    QByteArrayList Titles;
    std::atomic<int> Ends{0};
};

TEST_F(SoundHlsTest, EveryKindOfPlaylistPlaysWithPositionsSpectrumAndHeaders)
{
    const struct
    {
        QString Path;
        QByteArray Variant;
    } cases[] = {
        {"/hls/live/index.m3u8", ""},
        {"/hls/live/index.m3u8?type=application/x-mpegurl", ""},
        {"/hls/live/index.m3u8?type=audio/mpegurl", ""},
        {"/hls/live/index.m3u8?type=text/plain", ""},
        {"/hls/packed/index.m3u8", ""},
        {"/hls/vod/index.m3u8", ""},
        {"/hls/master.m3u8", "BANDWIDTH="},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        auto log = std::make_shared<TDownloadLog>();
        const HSOUND channel = Open(StandIn->Url(test.Path), log);
        ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
        {
            std::lock_guard lock(log->Mutex);
            // The first bytes handed to the download procedure must be the HTTP response headers,
            // beginning with the status line.
            EXPECT_TRUE(log->First.startsWith("HTTP/1.1 200")) << log->First.left(200).constData();
        }
        EXPECT_TRUE(
            Sound::ChannelGetTags(channel, Sound::ETagKind::HttpHeaders).value(0).startsWith("HTTP/"));
        EXPECT_TRUE(Sound::ChannelGetTags(channel, Sound::ETagKind::IcyHeaders).isEmpty());
        // An endless stream reports a length of 0.
        EXPECT_EQ(Sound::ChannelGetLength(channel), 0);
        // GStreamer keeps the buffer: there is no fill level to wait for.
        EXPECT_EQ(Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End), -1);
        // The first segment may still be on its way on a loaded machine.
        EXPECT_TRUE(WaitFor(
            [&] { return Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Downloaded) > 0; },
            20000));

        ASSERT_TRUE(Sound::ChannelPlay(channel));
        ASSERT_TRUE(
            WaitFor([&] { return Sound::ChannelGetPosition(channel) > BytesPerSecond * 3 / 2; }, 20000));
        EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Playing);
        Sound::TFftData spectrum{};
        EXPECT_TRUE(Sound::ChannelGetFft(channel, spectrum));
        // The spectrum must show real sound, not silence.
        EXPECT_GT(*std::max_element(spectrum.begin(), spectrum.end()), 0.01f);
        const QByteArrayList variant = Sound::ChannelGetTags(channel, Sound::ETagKind::Variant);
        // The demuxer picks the variant by the bandwidth it measures; either is one of the two.
        if (test.Variant.isEmpty())
            EXPECT_TRUE(variant.isEmpty());
        else
            EXPECT_TRUE(variant.value(0) == "BANDWIDTH=140800,CODECS=\"mp4a.40.2\"" ||
                        variant.value(0) == "BANDWIDTH=64000,CODECS=\"mp4a.40.2\"")
                << variant.value(0).constData();
        // While the stream still plays, the download procedure must not have been told of an end.
        EXPECT_EQ(log->Ends, 0);
        ASSERT_TRUE(Sound::StreamFree(channel));
        // This channel was freed explicitly, so it is dropped from Opened and TearDown does not
        // free it again.
        Opened.clear();
    }
}
TEST_F(SoundHlsTest, TimedId3TitlesChangeAsTheyPlay)
{
    const HSOUND channel = Open(StandIn->Url("/hls/packed/index.m3u8"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    // The Meta procedure reads the channel's current Meta tags each time it fires. The appends are
    // guarded because the procedure runs on another thread.
    Sound::ChannelSetSync(channel, Sound::ESyncKind::Meta, [&](HSOUND, HSOUND from, std::uint32_t) {
        const QByteArrayList meta = Sound::ChannelGetTags(from, Sound::ETagKind::Meta);
        std::lock_guard lock(TitlesMutex);
        Titles += meta;
    });
    // The first segment's title is there once the stream opened.
    EXPECT_TRUE(
        Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).value(0).startsWith("StreamTitle='Band "));
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard lock(TitlesMutex);
            return Titles.contains("StreamTitle='Band One - First Song';") &&
                   Titles.contains("StreamTitle='Band Two - Second Song';");
        },
        20000));
    std::lock_guard lock(TitlesMutex);
    // A title is announced when it changes, not with every segment.
    for (qsizetype i = 1; i < Titles.size(); ++i)
        EXPECT_NE(Titles[i], Titles[i - 1]);
}

TEST_F(SoundHlsTest, EndOfAPlaylistOrAMissingSegmentEndsTheChannelAndTellsTheDownloadCallbackOnce)
{
    // The VOD playlist ends after its last segment. The gap playlist has a segment that cannot be
    // fetched. Both must end the channel.
    for (const QString path : {"/hls/vod/index.m3u8", "/hls/gap/index.m3u8"}) {
        SCOPED_TRACE(path.toStdString());
        // Reset for each path, so the count checked below belongs to this path alone.
        Ends = 0;
        auto log = std::make_shared<TDownloadLog>();
        const HSOUND channel = Open(StandIn->Url(path), log);
        ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
        Sound::ChannelSetSync(channel, Sound::ESyncKind::End, [&](HSOUND, HSOUND, std::uint32_t) { ++Ends; });
        ASSERT_TRUE(Sound::ChannelPlay(channel));
        ASSERT_TRUE(WaitFor([&] { return Ends > 0 && log->Ends > 0; }, 30000));
        EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
        // Gives any second end notification time to arrive before checking that each one came
        // exactly once.
        QThread::msleep(300);
        EXPECT_EQ(Ends, 1);
        EXPECT_EQ(log->Ends, 1);
    }
}

TEST_F(SoundHlsTest, BrokenPlaylistsFailWithAnErrorCode)
{
    // A shorter timeout limits how long each failing open can take. TearDown restores the usual
    // 15000.
    Sound::SetNetTimeout(5000);
    const struct
    {
        QString Path;
        int Error;
    } cases[] = {
        {"/hls/page.m3u8", SoundError::FileFormat},
        {"/hls/missing.m3u8", SoundError::FileOpen},
        // A playlist whose segments all answer 404.
        {"/hls/nothing/index.m3u8", SoundError::FileOpen},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        EXPECT_EQ(Open(StandIn->Url(test.Path)), 0u);
        EXPECT_EQ(Sound::ErrorGetCode(), test.Error);
    }
}

TEST_F(SoundHlsTest, RecordingTakesTheSoundOfALiveStream)
{
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("recording.mp3");
    const HSOUND channel = Open(StandIn->Url("/hls/live/index.m3u8"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // Recording starts after playback. The channel's sound is piped into lame at 64 kbit/s.
    const HSOUND encoder = Sound::EncodeStart(channel, QStringLiteral("lame --quiet -b 64 - \"%1\"").arg(mp3),
                                              Sound::EncodeAutoFree);
    ASSERT_NE(encoder, 0u) << Sound::ErrorGetCode();
    // Three seconds of position means 529200 bytes have played.
    ASSERT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > BytesPerSecond * 3; }, 20000));
    ASSERT_TRUE(Sound::EncodeStop(channel));
    // Checks for more than two seconds, leaving room for audio before the encoder started and for
    // encoder delay.
    EXPECT_GT(FileSeconds(mp3), 2.0);
}

TEST_F(SoundHlsTest, FreeingALiveStreamStopsFetchingIt)
{
    const HSOUND channel = Open(StandIn->Url("/hls/live/index.m3u8"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // At least three playlist requests show that the live refresh loop is running.
    ASSERT_TRUE(WaitFor([&] { return StandIn->Hits("/hls/live/index.m3u8") >= 3; }, 20000));
    ASSERT_TRUE(Sound::StreamFree(channel));
    Opened.clear();
    // Counts every request under /hls/ at the moment of the free. That includes playlists and
    // segments.
    const int requests = StandIn->Hits("/hls/");
    // The playlist is refreshed every second while it plays; nothing may come after the free.
    QThread::msleep(2500);
    EXPECT_EQ(StandIn->Hits("/hls/"), requests);
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
}
// Shoutcast AAC and HE-AAC stay on our own reader: neither type is mistaken for a playlist.
TEST_F(SoundHlsTest, ShoutcastAacStreamsStillPlay)
{
    const QByteArray adts = AdtsTone(6);
    ASSERT_FALSE(adts.isEmpty());
    // Serves an ADTS tone with an icy-br header. The Content-Type is taken from the type query
    // parameter.
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [&adts](httplib::Server& http) {
        http.Get("/aac", [&adts](const httplib::Request& request, httplib::Response& response) {
            response.set_header("icy-br", "64");
            response.set_content(adts.toStdString(), request.get_param_value("type"));
        });
    });
    for (const char* type : {"audio/aac", "audio/aacp"}) {
        SCOPED_TRACE(type);
        const HSOUND channel = Open(server.Url(QStringLiteral("/aac?type=") + type));
        ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
        // Unlike the HLS channels, a stream on this reader reports a file end position other than
        // -1.
        EXPECT_NE(Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End), -1);
        ASSERT_TRUE(Sound::ChannelPlay(channel));
        ASSERT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > BytesPerSecond; }, 20000));
        // The server's icy-br header must show up among the HTTP headers.
        EXPECT_TRUE(Sound::ChannelGetTags(channel, Sound::ETagKind::HttpHeaders).contains("icy-br: 64"));
        ASSERT_TRUE(Sound::StreamFree(channel));
        Opened.clear();
    }
}
} // namespace
