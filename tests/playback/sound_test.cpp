// The sound layer on local files: playback to the end, seeking, the spectrum, recording
// through lame, tags, and the errors of bad files and bad handles.
#include "playback/sound/sound.h"
#include "playback/sound/sounderror.h"
#include "support/audiofixtures.h"
#include "support/waitfor.h"

#include <QFile>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// 44100 samples a second, 2 channels, 2 bytes a sample: the same byte rate the WAV header below
// declares. It turns channel byte positions into seconds, so 529200 bytes is 3.0 s.
constexpr double BytesPerSecond = 176400.0;

class SoundTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The library is initialised here, and every test shares the
    // six-second 1000 Hz tone written here. A later test frees the library and calls Init again,
    // so the suite stays initialised for whatever runs after it.
    static void SetUpTestSuite()
    {
        Sound::Init();
        Dir = new QTemporaryDir;
        ASSERT_TRUE(WriteMp3(Path("tone1000.mp3"), SinePcm(6.0, 1000.0)));
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    // Every channel opened through Open is freed first, and only then are callbacks flushed. A
    // procedure that is still pending can touch the fixture's atomics, so it must finish before
    // the fixture object is destroyed.
    void TearDown() override
    {
        for (HSOUND handle : Opened)
            Sound::StreamFree(handle);
        Sound::FlushCallbacks();
    }

    static QString Path(const QString& name) { return Dir->filePath(name); }
    static void WriteFile(const QString& name, const QByteArray& content)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Only non-zero handles are remembered, so a failed open leaves nothing for TearDown to free.
    // Handles made by calling StreamCreateFile directly are not tracked here.
    HSOUND Open(const QString& path, std::uint32_t flags = 0)
    {
        const HSOUND handle = Sound::StreamCreateFile(path, flags);
        if (handle != 0)
            Opened.push_back(handle);
        return handle;
    }
    // Assumes the channel's byte rate is BytesPerSecond. For example, a position of 264600 gives
    // 1.5.
    static double Seconds(HSOUND handle)
    {
        return double(Sound::ChannelGetPosition(handle)) / BytesPerSecond;
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite, which also
    // removes the written files.
    static inline QTemporaryDir* Dir = nullptr;
    std::vector<HSOUND> Opened;
    // What callbacks record lives in the fixture: a callback may still run until TearDown
    // has freed the channels.
    std::atomic<int> Ends{0};
    std::atomic<HSOUND> EndChannel{0};
    std::atomic<int> Status{0};
    std::atomic<bool> Ended{false};
};

TEST_F(SoundTest, LocalMp3PlaysToItsEndAndTheEndSyncFires)
{
    ASSERT_TRUE(WriteMp3(Path("short.mp3"), SinePcm(1.5, 440.0)));
    const HSOUND channel = Open(Path("short.mp3"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    const std::int64_t length = Sound::ChannelGetLength(channel);
    EXPECT_NEAR(Sound::ChannelBytes2Seconds(channel, length), 1.5, 0.1);
    // The length must be a whole number of 4-byte sample frames: 2 channels of 2 bytes each.
    EXPECT_EQ(length % 4, 0);
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);

    ASSERT_NE(Sound::ChannelSetSync(channel, Sound::ESyncKind::End,
                                    [&](HSOUND, HSOUND from, std::uint32_t) {
                                        EndChannel = from;
                                        ++Ends;
                                    }),
              0u);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // Playback starts asynchronously, so the test waits for the position to move before checking
    // the state.
    EXPECT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > 0; }, 20000));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Playing);
    ASSERT_TRUE(WaitFor([&] { return Ends > 0; }, 30000));
    EXPECT_EQ(EndChannel, channel);
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
    // At the end, the position equals the full decoded length, and the file position equals the
    // file's size on disk.
    EXPECT_EQ(Sound::ChannelGetPosition(channel), length);
    EXPECT_EQ(Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End),
              QFile(Path("short.mp3")).size());
}

