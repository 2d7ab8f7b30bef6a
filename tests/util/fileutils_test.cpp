// Whole-file reading and writing, moving, copying trees and the recursive listing, on files
// the tests create in a temporary folder.
#include "qtprinters.h"
#include "util/fileerror.h"
#include "util/fileutils.h"
#include "util/nativepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fresh temporary folder. Make creates parent folders, and its file is
// closed when the QFile goes out of scope, before the path is returned. Content gives "<missing>"
// for an unreadable file, so that file never equals expected content, not even empty content.
class FilesTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    QString Path(const QString& name) const { return Dir.filePath(name); }

    QString Make(const QString& name, const QByteArray& bytes = "data") const
    {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray Content(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(FilesTest, WriteTruncatesAndReadReturnsTheExactBytes)
{
    const QString file = Path(QStringLiteral("a.txt"));
    // The explicit length of 12 keeps the embedded zero byte: 6 for "line\r\n", 2 for the two raw
    // bytes and 4 for " end".
    const QByteArray bytes("line\r\n\x00\xff end", 12);
    // Writing 1000 bytes first shows that the shorter write truncates the file rather than
    // overwriting it in place.
    WriteTextFile(file, QByteArray(1000, 'x'));
    WriteTextFile(file, bytes);
    EXPECT_EQ(ReadTextFile(file), bytes);
    // The QString overload writes UTF-8.
    WriteTextFile(file, QStringLiteral("Привет"));
    EXPECT_EQ(ReadTextFile(file), QStringLiteral("Привет").toUtf8());
    WriteTextFile(file, QByteArray());
    EXPECT_EQ(ReadTextFile(file), QByteArray());
}

TEST_F(FilesTest, ReadingAndWritingFailuresRaise)
{
    EXPECT_THROW(ReadTextFile(Path(QStringLiteral("missing.txt"))), EFileError);
    // A folder path must throw as well.
    EXPECT_THROW(ReadTextFile(Dir.path()), EFileError);
    EXPECT_THROW(WriteTextFile(Path(QStringLiteral("no/such/folder/a.txt")), QByteArray("x")), EFileError);
    // A second failing read to inspect the message, which must name the file.
    try {
        ReadTextFile(Path(QStringLiteral("missing.txt")));
    } catch (const EFileError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("missing.txt")));
    }
}

