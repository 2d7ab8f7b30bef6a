// Tag edits written into audio files: the chosen fields land in the file and the others stay;
// a read-only file, a vanished one and one TagLib cannot tag are refused with a message and
// left exactly as they were, with no copy left behind.
#include "libraryfixtures.h"

#include "library/audiotags.h"
#include "library/tagfilewriter.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file
// compares equal before and after.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TTagEditValues Edit()
{
    TTagEditValues values;
    // A Cyrillic title checks that non-Latin text survives the write and the read.
    values.Title = QStringLiteral("Новая песня");
    values.Artist = QStringLiteral("Crew");
    values.Year = QStringLiteral("2020");
    values.Genre = 9; // "Jazz"
    return values;
}
} // namespace

TEST(TagFileWriterTest, WritesTheChosenFieldsThroughACopy)
{
    TempHome home;
    const QString path = home.File(QStringLiteral("song.mp3"));
    TMP3Tag tag;
    tag.Title = QStringLiteral("Old");
    tag.Artist = QStringLiteral("Band");
    tag.Album = QStringLiteral("Album");
    // The file starts with a full tag so the test can see which fields were replaced and which
    // stayed.
    ASSERT_TRUE(WriteTaggedFile(path, QStringLiteral("mp3"), tag, QStringLiteral("Rock")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // An empty message means the write succeeded.
    EXPECT_EQ(
        WriteTagFields(path, TagField::Title | TagField::Artist | TagField::Year | TagField::Genre, Edit()),
        QString());
    TMP3Tag read;
    ASSERT_TRUE(ReadAudioTag(path, read));
    EXPECT_EQ(read.Title, QStringLiteral("Новая песня"));
    EXPECT_EQ(read.Artist, QStringLiteral("Crew"));
    EXPECT_EQ(read.Album, QStringLiteral("Album")) << "a field not chosen stays";
    EXPECT_EQ(read.Year, QStringLiteral("2020"));
    EXPECT_EQ(read.Genre, 9);
    // The bits of the current user depend on who runs the test.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Hidden files are listed too, so any leftover working copy would show here.
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
}

TEST(TagFileWriterTest, RefusedFilesStayAsTheyWere)
{
    TempHome home;
    const QString readOnly = home.File(QStringLiteral("locked.mp3"));
    ASSERT_TRUE(WriteTaggedFile(readOnly, QStringLiteral("mp3"), TMP3Tag(), QString()));
    // Owner read only, so the write must be refused.
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    // 4096 bytes of text under an .ogg name give TagLib nothing it can tag.
    const QString notAudio = home.File(QStringLiteral("noise.ogg"));
    {
        QFile file(notAudio);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    struct TCase
    {
        QString Path;
        const char* Reason;
    };
    const TCase cases[] = {
        {readOnly, "the file is read-only"},
        {home.File(QStringLiteral("gone.mp3")), "the file does not exist"},
        {notAudio, "the tag could not be written"},
    };
    for (const TCase& c : cases) {
        const QByteArray before = Bytes(c.Path);
        const QString message = WriteTagFields(c.Path, TagField::All, Edit());
        EXPECT_TRUE(message.startsWith(QStringLiteral("The tags were not written into ")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QLatin1String(c.Reason))) << message.toStdString();
        // Each refused file keeps its bytes; for the missing one both reads are empty.
        EXPECT_EQ(Bytes(c.Path), before);
    }
    // Write permission is given back before the listing, which must show no copy and no file for
    // the missing path.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"locked.mp3", "noise.ogg"}));
}
