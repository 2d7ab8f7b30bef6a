// The video side of the sound layer against loopback video: a progressive MPEG-TS file and the
// same picture as HLS segments reach the sink; dead, stalling and sound-only addresses.
#include "playback/sound/sounderror.h"
#include "playback/sound/video.h"
#include "support/audiofixtures.h"
#include "support/waitfor.h"
#include "videofixtures.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// Video is generated once per suite: a 4-second 320x240 TS, and a 3-second 256x144 HLS whose
// playlist and every segment are served under /hls/. One server also holds an MP3, and each test
// starts with the fakesink output and a 20-second open limit.
class VideoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(Video::Init());
        Ts = new QByteArray(VideoTs(4, 320, 240));
        Hls = new THlsVideo(VideoHls(3, 256, 144));
        QMap<QString, TServedFile> files;
        files.insert(QStringLiteral("/tv.ts"), {*Ts, "video/mp2t"});
        files.insert(QStringLiteral("/hls/index.m3u8"), {Hls->Playlist, "application/vnd.apple.mpegurl"});
        for (auto it = Hls->Segments.cbegin(); it != Hls->Segments.cend(); ++it)
            files.insert(QStringLiteral("/hls/") + it.key(), {it.value(), "video/mp2t"});
        files.insert(QStringLiteral("/sound.mp3"), {StreamMp3(3), "audio/mpeg"});
        Server = ServeFiles(files).release();
    }
    static void TearDownTestSuite()
    {
        delete Server;
        delete Ts;
        delete Hls;
    }
    void SetUp() override
    {
        // The generators return empty data when their pipeline fails. Stopping here keeps such a
        // failure from looking like a player fault.
        ASSERT_FALSE(Ts->isEmpty());
        ASSERT_FALSE(Hls->Playlist.isEmpty());
        qputenv("PLOXA_VIDEO_SINK", "fakesink");
        // Set again in every test because the dead-address test lowers it to 1500 ms.
        Video::SetOpenTimeout(20000);
    }
    // Every test must free each handle it opened.
    void TearDown() override { EXPECT_EQ(Video::StreamCount(), 0) << "a video stream was left behind"; }

    static QString Url(const QString& path) { return Server->Url(path); }

    static QByteArray* Ts;
    static THlsVideo* Hls;
    static TTestHttpServer* Server;
};
QByteArray* VideoTest::Ts = nullptr;
THlsVideo* VideoTest::Hls = nullptr;
TTestHttpServer* VideoTest::Server = nullptr;

// A served path and the picture size it must report.
struct TSource
{
    const char* Path;
    int Width;
    int Height;
};

TEST_F(VideoTest, PicturesOfProgressiveAndHlsStreamsReachTheSink)
{
    for (const TSource& source : {TSource{"/tv.ts", 320, 240}, TSource{"/hls/index.m3u8", 256, 144}}) {
        SCOPED_TRACE(source.Path);
        const HVIDEO handle = Video::StreamCreateUrl(Url(QLatin1String(source.Path)), {});
        ASSERT_GT(handle, 1u) << Video::ErrorGetCode();
        EXPECT_TRUE(Video::HasVideo(handle));
        ASSERT_TRUE(Video::Play(handle));
        EXPECT_TRUE(WaitFor([&] { return Video::FrameCount(handle) >= 20; }, 15000))
            << Video::FrameCount(handle) << " pictures";
        int width = 0;
        int height = 0;
        EXPECT_TRUE(Video::VideoSize(handle, width, height));
        EXPECT_EQ(width, source.Width);
        EXPECT_EQ(height, source.Height);
        // Once playing, the buffer is expected to be full.
        EXPECT_EQ(Video::GetCurrentBuffering(handle), 100);
        EXPECT_EQ(Video::State(handle), Video::EState::Playing);
        EXPECT_TRUE(Video::StreamFree(handle));
        // A handle freed once is invalid. The second free fails and sets the Handle error code.
        EXPECT_FALSE(Video::StreamFree(handle));
        EXPECT_EQ(Video::ErrorGetCode(), SoundError::Handle);
    }
}

