// Reading tags of generated files of every format, legacy code-page texts, hostile files and
// the ID3v1 writer, on real files in a temporary folder.
#include "libraryfixtures.h"

#include "library/audiotags.h"
#include "library/legacytext.h"
#include "util/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class AudioTagsTest : public ::testing::Test
{
protected:
    ~AudioTagsTest() override { SetLegacyTagCodePage(0); }

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // An untagged MP3 body (the generated template without any tag).
    QByteArray Mp3Body()
    {
        const QString path = Path(QStringLiteral("body.mp3"));
        EXPECT_TRUE(WriteAudioFile(path, QStringLiteral("mp3")));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString WriteBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QByteArray Tail128(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        file.seek(file.size() - 128);
        return file.read(128);
    }

    QTemporaryDir Dir;
};

TMP3Tag KnownTag(const QString& title)
{
    TMP3Tag tag;
    tag.Title = title;
    tag.Artist = QStringLiteral("Кино");
    tag.Album = QStringLiteral("Группа крови");
    tag.Year = QStringLiteral("1988");
    tag.Track = 7;
    return tag;
}
} // namespace

TEST_F(AudioTagsTest, EveryFormatReadsItsTag)
{
    for (const char* format : {"mp3", "ogg", "opus", "oga", "flac", "wav", "m4a"}) {
        SCOPED_TRACE(format);
        const QString path = Path(QStringLiteral("song.") + QString::fromLatin1(format));
        const TMP3Tag written = KnownTag(QStringLiteral("Песня ") + QString::fromLatin1(format));
        ASSERT_TRUE(WriteTaggedFile(path, QString::fromLatin1(format), written, QStringLiteral("rock")));
        TMP3Tag read;
        ASSERT_TRUE(ReadAudioTag(path, read));
        EXPECT_EQ(read.Title, written.Title);
        EXPECT_EQ(read.Artist, written.Artist);
        EXPECT_EQ(read.Album, written.Album);
        EXPECT_EQ(read.Year, QStringLiteral("1988"));
        EXPECT_EQ(read.Track, 7);
        EXPECT_EQ(read.Genre, 18); // Rock is ID3v1 genre 17
        EXPECT_TRUE(read.Comment.isEmpty());
        EXPECT_TRUE(read.FileName.isEmpty());
    }
}

TEST_F(AudioTagsTest, TrackAndGenreTexts)
{
    const QByteArray body = Mp3Body();
    const struct
    {
        QByteArray Track;
        QByteArray Genre;
        int ExpectedTrack;
        int ExpectedGenre;
    } cases[] = {
        {"07", "Rock", 7, 18},        {"7/12", "rock", 7, 18}, // a track with its total keeps its number
        {"300", "Blues", 0, 1},      // past one byte: no track rather than a wrong one
        {"x", "Power Ballad", 0, 0}, // the genre list spells it "Poweer Ballad"
        {"", "(17)", 0, 18},         // a numbered ID3v1 genre reference
        {"1", "Unknown style", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Track.toStdString() + " / " + c.Genre.toStdString());
        QList<QPair<QByteArray, QByteArray>> frames = {{"TIT2", "Title"}, {"TCON", c.Genre}};
        if (!c.Track.isEmpty())
            frames.append({"TRCK", c.Track});
        const QString path = WriteBytes(QStringLiteral("numbers.mp3"), Id3v2Latin1Tag(frames) + body);
        TMP3Tag tag;
        ASSERT_TRUE(ReadAudioTag(path, tag));
        EXPECT_EQ(tag.Track, c.ExpectedTrack);
        EXPECT_EQ(tag.Genre, c.ExpectedGenre);
    }
}

