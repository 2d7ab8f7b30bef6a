// Recording a station: names and tags of the recordings, the move into the recordings folder,
// the finish when the channel goes, and what is kept when the encoder or the folder fails.
#include "library/audiotags.h"
#include "playback/sound/mp3frames.h"
#include "playback/sound/sound.h"
#include "playback/streamrecorder.h"
#include "support/audiofixtures.h"
#include "support/icystreamserver.h"
#include "support/waitfor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <mutex>
#include <optional>

namespace {

// The audio of a recorded MP3: the bytes between its ID3v2 tag and its ID3v1 tag.
QByteArray AudioOf(const QString& path)
{
    // An unreadable file gives an empty array.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Ten bytes are needed for the ID3v2 header. Its size is stored as four bytes of seven bits
    // each: bytes 00 00 02 01 give 2 << 7 | 1 = 257, so the header and 257 bytes of tag are
    // removed.
    if (bytes.startsWith("ID3") && bytes.size() >= 10) {
        const auto* size = reinterpret_cast<const unsigned char*>(bytes.constData() + 6);
        const qsizetype tagSize = (size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3];
        bytes.remove(0, 10 + tagSize);
    }
    // An ID3v1 tag is exactly the last 128 bytes and starts with "TAG".
    if (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG")
        bytes.chop(128);
    return bytes;
}

bool StartsOnAFrame(const QByteArray& audio)
{
    // True when Mp3Frames::FrameLength finds a length above zero at the first byte. Fewer than
    // four bytes gives false.
    return audio.size() >= 4 && Mp3Frames::FrameLength(reinterpret_cast<const unsigned char*>(audio.constData())) > 0;
}

// A few seconds of Ogg/Vorbis for a station that does not send MP3.
QByteArray OggVorbis(double seconds)
{
    // The file is read before dir goes out of scope and deletes it.
    QTemporaryDir dir;
    const QString path = dir.filePath("station.ogg");
    // Each buffer holds 4410 samples, a tenth of a second at 44100 Hz, so seconds * 10 buffers
    // give the requested length: 4.0 gives 40 buffers.
    const QByteArray description =
        QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! "
                       "vorbisenc ! oggmux ! filesink location=\"%2\"")
            .arg(int(seconds * 10))
            .arg(path)
            .toUtf8();
    GstElement* pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return {};
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits up to 20 seconds for either end of stream or an error. A timeout returns null, and
    // that counts as failure just like an error message.
    GstMessage* done = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                  GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
    if (done)
        gst_message_unref(done);
    gst_object_unref(bus);
    // The pipeline is set to the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    QFile file(path);
    // Failure of any kind gives an empty array, which the caller asserts against.
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RecordingNames, ArtistAndTitleFromTheStreamTitle)
{
    struct TCase
    {
        const char* StreamTitle;
        const char* Artist;
        const char* Title;
    };
    // The cases show the split at the first hyphen even without spaces around it. When there is no
    // artist before a hyphen, the station name becomes the artist and the whole stream title is
    // kept as the title.
    const TCase cases[] = {
        {"Artist - Song", "Artist", "Song"},
        {"Band-Song - Remix", "Band", "Song - Remix"},
        {"- Intro", "Rock FM", "- Intro"},
        {"Just a title", "Rock FM", "Just a title"},
        {"", "Rock FM", ""},
    };
    for (const TCase& c : cases) {
        const TRecordingTitle title =
            RecordingTitleOf(QStringLiteral("Rock FM"), QString::fromUtf8(c.StreamTitle));
        EXPECT_EQ(title.Artist, QString::fromUtf8(c.Artist)) << c.StreamTitle;
        EXPECT_EQ(title.Title, QString::fromUtf8(c.Title)) << c.StreamTitle;
    }
}

TEST(RecordingNames, FileNameIsSafeForTheFileSystem)
{
    const QDateTime at(QDate(2009, 5, 1), QTime(10, 20, 30));
    // The parts are joined by " - " and the time has its colons replaced by hyphens. An empty
    // title leaves out its part.
    EXPECT_EQ(RecordingFileName("Rock FM", "Artist - Song", at),
              "Rock FM - Artist - Song - 2009-05-01 10-20-30.mp3");
    EXPECT_EQ(RecordingFileName("Rock FM", "", at), "Rock FM - 2009-05-01 10-20-30.mp3");
    // Slashes, question marks and quotes must all be removed from every part.
    const QString unsafe = RecordingFileName("Radio/1", "AC/DC - Who? \"Me\"", at);
    EXPECT_FALSE(unsafe.contains(QLatin1Char('/')));
    EXPECT_FALSE(unsafe.contains(QLatin1Char('?')));
    EXPECT_FALSE(unsafe.contains(QLatin1Char('"')));
}

TEST(RecordingMove, ExistingTargetIsKeptAndNoPartialFileRemains)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mp3");
    const QString target = dir.filePath("target.mp3");
    for (const QString& path : {source, target}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path.toUtf8());
    }
    // An existing target is kept, and the moved file gets the next free name, "target (2).mp3".
    // The source is gone afterwards.
    EXPECT_EQ(MoveRecordingFile(source, target), dir.filePath("target (2).mp3"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(QFileInfo::exists(target));
    // A missing source gives an empty string and leaves the target alone.
    EXPECT_TRUE(MoveRecordingFile(dir.filePath("missing.mp3"), target).isEmpty());
}

class StreamRecorderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Sound::Init();
        Mp3 = new QByteArray(StreamMp3(4.0));
    }
    static void TearDownTestSuite()
    {
        delete Mp3;
        Mp3 = nullptr;
    }
    void SetUp() override
    {
        // Checked in SetUp so that every test fails when the shared MP3 is empty.
        ASSERT_FALSE(Mp3->isEmpty());
        Server = std::make_unique<TIcyStreamServer>(*Mp3);
        // Results are pushed under Mutex; the tests read them through Result, ResultCount and
        // AllResults, which take the same lock.
        Recorder.Finished = [this](const TRecordingResult& result) {
            std::lock_guard lock(Mutex);
            Results.push_back(result);
        };
    }
    // The recorder is stopped before its channel is freed, and callbacks are flushed last so that
    // Finished cannot run after the fixture is gone.
    void TearDown() override
    {
        Recorder.Stop();
        if (Channel)
            Sound::StreamFree(Channel);
        Sound::FlushCallbacks();
    }

    // A playing loopback station with a second of sound behind it.
    void Play()
    {
        // Opens without a status proc or a download proc.
        Channel = Sound::StreamCreateUrl(Server->Url("/stream"), 0, {});
        ASSERT_NE(Channel, 0u);
        ASSERT_TRUE(Sound::ChannelPlay(Channel));
    }
    void WaitForSound(double seconds)
    {
        // Counts from the current position, at 176400 units a second, and waits up to 20000 for
        // that much more to play.
        const std::int64_t start = Sound::ChannelGetPosition(Channel);
        ASSERT_TRUE(WaitFor(
            [&] { return Sound::ChannelGetPosition(Channel) - start > std::int64_t(176400 * seconds); },
            20000));
    }
    // The Cyrillic artist and title and the non-ASCII file names check that names survive both the
    // tags and the paths. The temporary file goes in Temp and the final one in the given folder.
    TEncodeSessionDesc Session(const QString& folder)
    {
        TEncodeSessionDesc session;
        session.TempFileName = Temp.filePath("Радио - AC DC - 2026.mp3");
        session.FileName = QDir(folder).filePath("Радио - AC DC - 2026.mp3");
        session.Artist = QStringLiteral("Кино");
        session.Title = QStringLiteral("Группа крови");
        return session;
    }
    // A copy of the first result, or nullopt while Finished has not yet been called.
    std::optional<TRecordingResult> Result()
    {
        std::lock_guard lock(Mutex);
        if (Results.empty())
            return std::nullopt;
        return Results.front();
    }
    int ResultCount()
    {
        std::lock_guard lock(Mutex);
        return int(Results.size());
    }

    static inline QByteArray* Mp3 = nullptr;
    std::unique_ptr<TIcyStreamServer> Server;
    QTemporaryDir Temp;
    QTemporaryDir Records;
    HSOUND Channel = 0;
    std::mutex Mutex;
    std::vector<TRecordingResult> Results;
    // Declared last so it is destroyed before Results and Mutex, which its Finished callback
    // writes.
    TStreamRecorder Recorder;
};