TEST_F(VideoTest, TheEndOfAStreamIsReported)
{
    std::atomic<int> ended{0};
    const HVIDEO handle =
        Video::StreamCreateUrl(Url(QStringLiteral("/hls/index.m3u8")), [&](HVIDEO, Video::EEvent kind, int) {
            if (kind == Video::EEvent::Ended)
                ++ended;
        });
    ASSERT_GT(handle, 1u);
    Video::Play(handle);
    EXPECT_TRUE(WaitFor([&] { return ended > 0; }, 15000));
    EXPECT_EQ(Video::State(handle), Video::EState::Stopped);
    Video::StreamFree(handle);
}

// Covers a closed port, a missing file, /hang and /bytes/70000. Each must give handle 0 and a
// non-Ok error within the 1500 ms open limit.
TEST_F(VideoTest, AddressesThatGiveNoPictureFailWithAnErrorCode)
{
    Video::SetOpenTimeout(1500);
    const QString dead = QStringLiteral("http://127.0.0.1:%1/tv.ts").arg(TTestHttpServer::UnusedPort());
    for (const QString& address : {dead, Url(QStringLiteral("/missing.ts")), Url(QStringLiteral("/hang")),
                                   Url(QStringLiteral("/bytes/70000"))}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(Video::StreamCreateUrl(address, {}), 0u);
        EXPECT_NE(Video::ErrorGetCode(), SoundError::Ok);
    }
}

// An opening with sound and no picture still gives a handle; HasVideo only reports false.
TEST_F(VideoTest, ASoundOnlyStreamOpensWithoutPicture)
{
    const HVIDEO handle = Video::StreamCreateUrl(Url(QStringLiteral("/sound.mp3")), {});
    ASSERT_GT(handle, 1u) << Video::ErrorGetCode();
    EXPECT_FALSE(Video::HasVideo(handle));
    Video::StreamFree(handle);
}

TEST_F(VideoTest, AbortEndsAnOpeningThatWaits)
{
    // Starting at 1 rather than 0 means the final check of 0 proves StreamCreateUrl returned
    // failure, not that it never returned.
    std::atomic<HVIDEO> handle{1};
    std::atomic<bool> done{false};
    std::thread opening([&] {
        handle = Video::StreamCreateUrl(Url(QStringLiteral("/hang")), {});
        done = true;
    });
    QThread::msleep(200);
    // Called from the test thread while the other thread is blocked in its opening.
    Video::AbortOpens();
    EXPECT_TRUE(WaitFor([&] { return bool(done); }, 5000));
    opening.join();
    EXPECT_EQ(handle, 0u);
}

// Two picture sizes one after the other, as a channel switching programmes.
std::unique_ptr<TTestHttpServer> ServeChangingSize()
{
    QMap<QString, TServedFile> files;
    // Two 2-second HLS encodings of different sizes, joined into a single playlist below.
    const THlsVideo small = VideoHls(2, 320, 240);
    const THlsVideo large = VideoHls(2, 640, 360);
    QByteArray changing = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    int index = 0;
    for (const THlsVideo* part : {&small, &large}) {
        // Marks where the 640x360 segments begin.
        if (part == &large)
            changing += "#EXT-X-DISCONTINUITY\n";
        for (const QByteArray& segment : part->Segments) {
            // index runs across both parts, so the segments are named part0, part1 and so on with
            // no two the same.
            const QString name = QStringLiteral("part%1.ts").arg(index++);
            files.insert(QStringLiteral("/changing/") + name, {segment, "video/mp2t"});
            changing += "#EXTINF:1,\n" + name.toUtf8() + "\n";
        }
    }
    files.insert(QStringLiteral("/changing/index.m3u8"),
                 {changing + "#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl"});
    return ServeFiles(files);
}

