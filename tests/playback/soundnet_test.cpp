// The sound layer on network streams from the loopback radio server: shoutcast headers and
// titles, buffering, stalls, dropped connections and servers that misbehave.
#include "playback/sound/sound.h"
#include "playback/sound/sounderror.h"
#include "support/audiofixtures.h"
#include "support/icystreamserver.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {
class SoundNetTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite: the sound layer is initialised and a four-second MP3 is built
    // a single time, then shared by every test's server. An empty buffer is reported here as a
    // failure.
    static void SetUpTestSuite()
    {
        Sound::Init();
        Mp3 = new QByteArray(StreamMp3(4.0));
        ASSERT_FALSE(Mp3->isEmpty());
    }
    static void TearDownTestSuite()
    {
        delete Mp3;
        Mp3 = nullptr;
    }
    // Each test gets a new server over the same shared bytes, so nothing one test leaves on a
    // server reaches the next test.
    void SetUp() override { Server = std::make_unique<TIcyStreamServer>(*Mp3); }
    // Frees every channel that Open recorded before flushing callbacks, so callbacks that still
    // write into the fixture's fields finish while the fixture exists. The net timeout is put back
    // to 15000 for the next test, because MisbehavingServersFailWithAnErrorCode lowers it.
    void TearDown() override
    {
        for (HSOUND handle : Opened)
            Sound::StreamFree(handle);
        Sound::FlushCallbacks();
        Sound::SetNetTimeout(15000);
    }

    // Records what the download callback saw.
    struct TDownloadLog
    {
        std::mutex Mutex;
        // The first chunk the download callback received; the first test expects the raw HTTP
        // status line here.
        QByteArray First;
        qint64 Bytes = 0;
        // Counts calls with null data. It is atomic because those calls and the tests read it
        // without taking Mutex.
        std::atomic<int> Ends{0};
    };

    // A download proc is built only when a log is given. The lambda holds its own shared_ptr, so
    // the log outlives the test's copy for as long as the sound layer keeps the proc. Non-zero
    // handles are stored in Opened for TearDown to free. A failed open returns 0 and leaves the
    // reason in Sound::ErrorGetCode.
    HSOUND Open(const QString& url, std::shared_ptr<TDownloadLog> log = {})
    {
        Sound::TDownloadProc proc;
        if (log)
            proc = [log](const char* data, std::size_t length) {
                // Null data marks the end of the download; nothing else is recorded for it.
                if (!data) {
                    ++log->Ends;
                    return;
                }
                std::lock_guard lock(log->Mutex);
                // Only the very first chunk is kept; later chunks only add to Bytes.
                if (log->First.isEmpty())
                    log->First = QByteArray(data, qsizetype(length));
                log->Bytes += qint64(length);
            };
        const HSOUND handle = Sound::StreamCreateUrl(url, Sound::StreamStatus, proc);
        if (handle != 0)
            Opened.push_back(handle);
        return handle;
    }

    // The part of the file length that is downloaded but not yet decoded, as a percentage.
    // Example: downloaded 60000, decoding 10000 and end 80000 give 50000 * 100 / 80000 = 62. An
    // end of zero or less gives 100.
    static int Fill(HSOUND channel)
    {
        const std::int64_t end = Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End);
        const std::int64_t downloaded =
            Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Downloaded);
        const std::int64_t decoding = Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Decoding);
        return end > 0 ? int((downloaded - decoding) * 100 / end) : 100;
    }

    static inline QByteArray* Mp3 = nullptr;
    std::unique_ptr<TIcyStreamServer> Server;
    std::vector<HSOUND> Opened;
    // What callbacks record lives in the fixture: a callback may still run until TearDown
    // has freed the channels.
    std::mutex TitlesMutex;
    QByteArrayList Titles;
    std::atomic<int> Stalls{0};
    std::atomic<int> Resumes{0};
    std::atomic<bool> Ended{false};
};