TEST_F(StreamRecorderTest, StoppedRecordingIsTaggedAndMovedIntoTheFolder)
{
    Play();
    EXPECT_TRUE(Sound::ChannelIsMp3Stream(Channel));
    // No encoder is needed for a station that sends MP3.
    Recorder.EncoderCommand = QStringLiteral("no-such-mp3-encoder - \"%1\"");
    const TEncodeSessionDesc session = Session(Records.path());
    const std::int64_t startedAt = Sound::ChannelGetPosition(Channel);
    ASSERT_EQ(Recorder.Start(Channel, session), QString());
    EXPECT_TRUE(Recorder.IsActive());
    WaitForSound(2);
    Recorder.Stop();
    // Played seconds are the change in position divided by 176400.
    const double played = double(Sound::ChannelGetPosition(Channel) - startedAt) / 176400.0;
    EXPECT_FALSE(Recorder.IsActive());

    ASSERT_EQ(ResultCount(), 1);
    const TRecordingResult result = *Result();
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(result.FileName, session.FileName);
    // After the move, only the final file remains.
    EXPECT_FALSE(QFileInfo::exists(session.TempFileName));
    EXPECT_GT(result.Seconds, 1.0);
    EXPECT_GT(FileSeconds(result.FileName), 1.0);

    // The ID3v2 tag keeps the Cyrillic names; the ID3v1 tag is there too.
    TagLib::MPEG::File file(QFile::encodeName(result.FileName).constData());
    ASSERT_TRUE(file.hasID3v2Tag());
    EXPECT_EQ(QString::fromStdString(file.ID3v2Tag()->artist().to8Bit(true)), session.Artist);
    EXPECT_EQ(QString::fromStdString(file.ID3v2Tag()->title().to8Bit(true)), session.Title);
    // The ID3v2 year is the year the recording was made.
    EXPECT_EQ(file.ID3v2Tag()->year(), unsigned(QDate::currentDate().year()));
    EXPECT_TRUE(HasID3v1Tag(result.FileName));

    // Between the tags: the station's own frames, byte for byte, as long as what was played.
    const QByteArray audio = AudioOf(result.FileName);
    EXPECT_TRUE(StartsOnAFrame(audio));
    // Three copies back to back let a stretch that runs from the end of the four-second file into
    // its start still be found.
    EXPECT_TRUE((*Mp3 + *Mp3 + *Mp3).contains(audio)) << "the frames are the station's";
    EXPECT_NEAR(FileSeconds(result.FileName), played, 1.0);
}