TEST_F(SoundTest, SeekLandsWhereAskedBeforeAndDuringPlayback)
{
    const HSOUND channel = Open(Path("tone1000.mp3"));
    ASSERT_NE(channel, 0u);
    // Three seconds times 176400 bytes a second gives 529200 bytes.
    const std::int64_t target = Sound::ChannelSeconds2Bytes(channel, 3.0);
    EXPECT_EQ(target, 3 * 176400);
    ASSERT_TRUE(Sound::ChannelSetPosition(channel, target));
    // Seeking on a stopped channel moves the position at once. The 0.05 s tolerance allows for
    // landing on the decoder's granularity.
    EXPECT_NEAR(Seconds(channel), 3.0, 0.05);

    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Seconds(channel) > 3.3; }, 20000));
    // Seeking backwards while playing, from past 3.3 s to 1.0 s, must take effect. Playback must
    // then carry on from there.
    ASSERT_TRUE(Sound::ChannelSetPosition(channel, Sound::ChannelSeconds2Bytes(channel, 1.0)));
    EXPECT_NEAR(Seconds(channel), 1.0, 0.1);
    EXPECT_TRUE(WaitFor([&] { return Seconds(channel) > 1.2; }, 20000));

    // One second past the end and a negative offset are both rejected. Each sets the Position
    // error.
    EXPECT_FALSE(Sound::ChannelSetPosition(channel, Sound::ChannelGetLength(channel) + 176400));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Position);
    EXPECT_FALSE(Sound::ChannelSetPosition(channel, -4));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Position);
}

TEST_F(SoundTest, PauseHoldsThePositionAndVolumeIsAnAttribute)
{
    const HSOUND channel = Open(Path("tone1000.mp3"));
    ASSERT_NE(channel, 0u);
    // Pausing a channel that has never played fails with NotPlaying, not with a handle error.
    EXPECT_FALSE(Sound::ChannelPause(channel));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::NotPlaying);
    ASSERT_TRUE(Sound::ChannelSetAttribute(channel, Sound::EAttribute::Volume, 0.25f));
    float volume = 0;
    ASSERT_TRUE(Sound::ChannelGetAttribute(channel, Sound::EAttribute::Volume, volume));
    EXPECT_FLOAT_EQ(volume, 0.25f);

    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Seconds(channel) > 0.3; }, 20000));
    ASSERT_TRUE(Sound::ChannelPause(channel));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Paused);
    const std::int64_t held = Sound::ChannelGetPosition(channel);
    // The predicate is never true, so this only sleeps 300 ms while the paused position must stay
    // put.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Sound::ChannelGetPosition(channel), held);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Playing);
    EXPECT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > held; }, 20000));
}