TEST_F(VideoTest, AStreamThatChangesItsPictureSizeGoesOnWithTheNewSize)
{
    const auto server = ServeChangingSize();
    const HVIDEO handle = Video::StreamCreateUrl(server->Url(QStringLiteral("/changing/index.m3u8")), {});
    ASSERT_GT(handle, 1u) << Video::ErrorGetCode();
    Video::Play(handle);
    int width = 0;
    int height = 0;
    // First the small size must be seen, then the large one. After that, more than five further
    // pictures prove playback went on.
    EXPECT_TRUE(WaitFor([&] { return Video::VideoSize(handle, width, height) && width == 320; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return Video::VideoSize(handle, width, height) && width == 640; }, 15000))
        << width << "x" << height;
    EXPECT_EQ(height, 360);
    const quint64 before = Video::FrameCount(handle);
    EXPECT_TRUE(WaitFor([&] { return Video::FrameCount(handle) > before + 5; }, 15000));
    Video::StreamFree(handle);
}

TEST_F(VideoTest, APaintedFourKPictureIsScaledDownBeforeItIsCopied)
{
    // appsink gives frames that can be read back through LastFrame.
    qputenv("PLOXA_VIDEO_SINK", "appsink");
    QMap<QString, TServedFile> files;
    files.insert(QStringLiteral("/4k.ts"), {VideoTs(1, 3840, 2160), "video/mp2t"});
    const auto server = ServeFiles(files);
    const HVIDEO handle = Video::StreamCreateUrl(server->Url(QStringLiteral("/4k.ts")), {});
    ASSERT_GT(handle, 1u) << Video::ErrorGetCode();
    Video::Play(handle);
    Video::TFrame frame;
    ASSERT_TRUE(WaitFor([&] { return Video::LastFrame(handle, frame); }, 30000));
    EXPECT_LE(frame.Width, 1920);
    EXPECT_LE(frame.Height, 1080);
    // The 16:9 shape is kept: 1920 by 1080 gives 1920*9 = 17280 = 1080*16.
    EXPECT_EQ(frame.Width * 9, frame.Height * 16);
    Video::StreamFree(handle);
}

TEST(VideoSinkTest, TheDisplayDecidesBetweenOverlayAndPaintedFrames)
{
    // Only "xcb" gets the overlay; every other platform name, the empty one included, gets painted
    // frames.
    EXPECT_EQ(Video::SinkForPlatform(QStringLiteral("xcb")), Video::ESink::Overlay);
    for (const char* platform : {"wayland", "wayland-egl", "offscreen", "minimal", ""})
        EXPECT_EQ(Video::SinkForPlatform(QLatin1String(platform)), Video::ESink::Frames) << platform;
}

TEST_F(VideoTest, PaintedFramesCarryThePicture)
{
    qputenv("PLOXA_VIDEO_SINK", "appsink");
    const HVIDEO handle = Video::StreamCreateUrl(Url(QStringLiteral("/tv.ts")), {});
    ASSERT_GT(handle, 1u);
    Video::Play(handle);
    Video::TFrame frame;
    // Serial above 5 waits past the first few frames.
    ASSERT_TRUE(WaitFor([&] { return Video::LastFrame(handle, frame) && frame.Serial > 5; }, 15000));
    EXPECT_EQ(frame.Width, 320);
    EXPECT_EQ(frame.Height, 240);
    // At least four bytes per pixel, and a row may be longer than its pixels.
    EXPECT_GE(frame.Stride, 320 * 4);
    // A ball on black: some pixels dark, some bright.
    int dark = 0;
    int bright = 0;
    // Adds the first three bytes of each 4-byte group, out of a total of 765. A sum below 60
    // counts as dark and one above 500 as bright.
    for (int i = 0; i < frame.Pixels.size(); i += 4) {
        const int value = quint8(frame.Pixels[i]) + quint8(frame.Pixels[i + 1]) + quint8(frame.Pixels[i + 2]);
        dark += value < 60;
        bright += value > 500;
    }
    EXPECT_GT(dark, 1000);
    EXPECT_GT(bright, 100);
    Video::StreamFree(handle);
}
} // namespace