TEST_F(StreamRecorderTest, FreeingTheChannelFinishesTheRecordingOnce)
{
    Play();
    ASSERT_EQ(Recorder.Start(Channel, Session(Records.path())), QString());
    WaitForSound(1);
    // What switching stations does: the channel goes, and its encoder with it.
    Sound::EncodeStop(Channel);
    Sound::StreamFree(Channel);
    Channel = 0;
    ASSERT_TRUE(WaitFor([&] { return ResultCount() > 0; }, 20000));
    // Finishing again after the channel's own finish must not add a second result.
    Recorder.FinishRecording();
    Sound::FlushCallbacks();
    EXPECT_EQ(ResultCount(), 1);
    EXPECT_EQ(Result()->Error, QString());
    EXPECT_TRUE(QFileInfo(Result()->FileName).isFile());
}

TEST_F(StreamRecorderTest, StartingAgainFinishesTheRunningRecordingFirst)
{
    Play();
    TEncodeSessionDesc first = Session(Records.path());
    ASSERT_EQ(Recorder.Start(Channel, first), QString());
    WaitForSound(1);
    TEncodeSessionDesc second = first;
    second.TempFileName = Temp.filePath("second.mp3");
    second.FileName = QDir(Records.path()).filePath("second.mp3");
    // The second Start finishes the first recording before it returns: one result is already there
    // and the first file has been moved.
    ASSERT_EQ(Recorder.Start(Channel, second), QString());
    EXPECT_EQ(ResultCount(), 1);
    EXPECT_TRUE(QFileInfo(first.FileName).isFile());
    WaitForSound(1);
    Recorder.Stop();
    EXPECT_EQ(ResultCount(), 2);
    EXPECT_TRUE(QFileInfo(second.FileName).isFile());
}

TEST_F(StreamRecorderTest, UnwritableFolderKeepsTheWholeRecording)
{
    Play();
    // A file where the folder should be: nothing can be created below it.
    const QString blocked = Records.filePath("blocked");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TEncodeSessionDesc session = Session(blocked);
    ASSERT_EQ(Recorder.Start(Channel, session), QString());
    WaitForSound(1);
    Recorder.Stop();
    ASSERT_EQ(ResultCount(), 1);
    const TRecordingResult result = *Result();
    // The move fails, so the result carries an error and names the temporary file, which still
    // holds the whole recording.
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_EQ(result.FileName, session.TempFileName);
    EXPECT_GT(FileSeconds(session.TempFileName), 0.5);
    // Nothing else appears in Records besides the blocking file.
    EXPECT_EQ(QDir(Records.path()).entryList(QDir::Files), QStringList{"blocked"});
}