TEST_F(SoundNetTest, IcyStreamBuffersPlaysAndReportsHeadersAndTitles)
{
    auto log = std::make_shared<TDownloadLog>();
    const HSOUND channel = Open(Server->Url("/stream"), log);
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    // The server saw the request ask for metadata.
    EXPECT_EQ(Server->LastHeader("/stream", "Icy-MetaData"), QByteArray("1"));
    {
        std::lock_guard lock(log->Mutex);
        EXPECT_TRUE(log->First.startsWith("HTTP/1.1 200")) << log->First.left(200).constData();
    }

    const QByteArrayList headers = Sound::ChannelGetTags(channel, Sound::ETagKind::HttpHeaders);
    EXPECT_TRUE(headers.value(0).startsWith("HTTP/"));
    EXPECT_TRUE(headers.contains("icy-br: 128"));
    EXPECT_TRUE(headers.contains("icy-name: Loopback Radio"));
    // This response carries its icy fields as ordinary HTTP headers, so the IcyHeaders kind is
    // empty and the lookup sets NotAvailable.
    EXPECT_TRUE(Sound::ChannelGetTags(channel, Sound::ETagKind::IcyHeaders).isEmpty());
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::NotAvailable);
    EXPECT_EQ(Sound::ChannelGetLength(channel), 0);

    // The server's first burst fills more than half of the five-second buffer.
    ASSERT_TRUE(WaitFor([&] { return Fill(channel) > 50; }, 20000));
    // 80000 is five seconds at the 128 kbit/s the server announces, that is 16000 bytes a second.
    EXPECT_EQ(Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End), 80000);

    // Titles is appended under TitlesMutex because the WaitFor below reads it from the test
    // thread.
    Sound::ChannelSetSync(channel, Sound::ESyncKind::Meta, [&](HSOUND, HSOUND from, std::uint32_t) {
        const QByteArrayList meta = Sound::ChannelGetTags(from, Sound::ETagKind::Meta);
        std::lock_guard lock(TitlesMutex);
        Titles += meta;
    });
    ASSERT_TRUE(
        WaitFor([&] { return !Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).isEmpty(); }, 20000));
    EXPECT_TRUE(
        Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).first().startsWith("StreamTitle='Band "));

    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // 176400 is one second in the position units, so this waits for half a second of playback.
    EXPECT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > 176400 / 2; }, 20000));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Playing);
    // The title changes every 1.5 s of the server's clock; the sync brings each new one.
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard lock(TitlesMutex);
            return Titles.contains("StreamTitle='Band One - First Song';StreamUrl='';") &&
                   Titles.contains("StreamTitle='Band Two - Second Song';StreamUrl='';");
        },
        30000));
    Sound::TFftData spectrum{};
    EXPECT_TRUE(Sound::ChannelGetFft(channel, spectrum));
    // Playing sound must leave some bin above 0.01.
    EXPECT_GT(*std::max_element(spectrum.begin(), spectrum.end()), 0.01f);
    // A running stream never reports the end of its download.
    EXPECT_EQ(log->Ends, 0);
}

TEST_F(SoundNetTest, StallingStreamStallsAndResumes)
{
    const HSOUND channel = Open(Server->Url("/stall"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    Sound::ChannelSetSync(channel, Sound::ESyncKind::Stall,
                          [&](HSOUND, HSOUND, std::uint32_t data) { ++(data == 0 ? Stalls : Resumes); });
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Stalls >= 2 && Resumes >= 2; }, 40000));
    // Stalls and resumes alternate, so at most one stall can still be waiting for its resume.
    EXPECT_LE(Stalls - Resumes, 1);
}

TEST_F(SoundNetTest, DroppedConnectionTellsTheDownloadCallbackAndEnds)
{
    auto log = std::make_shared<TDownloadLog>();
    const HSOUND channel = Open(Server->Url("/drop"), log);
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    Sound::ChannelSetSync(channel, Sound::ESyncKind::End,
                          [&](HSOUND, HSOUND, std::uint32_t) { Ended = true; });
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return log->Ends > 0; }, 30000));
    // The end of the download is reported exactly once.
    EXPECT_EQ(log->Ends, 1);
    // The buffered rest still plays, then the channel ends.
    ASSERT_TRUE(WaitFor([&] { return Ended.load(); }, 30000));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
}

TEST_F(SoundNetTest, FreeingAStreamEndsItWithoutTellingTheDownloadCallback)
{
    auto log = std::make_shared<TDownloadLog>();
    const HSOUND channel = Open(Server->Url("/stream"), log);
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // Opened is cleared so that TearDown does not free this handle a second time.
    ASSERT_TRUE(Sound::StreamFree(channel));
    Opened.clear();
    // Freeing the stream must not call the download proc with null data.
    EXPECT_EQ(log->Ends, 0);
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
}

TEST_F(SoundNetTest, MisbehavingServersFailWithAnErrorCode)
{
    // Lowered so that the /silent case fails by timeout within the test's waits.
    Sound::SetNetTimeout(3000);
    const struct
    {
        QString Url;
        int Error;
    } cases[] = {
        {TIcyStreamServer::DeadUrl(), SoundError::NoInternet},
        {Server->Url("/missing"), SoundError::FileOpen},
        {Server->Url("/page.html"), SoundError::FileFormat},
        {Server->Url("/garbage"), SoundError::FileFormat},
        {Server->Url("/silent"), SoundError::Timeout},
        {Server->Url("/self.m3u"), SoundError::FileFormat},
        {QString(), SoundError::FileOpen},
        {QStringLiteral("URL Required"), SoundError::FileOpen},
        {QStringLiteral("mms://127.0.0.1/stream"), SoundError::FileOpen},
        {QStringLiteral("file:///etc/passwd"), SoundError::FileOpen},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Url.toStdString());
        // Each case opens without a log and must return 0 along with its own error code.
        EXPECT_EQ(Open(test.Url), 0u);
        EXPECT_EQ(Sound::ErrorGetCode(), test.Error);
    }
    // A 10 MB header is refused by the HTTP layer; what matters is a clean failure.
    EXPECT_EQ(Open(Server->Url("/hugeheader")), 0u);
    // Only a non-Ok code is required here, not a particular one.
    EXPECT_NE(Sound::ErrorGetCode(), SoundError::Ok);
}

TEST_F(SoundNetTest, LargestMetadataBlocksDoNotDisturbPlayback)
{
    const HSOUND channel = Open(Server->Url("/hugemeta"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // More than one second (176400) has played.
    ASSERT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > 176400; }, 20000));
    const QByteArrayList meta = Sound::ChannelGetTags(channel, Sound::ETagKind::Meta);
    ASSERT_EQ(meta.size(), 1);
    // 255 * 16 = 4080 bytes: the largest block arrives whole, as a single tag.
    EXPECT_EQ(meta.first().size(), 255 * 16);
}
} // namespace