TEST_F(AudioTagsTest, UntaggedEncodingsDecodeInTheLegacyCodePage)
{
    const QByteArray body = Mp3Body();
    const QString title = QStringLiteral("Группа крови");
    const struct
    {
        int CodePage;
        QByteArray Bytes;
        QString Expected;
        bool FitsId3v1; // the code page can hold the text
    } cases[] = {
        {1251, ConvertFromUnicode(title, 1251), title, true},
        {1252, ConvertFromUnicode(QStringLiteral("Café"), 1252), QStringLiteral("Café"), true},
        {1252, title.toUtf8(), title, false}, // UTF-8 written into a "Latin-1" frame stays UTF-8
        {1251, "Plain", QStringLiteral("Plain"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        SetLegacyTagCodePage(c.CodePage);
        const QString v2 = WriteBytes(QStringLiteral("v2.mp3"), Id3v2Latin1Tag({{"TIT2", c.Bytes}}) + body);
        TMP3Tag tag;
        ASSERT_TRUE(ReadAudioTag(v2, tag));
        EXPECT_EQ(tag.Title, c.Expected);
        if (!c.FitsId3v1)
            continue;

        // The same text in an ID3v1 tag alone.
        const QString v1 = WriteBytes(QStringLiteral("v1.mp3"), body);
        TMP3Tag stamp;
        stamp.Artist = c.Expected;
        ASSERT_TRUE(WriteID3v1Tag(stamp, v1));
        ASSERT_TRUE(ReadAudioTag(v1, tag));
        EXPECT_EQ(tag.Artist, c.Expected);
    }
}

TEST_F(AudioTagsTest, HostileFilesGiveAResultWithoutCrashing)
{
    const QByteArray body = Mp3Body();
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty.mp3", QByteArray()},
        {"junk.ogg", QByteArray(4096, 'j')},
        {"truncated.flac", QByteArray("fLaC\0\0\0\x22", 8)},
        {"cut.mp3", (Id3v2Latin1Tag({{"TIT2", "Cut"}}) + body).left(20)},
        {"junk.m4a", QByteArray("\0\0\0\x18"
                                "ftypM4A ",
                                12) +
                         QByteArray(100, '\0')},
        {"huge-frame-size.mp3", QByteArray("ID3\x03\0\0\x7F\x7F\x7F\x7F"
                                           "TIT2\x7F\xFF\xFF\xFF\0\0\0",
                                           21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMP3Tag tag;
        tag.Title = QStringLiteral("stale");
        ReadAudioTag(WriteBytes(QString::fromLatin1(c.Name), c.Bytes), tag);
        EXPECT_NE(tag.Title, QStringLiteral("stale")); // the record was cleared or filled
    }

    // A 10 MB embedded picture does not hide the title.
    // (The frame's encoding byte comes from Id3v2Latin1Tag: mime type, picture type, empty
    // description, then the picture.)
    const QByteArray apic = QByteArray("image/jpeg\0\x03\0", 13) + QByteArray(10 * 1024 * 1024, '\xFF');
    const QString pictured = WriteBytes(QStringLiteral("pictured.mp3"),
                                        Id3v2Latin1Tag({{"TIT2", "With cover"}, {"APIC", apic}}) + body);
    TMP3Tag tag;
    ASSERT_TRUE(ReadAudioTag(pictured, tag));
    EXPECT_EQ(tag.Title, QStringLiteral("With cover"));

    // A missing file leaves the record as it was.
    tag.Title = QStringLiteral("kept");
    EXPECT_FALSE(ReadAudioTag(Path(QStringLiteral("missing.mp3")), tag));
    EXPECT_EQ(tag.Title, QStringLiteral("kept"));
}

TEST_F(AudioTagsTest, Id3v1WriterLayout)
{
    SetLegacyTagCodePage(1251);
    TMP3Tag tag;
    tag.Title = QString(35, QLatin1Char('t'));
    tag.Artist = QStringLiteral("Ария");
    tag.Year = QStringLiteral("2009");
    tag.Comment = QString(40, QLatin1Char('c'));
    tag.Track = 9;
    tag.Genre = 18;

    const QString path = WriteBytes(QStringLiteral("short.MP3"), QByteArray(50, 'a'));
    EXPECT_FALSE(HasID3v1Tag(path)); // shorter than a tag
    ASSERT_TRUE(WriteID3v1Tag(tag, path));
    ASSERT_TRUE(WriteID3v1Tag(tag, path)); // the second write finds the first and overwrites it
    EXPECT_EQ(QFileInfo(path).size(), 50 + 128);
    EXPECT_TRUE(HasID3v1Tag(path));
    const QByteArray bytes = Tail128(path);
    EXPECT_EQ(bytes.left(3), "TAG");
    EXPECT_EQ(bytes.mid(3, 30), QByteArray(30, 't'));
    EXPECT_EQ(bytes.mid(33, 4), "\xC0\xF0\xE8\xFF"); // "Ария" in windows-1251
    EXPECT_EQ(bytes.at(37), '\0');
    EXPECT_EQ(bytes.mid(93, 4), "2009");
    EXPECT_EQ(bytes.mid(97, 28), QByteArray(28, 'c'));
    EXPECT_EQ(bytes.at(125), '\0'); // so byte 126 always reads as the track
    EXPECT_EQ(bytes.at(126), 9);
    EXPECT_EQ(bytes.at(127), 17);

    // Genres outside 1-126 are written as 255.
    tag.Genre = UnclassifiedGenre;
    ASSERT_TRUE(WriteID3v1Tag(tag, path));
    EXPECT_EQ(static_cast<unsigned char>(Tail128(path).at(127)), 255);

    // A read-only recording still gets its tag.
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_TRUE(WriteID3v1Tag(tag, path));
}

TEST_F(AudioTagsTest, Id3v1WriterRefusesWhatIsNotAnMp3)
{
    const QByteArray original(300, 'o');
    const QString ogg = WriteBytes(QStringLiteral("song.ogg"), original);
    EXPECT_FALSE(WriteID3v1Tag(TMP3Tag(), ogg));
    QFile file(ogg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    EXPECT_FALSE(WriteID3v1Tag(TMP3Tag(), Path(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(HasID3v1Tag(Path(QStringLiteral("missing.mp3"))));
}