TEST_F(StreamRecorderTest, StationWithoutMp3GoesThroughTheEncoder)
{
    const QByteArray ogg = OggVorbis(4.0);
    ASSERT_FALSE(ogg.isEmpty());
    // Replaces the server that SetUp made with one that sends Ogg.
    Server = std::make_unique<TIcyStreamServer>(ogg);
    Play();
    EXPECT_FALSE(Sound::ChannelIsMp3Stream(Channel));
    // A direct MP3 copy refuses a channel that is not MP3 and returns 0.
    EXPECT_EQ(Sound::EncodeCopyStart(Channel, Temp.filePath("copy.mp3")), 0u);
    const TEncodeSessionDesc session = Session(Records.path());
    // EncoderCommand is left unset here, so the default command does the encoding.
    ASSERT_EQ(Recorder.Start(Channel, session), QString());
    WaitForSound(1.5);
    Recorder.Stop();
    ASSERT_EQ(ResultCount(), 1);
    EXPECT_EQ(Result()->Error, QString());
    EXPECT_TRUE(StartsOnAFrame(AudioOf(session.FileName))) << "lame made an MP3 of it";
    EXPECT_GT(FileSeconds(session.FileName), 1.0);
}

TEST_F(StreamRecorderTest, UncreatableFileIsReportedAndNothingRuns)
{
    Play();
    TEncodeSessionDesc session = Session(Records.path());
    // The temporary file would sit in a folder that does not exist.
    session.TempFileName = Temp.filePath("no such folder/recording.mp3");
    // Start returns the error text, and neither a running recording nor a result follows.
    EXPECT_FALSE(Recorder.Start(Channel, session).isEmpty());
    EXPECT_FALSE(Recorder.IsActive());
    EXPECT_EQ(ResultCount(), 0);
}

TEST_F(StreamRecorderTest, MissingEncoderIsReportedAndNothingRuns)
{
    Play();
    // What a station that is not MP3 needs.
    Recorder.CopyMp3Streams = false;
    Recorder.EncoderCommand = QStringLiteral("no-such-mp3-encoder - \"%1\"");
    EXPECT_FALSE(Recorder.Start(Channel, Session(Records.path())).isEmpty());
    EXPECT_FALSE(Recorder.IsActive());
    // Finishing after a failed Start must not call Finished.
    Recorder.FinishRecording();
    EXPECT_EQ(ResultCount(), 0);
}

TEST(RecordingNames, SongFilesAreNamedAfterTheSong)
{
    // With an artist, the station name is left out. The slash becomes a space and the colon is
    // dropped. Partial songs get " (partial)". A title with no artist takes the station name as
    // its prefix, and an empty title leaves the station name alone.
    EXPECT_EQ(SongFileName("Rock FM", "Queen - Love of My Life", false), "Queen - Love of My Life.mp3");
    EXPECT_EQ(SongFileName("Rock FM", "AC/DC - Back: In Black", true), "AC DC - Back In Black (partial).mp3");
    EXPECT_EQ(SongFileName("Rock FM", "News at ten", false), "Rock FM - News at ten.mp3");
    EXPECT_EQ(SongFileName("Rock FM", "", true), "Rock FM (partial).mp3");
    // Parts with nothing usable in them become "Unknown".
    EXPECT_EQ(SongFileName("Rock FM", "... - <\x01>", false), "Unknown - Unknown.mp3");
    // A single part is cut to 100 characters.
    EXPECT_EQ(SafeFileNamePart(QString(300, QLatin1Char('x'))).size(), 100);
}

class SplitRecordingTest : public StreamRecorderTest
{
protected:
    // A station whose song changes every two seconds, one title with characters no file name
    // may hold.
    void PlaySongs()
    {
        // The first title holds a slash and a colon, so it checks name cleaning inside a split
        // recording.
        TIcyStreamServer::TOptions options;
        options.Titles = {QStringLiteral("AC/DC - Back: In Black"), QStringLiteral("Band Two - Second Song"),
                          QStringLiteral("Band Three - Third Song")};
        options.TitleIntervalMs = 2000;
        Server = std::make_unique<TIcyStreamServer>(*Mp3, options);
        Play();
        // Waits for the first metadata so that a title is already known when recording starts.
        ASSERT_TRUE(
            WaitFor([&] { return !Sound::ChannelGetTags(Channel, Sound::ETagKind::Meta).isEmpty(); }, 20000));
    }
    TSongSplit Split(bool dropPartial)
    {
        // Songs are written in Temp while they run and are moved into Records when they finish.
        TSongSplit split;
        split.StationName = QStringLiteral("Rock FM");
        split.TempFolder = Temp.path();
        split.Folder = Records.path();
        split.DropPartial = dropPartial;
        return split;
    }
    std::vector<TRecordingResult> AllResults()
    {
        std::lock_guard lock(Mutex);
        return Results;
    }
};