TEST_F(SoundTest, SpectrumOfASineTonePeaksAtItsBand)
{
    const struct
    {
        double Frequency;
    } cases[] = {{440.0}, {1000.0}, {5000.0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Frequency);
        const QString name = QString("sine%1.wav").arg(test.Frequency);
        // WAV keeps the tone exact; the layer decodes it like any other file.
        QByteArray wav("RIFF");
        const QByteArray pcm = SinePcm(4.0, test.Frequency);
        // These helpers write the little-endian bytes of the value as it sits in memory, so the
        // header is only correct on a little-endian host.
        const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size is 36 plus the data size. The 36 is 4 for "WAVE", 24 for the fmt chunk (8
        // bytes of header plus 16 of body) and 8 for the data chunk header. The fmt body declares
        // PCM, 2 channels, 44100 Hz, 176400 bytes a second, 4-byte blocks and 16 bits.
        wav += le32(36 + quint32(pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(44100) +
               le32(176400) + le16(4) + le16(16) + "data" + le32(quint32(pcm.size())) + pcm;
        WriteFile(name, wav);
        const HSOUND channel = Open(Path(name));
        ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
        ASSERT_TRUE(Sound::ChannelPlay(channel));
        // Half a second of playback gives the analyser enough samples before the spectrum is read.
        ASSERT_TRUE(WaitFor([&] { return Seconds(channel) > 0.5; }, 20000));
        Sound::TFftData data{};
        ASSERT_TRUE(Sound::ChannelGetFft(channel, data));
        const auto peak = std::max_element(data.begin(), data.end()) - data.begin();
        // Each bin spans 44100/1024, about 43.07 Hz. So 440 Hz lands near bin 10.2, 1000 Hz near
        // 23.2 and 5000 Hz near 116.1. The peak bin may be at most one bin away from that.
        const double expected = test.Frequency * 1024.0 / 44100.0;
        EXPECT_LE(std::abs(double(peak) - expected), 1.0);
        EXPECT_NEAR(data[size_t(peak)], 0.25, 0.1); // amplitude 0.5 through a Hann window
        // Each tone's channel is freed inside the loop, so only one plays at a time.
        Sound::StreamFree(channel);
    }
}

TEST_F(SoundTest, RecordingOfAFewSecondsDecodesToAboutThatLength)
{
    const HSOUND channel = Open(Path("tone1000.mp3"));
    ASSERT_NE(channel, 0u);
    const QString target = Path("recording.mp3");
    // The command line receives the PCM on standard input through "-". EncodeAutoFree ties the
    // encoder's life to the stop call, which the Freed notification checks below.
    const HSOUND encoder = Sound::EncodeStart(
        channel, QString("lame --alt-preset standard - \"%1\"").arg(target), Sound::EncodeAutoFree);
    ASSERT_NE(encoder, 0u) << Sound::ErrorGetCode();
    ASSERT_TRUE(Sound::EncodeSetNotify(encoder, [&](HSOUND from, int value) {
        // Only notifications for this encoder are recorded.
        if (from == encoder)
            Status = value;
    }));
    EXPECT_EQ(Sound::EncodeIsActive(channel), Sound::EChannelState::Playing);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Seconds(channel) >= 3.0; }, 30000));
    const double played = Seconds(channel);
    ASSERT_TRUE(Sound::EncodeStop(channel));
    // EncodeStop returns once lame has written the whole file.
    EXPECT_EQ(Sound::EncodeIsActive(channel), Sound::EChannelState::Stopped);
    // The encoded file must decode to within half a second of how far the channel had played when
    // recording stopped.
    EXPECT_NEAR(FileSeconds(target), played, 0.5);
    EXPECT_TRUE(WaitFor([&] { return Status != 0; }, 10000));
    EXPECT_EQ(Status, Sound::EncodeNotifyFreed);
}

TEST_F(SoundTest, EncoderProgramsThatFailAreReported)
{
    const HSOUND channel = Open(Path("tone1000.mp3"));
    ASSERT_NE(channel, 0u);
    // A program that cannot be started makes EncodeStart return 0 with FileOpen. An empty command
    // also returns 0, but its error code is not checked.
    EXPECT_EQ(Sound::EncodeStart(channel, "no-such-encoder-program - out.mp3", 0), 0u);
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::FileOpen);
    EXPECT_EQ(Sound::EncodeStart(channel, "", 0), 0u);

    // A program that quits at once: its end is announced and the channel plays on.
    const HSOUND encoder = Sound::EncodeStart(channel, "false", 0);
    ASSERT_NE(encoder, 0u);
    // Whatever value the notification brings is stored. The first non-zero value must be the Died
    // code.
    Sound::EncodeSetNotify(encoder, [&](HSOUND, int value) { Status = value; });
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Status != 0; }, 10000));
    EXPECT_EQ(Status, Sound::EncodeNotifyDied);
    EXPECT_EQ(Sound::EncodeIsActive(channel), Sound::EChannelState::Stopped);
    const std::int64_t before = Sound::ChannelGetPosition(channel);
    // The encoder's death must not stop the channel: its position keeps advancing.
    EXPECT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > before; }, 20000));
}

TEST_F(SoundTest, BadFilesFailWithTheirErrorCodes)
{
    WriteFile("empty.mp3", QByteArray());
    WriteFile("garbage.mp3", QByteArray(64 * 1024, '\x5a'));
    WriteFile("text.mp3", "This is not music at all.\n");
    WriteFile("image.png", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
                                                  "Nk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    const struct
    {
        const char* Name;
        int Error;
    } cases[] = {{"missing.mp3", SoundError::FileOpen}, {"", SoundError::FileOpen},
                 {"empty.mp3", SoundError::FileFormat}, {"garbage.mp3", SoundError::FileFormat},
                 {"text.mp3", SoundError::FileFormat},  {"image.png", SoundError::FileFormat}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // An empty name stands for a null path, not for the temporary folder's path.
        const QString path = QString(test.Name).isEmpty() ? QString() : Path(test.Name);
        EXPECT_EQ(Open(path), 0u);
        EXPECT_EQ(Sound::ErrorGetCode(), test.Error);
        // Every error code these failures produce must have a non-empty description.
        EXPECT_FALSE(SoundErrorText(test.Error).isEmpty());
    }
    // A folder is not a file either.
    EXPECT_EQ(Open(Dir->path()), 0u);
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::FileOpen);
}

