// Playlist files: an M3U written and read back, the forms of paths other players write (relative,
// "file://", Windows separators, addresses), PLS, and files that are no playlist.
#include "library/playlistfiles.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Writes the bytes to a file in the temporary home and returns its path; a failed open is recorded
// by EXPECT_TRUE, but the path is still returned.
QString Write(const TempHome& home, const QString& name, const QByteArray& bytes)
{
    const QString path = home.File(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}
} // namespace

TEST(PlaylistFilesTest, WrittenM3UReadsBackInOrder)
{
    TempHome home;
    const QList<TPlaylistFileEntry> entries = {{"/music/b.mp3", "Band - Beta\nline"},
                                               {"/music/Ä ö.mp3", "Ä"}};
    const QByteArray m3u = BuildM3U(entries);
    // The newline in the title is folded to a space, and -1 stands as the duration in the EXTINF
    // line.
    EXPECT_TRUE(m3u.startsWith("#EXTM3U\n#EXTINF:-1,Band - Beta line\n/music/b.mp3\n"));
    // Read back under an .m3u8 name, the non-ASCII path stays intact.
    const TPlaylistFileSongs songs = ReadPlaylistFile(Write(home, "list.m3u8", m3u));
    EXPECT_TRUE(songs.Error.isEmpty());
    EXPECT_EQ(songs.Paths, QStringList({"/music/b.mp3", "/music/Ä ö.mp3"}));
}

TEST(PlaylistFilesTest, PathFormsAndPls)
{
    TempHome home;
    const QString base = QDir::cleanPath(home.Path());
    const QString m3u = Write(home, "other.m3u",
                              "\xEF\xBB\xBF# comment\r\nsub/one.mp3\r\n\r\nfile:///music/two%20x.mp3\r\n"
                              "http://radio.example/live\r\n..\\up\\three.mp3\r\n");
    EXPECT_EQ(ReadPlaylistFile(m3u).Paths, QStringList({base + "/sub/one.mp3", "/music/two x.mp3",
                                                        QDir::cleanPath(base + "/../up/three.mp3")}));

    // A .txt name is still read as PLS from its [playlist] content. Key case and spaces around =
    // are accepted, Title and NumberOfEntries are ignored, and the https entry is dropped.
    const QString pls = Write(home, "list.txt",
                              "[playlist]\nFile1=/music/a.mp3\nTitle1=A\nfile2 = rel.ogg\nFile3=https://x/y\n"
                              "NumberOfEntries=3\n");
    EXPECT_EQ(ReadPlaylistFile(pls).Paths, QStringList({"/music/a.mp3", base + "/rel.ogg"}));
}

TEST(PlaylistFilesTest, WhatIsNoPlaylistIsRefused)
{
    TempHome home;
    struct TCase
    {
        QString Path;
        const char* Reason;
    };
    // One file is a byte over MaxPlaylistFileSize and one holds NUL bytes; each must come back
    // with no paths and its reason at the end of the error.
    const TCase cases[] = {
        {home.File("missing.m3u"), "it cannot be opened"},
        {Write(home, "big.m3u", QByteArray(MaxPlaylistFileSize + 1, 'a')), "it is too large for a playlist"},
        {Write(home, "binary.m3u", QByteArray("ID3\0\0\0", 6)), "it is not a text file"},
    };
    for (const TCase& c : cases) {
        const TPlaylistFileSongs songs = ReadPlaylistFile(c.Path);
        EXPECT_TRUE(songs.Paths.isEmpty());
        EXPECT_TRUE(songs.Error.endsWith(QLatin1String(c.Reason))) << songs.Error.toStdString();
    }
}