TEST_F(SplitRecordingTest, EverySongGetsItsOwnTaggedFileAndTheCutOnesAreMarked)
{
    PlaySongs();
    Recorder.SetSongSplit(Split(false));
    ASSERT_EQ(Recorder.Start(Channel, Session(Records.path())), QString());
    // Two changes of the title: the first song, one whole song, and the one now playing.
    ASSERT_TRUE(WaitFor([&] { return ResultCount() >= 2; }, 30000));
    WaitForSound(0.5);
    Recorder.Stop();

    const std::vector<TRecordingResult> results = AllResults();
    ASSERT_GE(results.size(), 3u);
    QByteArray songs;
    for (size_t at = 0; at < results.size(); ++at) {
        const TRecordingResult& song = results[at];
        SCOPED_TRACE(song.FileName.toStdString());
        EXPECT_EQ(song.Error, QString());
        EXPECT_FALSE(song.Dropped);
        // Only the first and the last song were cut, so only they are marked partial.
        EXPECT_EQ(song.Partial, at == 0 || at + 1 == results.size());
        EXPECT_TRUE(QFileInfo(song.FileName).isFile());
        // Every song lands directly in Records.
        EXPECT_EQ(QFileInfo(song.FileName).absolutePath(), QFileInfo(Records.path()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(song.FileName).fileName(),
                  SongFileName("Rock FM", song.Session.StreamTitle, song.Partial));
        TagLib::MPEG::File file(QFile::encodeName(song.FileName).constData());
        ASSERT_TRUE(file.hasID3v2Tag());
        EXPECT_EQ(QString::fromStdString(file.ID3v2Tag()->artist().to8Bit(true)), song.Session.Artist);
        EXPECT_EQ(QString::fromStdString(file.ID3v2Tag()->title().to8Bit(true)), song.Session.Title);
        // Each song is cut at frame boundaries out of the station's own frames.
        const QByteArray audio = AudioOf(song.FileName);
        EXPECT_TRUE(StartsOnAFrame(audio));
        // Four copies cover the longer recording that runs across the end of the station's file.
        EXPECT_TRUE((*Mp3 + *Mp3 + *Mp3 + *Mp3).contains(audio));
        songs += audio;
    }
    // One after the other the songs are a stretch of the station, give or take the frames that
    // passed while a finished song was tagged and moved (more of them on a loaded machine).
    EXPECT_GT(FileSeconds(results[1].FileName), 0.5);
    // 16000 * 4 = 64000 bytes, about four seconds at 128 kbit/s.
    EXPECT_GT(songs.size(), 16000 * 4);
    // The whole song in the middle is named and tagged after its stream title.
    const TRecordingResult& whole = results[1];
    const TRecordingTitle title = RecordingTitleOf("Rock FM", whole.Session.StreamTitle);
    EXPECT_EQ(whole.Session.Artist, title.Artist);
    EXPECT_FALSE(title.Artist.isEmpty());
    EXPECT_GT(whole.Seconds, 0.5);
    EXPECT_TRUE(QDir(Temp.path()).entryList(QDir::Files).isEmpty()) << "nothing is left behind";
}

TEST_F(SplitRecordingTest, CutSongsAreDroppedWhenAsked)
{
    PlaySongs();
    Recorder.SetSongSplit(Split(true));
    ASSERT_EQ(Recorder.Start(Channel, Session(Records.path())), QString());
    ASSERT_TRUE(WaitFor([&] { return ResultCount() >= 2; }, 30000));
    Recorder.Stop();

    const std::vector<TRecordingResult> results = AllResults();
    ASSERT_GE(results.size(), 3u);
    // The first and the last song were cut, so with DropPartial they are dropped.
    EXPECT_TRUE(results.front().Dropped);
    EXPECT_TRUE(results.back().Dropped);
    QStringList kept;
    for (const TRecordingResult& song : results)
        if (!song.Dropped)
            kept << QFileInfo(song.FileName).fileName();
    // Every other song is kept.
    EXPECT_EQ(kept.size(), int(results.size()) - 2);
    // Records holds exactly the kept files and nothing else.
    EXPECT_EQ(QDir(Records.path()).entryList(QDir::Files), kept);
    EXPECT_FALSE(kept.join(QLatin1Char('|')).contains(QStringLiteral("(partial)")));
    EXPECT_TRUE(QDir(Temp.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