TEST_F(SoundTest, TruncatedMp3PlaysWhatItHasAndEnds)
{
    QFile whole(Path("tone1000.mp3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Keeps roughly the first sixth of the six-second tone, about one second, cut off partway
    // through the data. The stream must still open, play what decodes and fire its end procedure.
    WriteFile("truncated.mp3", whole.read(whole.size() / 6 + 7));
    const HSOUND channel = Open(Path("truncated.mp3"));
    ASSERT_NE(channel, 0u) << Sound::ErrorGetCode();
    Sound::ChannelSetSync(channel, Sound::ESyncKind::End,
                          [&](HSOUND, HSOUND, std::uint32_t) { Ended = true; });
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Ended.load(); }, 30000));
    EXPECT_EQ(Sound::ChannelIsActive(channel), Sound::EChannelState::Stopped);
}

TEST_F(SoundTest, DecodeOnlyStreamsReadTagsAndCannotPlay)
{
    ASSERT_TRUE(QFile::copy(Path("tone1000.mp3"), Path("tagged.mp3")));
    {
        // TagLib writes the tags into the copy in a scope of their own, so the file is saved and
        // closed before the sound layer opens it.
        TagLib::FileRef file(QFile::encodeName(Path("tagged.mp3")).constData());
        ASSERT_FALSE(file.isNull());
        file.tag()->setTitle(TagLib::String("Пісня", TagLib::String::UTF8));
        file.tag()->setArtist("Band");
        file.tag()->setAlbum("Album");
        file.tag()->setYear(2009);
        file.tag()->setTrack(7);
        file.tag()->setGenre("Rock");
        ASSERT_TRUE(file.save());
    }
    const HSOUND tags = Open(Path("tagged.mp3"), Sound::StreamDecodeOnly);
    ASSERT_NE(tags, 0u);
    // Each %XXXX placeholder is replaced by its tag. The Cyrillic title must come through as
    // UTF-8, and the trailing "100%" is kept as literal text.
    EXPECT_EQ(Sound::TagsRead(tags, "%TRCK. %ARTI - %TITL (%ALBM, %YEAR, %GNRE) 100%"),
              QString("7. Band - Пісня (Album, 2009, Rock) 100%"));
    // A tag the file lacks expands to an empty string.
    EXPECT_EQ(Sound::TagsRead(tags, "%CMNT"), QString());
    // A decode-only stream can be read but not played, and the refusal sets the Decode error.
    EXPECT_FALSE(Sound::ChannelPlay(tags));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Decode);

    const HSOUND untagged = Open(Path("tone1000.mp3"), Sound::StreamDecodeOnly);
    ASSERT_NE(untagged, 0u);
    // On a file with no tags, each placeholder becomes empty and only the separators remain.
    EXPECT_EQ(Sound::TagsRead(untagged, "%ARTI|%TITL|%YEAR"), QString("||"));
    WriteFile("notags.txt", "plain text");
    EXPECT_EQ(Open(Path("notags.txt"), Sound::StreamDecodeOnly), 0u);
}

TEST_F(SoundTest, HandlesAndInitialisationFollowTheContract)
{
    // Handle 0 is rejected with the Handle error. An unknown handle reports Stopped and cannot be
    // freed.
    EXPECT_FALSE(Sound::ChannelPlay(0));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Handle);
    EXPECT_EQ(Sound::ChannelIsActive(987654), Sound::EChannelState::Stopped);
    EXPECT_FALSE(Sound::StreamFree(987654));
    // Init was already called by the suite, so a second call fails with Already.
    EXPECT_FALSE(Sound::Init());
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Already);

    const HSOUND channel = Open(Path("tone1000.mp3"));
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    // Releasing the library frees every channel; it works again after a new Init.
    ASSERT_TRUE(Sound::Free());
    // Once the library is freed, opening a file fails with the Init error until Init is called
    // again.
    EXPECT_EQ(Sound::StreamCreateFile(Path("tone1000.mp3"), 0), 0u);
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Init);
    ASSERT_TRUE(Sound::Init());
    // A handle from before Free stays invalid after the new Init.
    EXPECT_FALSE(Sound::ChannelPlay(channel));
    EXPECT_EQ(Sound::ErrorGetCode(), SoundError::Handle);
    EXPECT_NE(Open(Path("tone1000.mp3")), 0u);
}