TEST_F(FilesTest, FileSizeOfIsZeroForWhatIsNotAFile)
{
    // A missing path, a folder and an empty path all give 0 rather than an error.
    EXPECT_EQ(FileSizeOf(Make(QStringLiteral("five"), "12345")), 5);
    EXPECT_EQ(FileSizeOf(Path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(FileSizeOf(Dir.path()), 0);
    EXPECT_EQ(FileSizeOf(QString()), 0);
}

TEST_F(FilesTest, MoveOrCopyFileMovesOrCopiesOverTheTarget)
{
    const QString source = Make(QStringLiteral("src.mp3"), "new");
    const QString target = Path(QStringLiteral("media/dst.mp3"));
    QDir().mkpath(Path(QStringLiteral("media")));
    EXPECT_TRUE(MoveOrCopyFile(source, target));
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(Content(target), QByteArray("new"));

    // The target exists: the move is refused, the copy replaces it and the source stays.
    const QString again = Make(QStringLiteral("src2.mp3"), "newer");
    EXPECT_TRUE(MoveOrCopyFile(again, target));
    EXPECT_EQ(Content(target), QByteArray("newer"));
    EXPECT_TRUE(QFile::exists(again));
    // Exactly one file is left in the folder, so no temporary or backup copy stays behind.
    EXPECT_EQ(QDir(Path(QStringLiteral("media"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_FALSE(MoveOrCopyFile(Path(QStringLiteral("gone")), Path(QStringLiteral("nowhere"))));
    // As documented: true whenever the target exists afterwards.
    EXPECT_TRUE(MoveOrCopyFile(Path(QStringLiteral("gone")), target));
    EXPECT_EQ(Content(target), QByteArray("newer"));
    // The target folder is missing, so the call fails even though the source exists.
    EXPECT_FALSE(MoveOrCopyFile(again, Path(QStringLiteral("no/such/folder/x"))));
}

TEST_F(FilesTest, ShellCopyCopiesFilesIntoNamesOrFolders)
{
    const QString source = Make(QStringLiteral("podcast.mp3"), "audio");
    EXPECT_TRUE(ShellCopy(source, Path(QStringLiteral("saved.mp3"))));
    EXPECT_EQ(Content(Path(QStringLiteral("saved.mp3"))), QByteArray("audio"));

    Make(QStringLiteral("out/podcast.mp3"), "old and longer");
    // Onto an existing folder the file lands inside under its own name, and it fully replaces a
    // longer old file.
    EXPECT_TRUE(ShellCopy(source, Path(QStringLiteral("out"))));
    EXPECT_EQ(Content(Path(QStringLiteral("out/podcast.mp3"))), QByteArray("audio"));
    EXPECT_EQ(Content(source), QByteArray("audio"));

    EXPECT_FALSE(ShellCopy(Path(QStringLiteral("missing")), Path(QStringLiteral("x"))));
    EXPECT_FALSE(ShellCopy(source, Path(QStringLiteral("no/such/folder/x.mp3"))));
}

TEST_F(FilesTest, ShellCopyCopiesFolderTrees)
{
    Make(QStringLiteral("tree/a.txt"), "a");
    Make(QStringLiteral("tree/.hidden"), "h");
    Make(QStringLiteral("tree/sub/deep/b.txt"), "b");
    QDir().mkpath(Path(QStringLiteral("tree/empty")));

    // Onto a new path the tree is copied under that name, hidden files and empty folders included.
    EXPECT_TRUE(ShellCopy(Path(QStringLiteral("tree")), Path(QStringLiteral("copy"))));
    EXPECT_EQ(Content(Path(QStringLiteral("copy/a.txt"))), QByteArray("a"));
    EXPECT_EQ(Content(Path(QStringLiteral("copy/.hidden"))), QByteArray("h"));
    EXPECT_EQ(Content(Path(QStringLiteral("copy/sub/deep/b.txt"))), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("copy/empty"))).isDir());

    // Onto an existing folder the tree lands inside it.
    QDir().mkpath(Path(QStringLiteral("backup")));
    EXPECT_TRUE(ShellCopy(Path(QStringLiteral("tree")), Path(QStringLiteral("backup"))));
    EXPECT_EQ(Content(Path(QStringLiteral("backup/tree/sub/deep/b.txt"))), QByteArray("b"));
}

TEST_F(FilesTest, ShellCopyRefusesToCopyAFolderIntoItself)
{
    Make(QStringLiteral("tree/a.txt"));
    // Both the folder itself and a path inside it are refused, and nothing partial is created.
    EXPECT_FALSE(ShellCopy(Path(QStringLiteral("tree")), Path(QStringLiteral("tree"))));
    EXPECT_FALSE(ShellCopy(Path(QStringLiteral("tree")), Path(QStringLiteral("tree/inner/copy"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("tree/tree"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("tree/inner"))));
}

TEST_F(FilesTest, ShellCopyReportsProgressAndCanBeCancelled)
{
    // A 3 MiB file plus 100 bytes, so the expected total is 3145728 + 100 = 3145828, and each
    // report must be larger than the one before.
    Make(QStringLiteral("tree/one"), QByteArray(3 << 20, 'x'));
    Make(QStringLiteral("tree/two"), QByteArray(100, 'y'));
    qint64 last = -1;
    qint64 total = -1;
    EXPECT_TRUE(
        ShellCopy(Path(QStringLiteral("tree")), Path(QStringLiteral("copy")), [&](qint64 done, qint64 all) {
            EXPECT_GT(done, last);
            last = done;
            total = all;
            return true;
        }));
    EXPECT_EQ(total, (3 << 20) + 100);
    EXPECT_EQ(last, total);

    Make(QStringLiteral("other/one"), "keep me");
    // Returning false cancels the copy, which then reports failure, and the existing target keeps
    // its old content.
    EXPECT_FALSE(ShellCopy(Path(QStringLiteral("tree/one")), Path(QStringLiteral("other/one")),
                           [](qint64, qint64) { return false; }));
    EXPECT_EQ(Content(Path(QStringLiteral("other/one"))), QByteArray("keep me"));
}

// Files directly under root come first in name order. Then the files one level down follow, by
// folder name (.hidden, sub1, sub2), then those two levels down. Matching ignores case (c.TXT),
// and "*.*" also matches a name without a dot.
TEST_F(FilesTest, FindFilesRecursiveListsFoldersBreadthFirst)
{
    Make(QStringLiteral("root/b.txt"));
    Make(QStringLiteral("root/a.txt"));
    Make(QStringLiteral("root/noext"));
    Make(QStringLiteral("root/sub2/c.TXT"));
    Make(QStringLiteral("root/sub1/d.txt"));
    Make(QStringLiteral("root/sub1/deep/e.txt"));
    Make(QStringLiteral("root/.hidden/f.txt"));
    // A link back to the root must not loop.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("root")), Path(QStringLiteral("root/sub1/loop"))));

    // The search root is given once with and once without a trailing slash; both must yield paths
    // with a single separator.
    const QString root = Path(QStringLiteral("root/"));
    const auto full = [&](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << root + name;
        return paths;
    };
    EXPECT_EQ(
        FindFilesRecursive(Path(QStringLiteral("root")), QStringLiteral("*.*")),
        full({"a.txt", "b.txt", "noext", ".hidden/f.txt", "sub1/d.txt", "sub2/c.TXT", "sub1/deep/e.txt"}));
    EXPECT_EQ(FindFilesRecursive(root, QStringLiteral("*.txt")),
              full({"a.txt", "b.txt", ".hidden/f.txt", "sub1/d.txt", "sub2/c.TXT", "sub1/deep/e.txt"}));
    EXPECT_EQ(FindFilesRecursive(root, QStringLiteral("?.t?t")).size(), 6);
    EXPECT_EQ(FindFilesRecursive(root, QStringLiteral("no*")), full({"noext"}));
    // Brackets are not a character set here, so no file matches.
    EXPECT_EQ(FindFilesRecursive(root, QStringLiteral("[a].txt")), QStringList());
    EXPECT_TRUE(FindFilesRecursive(Path(QStringLiteral("missing")), QStringLiteral("*.*")).isEmpty());
    // A file path instead of a folder gives an empty list, as a missing folder does.
    EXPECT_TRUE(FindFilesRecursive(Path(QStringLiteral("root/a.txt")), QStringLiteral("*.*")).isEmpty());
}

TEST_F(FilesTest, SpecialFolderIsCreated)
{
    // XDG_DATA_HOME is pointed at a folder that does not exist yet and is restored right after the
    // call; SpecialFolder must create that folder.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("xdg/data")).toUtf8());
    const QString folder = SpecialFolder(QStandardPaths::GenericDataLocation);
    if (previous.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
    EXPECT_EQ(folder, Path(QStringLiteral("xdg/data")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace

namespace {
// A folder's names as listed in one pass read as NativeNameText reads each one: plain, UTF-8,
// with a byte order mark in front, and in the legacy code page.
TEST(NativeFolderListing, NamesReadAsEachNameAlone)
{
    QTemporaryDir dir;
    const QList<QByteArray> raw{"plain.mp3", "Bj\xC3\xB6rk.mp3", "\xEF\xBB\xBF" "bom.mp3", "caf\xE9.mp3"};
    TEntryNameSet expected;
    for (const QByteArray& name : raw) {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        QFile file;
        // fopen takes the raw bytes, so the names reach the disk unchanged, and the QFile closes
        // the handle it was given.
        ASSERT_TRUE(file.open(::fopen(path.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        // The expected set is each raw name read alone through NativeNameText.
        expected.insert(NativeNameText(name));
    }
    TEntryNameSet names;
    ASSERT_TRUE(NativeFolderEntryNames(dir.path(), names));
    EXPECT_EQ(names, expected);
    // Lookup by QStringView works and is case sensitive.
    EXPECT_TRUE(names.contains(QStringView(u"Bj\u00F6rk.mp3")));
    EXPECT_FALSE(names.contains(QStringView(u"bj\u00F6rk.mp3")));
    // A missing folder returns false.
    EXPECT_FALSE(NativeFolderEntryNames(dir.path() + "/missing", names));
}
} // namespace