TEST_F(SoundTest, ChannelsCanBeReadWhileAnotherThreadFreesThem)
{
    // The player panel reads the current channel while the player thread replaces it.
    std::atomic<HSOUND> current{0};
    std::atomic<bool> done{false};
    // Hammers every read and attribute call on whatever handle is current. That includes 0 at the
    // start and channels the main thread has just freed. Return values are ignored: the test only
    // requires that these calls neither crash nor hang while channels are freed underneath them.
    std::thread reader([&] {
        Sound::TFftData data{};
        while (!done) {
            const HSOUND channel = current;
            Sound::ChannelGetPosition(channel);
            Sound::ChannelGetLength(channel);
            Sound::ChannelIsActive(channel);
            Sound::ChannelGetFft(channel, data);
            Sound::ChannelSetAttribute(channel, Sound::EAttribute::Volume, 0.5f);
        }
    });
    // Fifteen cycles of create, play and free. Each channel is freed directly, so it is never
    // added to Opened.
    for (int i = 0; i < 15; ++i) {
        const HSOUND channel = Sound::StreamCreateFile(Path("tone1000.mp3"), 0);
        ASSERT_NE(channel, 0u);
        current = channel;
        Sound::ChannelPlay(channel);
        WaitFor([&] { return Sound::ChannelGetPosition(channel) > 0; }, 10000);
        EXPECT_TRUE(Sound::StreamFree(channel));
    }
    done = true;
    reader.join();
}

TEST_F(SoundTest, StreamFreeReturnsOnlyOnceASyncProcedureStillRunningHasFinished)
{
    // The owner of a procedure frees its channel and then its own state: the procedure must
    // not be running on the callback thread any more by then. Here it gives StreamFree, called
    // while it runs, a while to return, which it must not do before the procedure has ended.
    ASSERT_TRUE(WriteMp3(Path("brief.mp3"), SinePcm(0.5, 440.0)));
    const HSOUND channel = Sound::StreamCreateFile(Path("brief.mp3"), 0);
    ASSERT_NE(channel, 0u);
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool freed = false;
    bool freedWhileRunning = false;
    bool finished = false;
    // The procedure waits up to two seconds for the main thread to mark the channel freed. If
    // StreamFree returns while the procedure is still blocked, freed becomes true in time and
    // freedWhileRunning records it. If StreamFree waits, the wait times out with false.
    Sound::ChannelSetSync(channel, Sound::ESyncKind::End, [&](HSOUND, HSOUND, std::uint32_t) {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        freedWhileRunning = changed.wait_for(lock, std::chrono::seconds(2), [&] { return freed; });
        finished = true;
        changed.notify_all();
    });
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; }));
    }
    EXPECT_TRUE(Sound::StreamFree(channel));
    std::unique_lock lock(mutex);
    freed = true;
    changed.notify_all();
    // Waits for the procedure to finish, so the locals it captured by reference outlive it.
    changed.wait(lock, [&] { return finished; });
    EXPECT_FALSE(freedWhileRunning);
}

TEST(SoundErrorTextTest, KnownCodesHaveTheirTextsOthersNone)
{
    // Checks codes that have a description and codes for which SoundErrorText returns an empty
    // string.
    EXPECT_EQ(SoundErrorText(2), QString("Can't open the file"));
    EXPECT_EQ(SoundErrorText(38), QString("The channel is a \"decoding channel\""));
    EXPECT_EQ(SoundErrorText(-1), QString("Some other mystery problem"));
    EXPECT_EQ(SoundErrorText(8), QString("BASS_Init has not been successfully called"));
    EXPECT_TRUE(SoundErrorText(10).isEmpty());
    EXPECT_TRUE(SoundErrorText(46).isEmpty());
}
} // namespace
