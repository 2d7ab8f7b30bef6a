// The folder scanner and the library operations on a real database in a temporary home and
// real generated folder trees.
#include "libraryfixtures.h"

#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "library/legacytext.h"
#include "library/medialibrary.h"
#include "storage/datamanager.h"
#include "support/temphome.h"
#include "support/waitfor.h"
#include "util/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
class FolderScanTest : public ::testing::Test
{
protected:
    FolderScanTest()
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.Path(), 1033);
        Db->LoadLookups();
        Db->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Music = Home.Path() + QStringLiteral("music");
        QDir().mkpath(Music);
        Restart();
    }
    ~FolderScanTest() override
    {
        Library.reset();
        Scanner.reset();
        Registry.reset();
        Db.reset();
    }

    // A fresh registry, scanner and library on the same database, as after a program start.
    void Restart()
    {
        Library.reset();
        Scanner.reset();
        Registry.reset();
        Registry = std::make_unique<TPloxaObjects>(*Db);
        Scanner = std::make_unique<TMediaFolderSyncThread>(*Db);
        Library = std::make_unique<TMediaLibrary>(*Db, *Scanner);
    }

    // Start-up: folders load their files (removing vanished ones) and are queued; then the
    // scanner runs until nothing is left.
    void StartAndScan()
    {
        for (TPloxaMediaFolder* folder : Library->LoadMediaFolders(0))
            Library->LoadFolderFiles(folder);
        Scan();
    }
    void Scan()
    {
        Scanner->Resume();
        ASSERT_TRUE(WaitFor([this] { return Scanner->IsIdle(); }, 60000));
    }

    QString MakeFile(const QString& relative, const QString& format = QString(), const TMP3Tag& tag = {},
                     const QString& genre = QString())
    {
        const QString path = Music + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        const QString kind = format.isEmpty() ? QFileInfo(path).suffix().toLower() : format;
        EXPECT_TRUE(WriteTaggedFile(path, kind, tag, genre)) << path.toStdString();
        return path;
    }
    void MakeBytes(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(Music + QLatin1Char('/') + relative).path());
        QFile file(Music + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    int Count(const QString& sql, const QVariantList& params = {}) { return Db->ScalarInt(sql, params); }
    int FileRows() { return Count(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file")); }
    int FolderRows() { return Count(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_folder")); }
    QString FileField(const QString& path, const char* column)
    {
        return Db->ScalarStr(
            QStringLiteral("SELECT %1 FROM ploxa_media_file WHERE name = ?").arg(QString::fromLatin1(column)),
            {path});
    }
    TPloxaMediaFolder* FolderOf(const QString& path)
    {
        for (TPloxaCustomItem* item : Registry->MediaFolderList.Snapshot())
            if (static_cast<TPloxaMediaFolder*>(item)->FolderPath == path)
                return static_cast<TPloxaMediaFolder*>(item);
        return nullptr;
    }

    TempHome Home;
    QString Music;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    std::unique_ptr<TMediaFolderSyncThread> Scanner;
    std::unique_ptr<TMediaLibrary> Library;
};

TMP3Tag Tagged(const QString& title, const QString& artist)
{
    TMP3Tag tag;
    tag.Title = title;
    tag.Artist = artist;
    tag.Album = QStringLiteral("Album");
    tag.Year = QStringLiteral("1999");
    tag.Track = 3;
    return tag;
}
} // namespace

TEST_F(FolderScanTest, TreeIsListedWithTagsAndARescanTakesOnlyTheDifference)
{
    const QString a =
        MakeFile(QStringLiteral("a.mp3"), {}, Tagged(QStringLiteral("Звезда"), QStringLiteral("Кино")),
                 QStringLiteral("Rock"));
    const QString upper = MakeFile(QStringLiteral("Song.MP3"), QStringLiteral("mp3"));
    const QString flac =
        MakeFile(QStringLiteral("sub/b.flac"), {}, Tagged(QStringLiteral("B"), QStringLiteral("X")));
    const QString ogg =
        MakeFile(QStringLiteral("sub/deeper/c.ogg"), {}, Tagged(QStringLiteral("C"), QStringLiteral("Y")));
    const QString hidden = MakeFile(QStringLiteral(".hidden.opus"));
    MakeBytes(QStringLiteral("notes.txt"), "not audio");
    MakeBytes(QStringLiteral("cover.jpg"), "not audio");

    const int root = Library->AddFolderTree(Music + QLatin1Char('/'));
    EXPECT_EQ(FolderRows(), 3); // the whole folder tree is added at once
    EXPECT_EQ(Count(QStringLiteral("SELECT parent_id FROM ploxa_media_folder WHERE folder = ?"), {Music}), 0);
    StartAndScan();

    EXPECT_EQ(Library->Counts().FilesAdded, 5);
    EXPECT_EQ(FileRows(), 5);
    EXPECT_EQ(FileField(a, "title"), QStringLiteral("Звезда"));
    EXPECT_EQ(FileField(a, "artist_name"), QStringLiteral("Кино"));
    EXPECT_EQ(FileField(a, "year_name"), QStringLiteral("1999"));
    EXPECT_EQ(FileField(a, "track"), QStringLiteral("3"));
    EXPECT_EQ(FileField(a, "genre_id"), QStringLiteral("18"));
    EXPECT_EQ(FileField(upper, "title"), QStringLiteral("Song")); // untitled: the file name
    EXPECT_EQ(FileField(ogg, "title"), QStringLiteral("C"));
    EXPECT_FALSE(FileField(hidden, "id").isEmpty());
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file WHERE name LIKE '%.txt' OR name LIKE "
                             "'%.jpg'")),
        0);
    // The items hang in their folders, and the files joined the view nodes of their tags.
    ASSERT_NE(FolderOf(Music + QStringLiteral("/sub")), nullptr);
    EXPECT_EQ(FolderOf(Music + QStringLiteral("/sub"))->Children.Count(), 1);
    EXPECT_EQ(FolderOf(Music + QStringLiteral("/sub/deeper"))->Depth, 2);
    EXPECT_NE(Registry->ArtistList.FindByName(QStringLiteral("Кино")), nullptr);

    // On disk: one file goes, one comes, a new folder with a file appears.
    QFile::remove(a);
    const QString m4a = MakeFile(QStringLiteral("sub/new.m4a"));
    const QString wav = MakeFile(QStringLiteral("later/d.wav"));
    Restart();
    StartAndScan();
    EXPECT_EQ(Library->Counts().FilesAdded, 2);
    EXPECT_EQ(Library->Counts().FilesRemoved, 1);
    EXPECT_TRUE(FileField(a, "id").isEmpty());
    EXPECT_FALSE(FileField(m4a, "id").isEmpty());
    EXPECT_FALSE(FileField(wav, "id").isEmpty());
    EXPECT_EQ(FileRows(), 6);

    // Nothing changed: nothing is added or removed, and adding the root again adds nothing.
    Restart();
    EXPECT_EQ(Library->AddFolderTree(Music), root);
    StartAndScan();
    EXPECT_EQ(Library->Counts().FilesAdded, 0);
    EXPECT_EQ(Library->Counts().FilesRemoved, 0);
    EXPECT_EQ(Library->Counts().FoldersAdded, 0);
    EXPECT_EQ(FileRows(), 6);
    Q_UNUSED(flac);
}

TEST_F(FolderScanTest, NewSubfoldersAreFoundBreadthFirst)
{
    // Stored as a bare root, the scanner has to find x, then x/y, then the file in x/y.
    const QString deep = MakeFile(QStringLiteral("x/y/z.mp3"));
    bool existed = false;
    Db->AddMediaFolder(0, Music, existed);
    StartAndScan();
    EXPECT_EQ(Scanner->FoldersScanned(), 3);
    EXPECT_EQ(Library->Counts().FoldersAdded, 2);
    EXPECT_FALSE(FileField(deep, "id").isEmpty());
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_folder fld INNER JOIN ploxa_media_folder par "
                             "ON fld.parent_id = par.id WHERE fld.folder = ? AND par.folder = ?"),
              {Music + QStringLiteral("/x/y"), Music + QStringLiteral("/x")}),
        1);
}

TEST_F(FolderScanTest, HostileEntriesAreListedAndTheScanFinishes)
{
    SetLegacyTagCodePage(1251);
    MakeBytes(QStringLiteral("empty.mp3"), QByteArray());
    MakeBytes(QStringLiteral("junk.ogg"), QByteArray(5000, 'j'));
    MakeBytes(QStringLiteral("cut.flac"), QByteArray("fLaC\0\0", 6));
    // A symbolic link back to the root and one to a parent would make the tree endless.
    QDir().mkpath(Music + QStringLiteral("/inner"));
    ASSERT_EQ(
        ::symlink(Music.toUtf8().constData(), (Music + QStringLiteral("/inner/loop")).toUtf8().constData()),
        0);
    ASSERT_EQ(::symlink(".", (Music + QStringLiteral("/self")).toUtf8().constData()), 0);
    // A name in windows-1251 bytes, which is not valid UTF-8.
    const QByteArray legacyName = QFile::encodeName(Music) + "/\xCA\xE8\xED\xEE.mp3";
    const QString taggedTemplate = MakeFile(QStringLiteral("template.mp3"), {},
                                            Tagged(QStringLiteral("Legacy"), QStringLiteral("Artist")));
    ASSERT_EQ(::rename(QFile::encodeName(taggedTemplate).constData(), legacyName.constData()), 0);

    Library->AddFolderTree(Music);
    StartAndScan();
    SetLegacyTagCodePage(0);

    // Broken files are listed under their file names, genre "Unclassified".
    for (const char* name : {"empty.mp3", "junk.ogg", "cut.flac"}) {
        SCOPED_TRACE(name);
        const QString path = Music + QLatin1Char('/') + QString::fromLatin1(name);
        EXPECT_EQ(FileField(path, "title"), QFileInfo(path).completeBaseName());
        EXPECT_EQ(FileField(path, "genre_id"), QStringLiteral("255"));
    }
    EXPECT_EQ(Scanner->TagErrors(), 3);
    // The legacy name shows in its letters and keeps its tag.
    const QString shownName = ConvertToUnicode("\xCA\xE8\xED\xEE", LocalCodePage()) + QStringLiteral(".mp3");
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file WHERE title = 'Legacy' AND name = ?"),
              {Music + QLatin1Char('/') + shownName}),
        1);
    EXPECT_EQ(FileRows(), 4);
    EXPECT_EQ(FolderRows(), 2); // the root and "inner"; neither link was followed

    // A rescan finds the legacy name again on disk: nothing churns.
    Restart();
    StartAndScan();
    EXPECT_EQ(Library->Counts().FilesAdded, 0);
    EXPECT_EQ(Library->Counts().FilesRemoved, 0);
}

TEST_F(FolderScanTest, QueueAndReportRules)
{
    TMediaFolderSyncThread scanner(*Db);
    scanner.Enqueue(7, QStringLiteral("/a/Music"));
    scanner.Enqueue(7, QStringLiteral("/A/MUSIC")); // same id and path in other letters
    scanner.Enqueue(8, QStringLiteral("/a/Music"));
    scanner.EnqueueFirst(7, QStringLiteral("/a/music"));
    EXPECT_EQ(scanner.QueueCount(), 2);
    scanner.EnqueueFirst(9, QStringLiteral("/b"));
    scanner.Dequeue(8);
    EXPECT_EQ(scanner.QueueCount(), 2);

    // Reports for a folder that is not an item are not stored.
    MakeFile(QStringLiteral("a.mp3"));
    Scanner->Enqueue(4242, Music);
    Scan();
    EXPECT_EQ(Scanner->FoldersScanned(), 1);
    EXPECT_EQ(FileRows(), 0);

    EXPECT_EQ(TMediaLibrary::ScanStatusText(QStringLiteral("/m/Rock & Roll")),
              QStringLiteral("Scanning /m/Rock && Roll..."));
}

TEST_F(FolderScanTest, DeletingFoldersAndTheGuardsAgainstMissingDrives)
{
    MakeFile(QStringLiteral("keep.mp3"));
    MakeFile(QStringLiteral("gone/g.mp3"));
    MakeFile(QStringLiteral("gone/below/h.mp3"));
    Library->AddFolderTree(Music);
    StartAndScan();
    ASSERT_EQ(FileRows(), 3);
    ASSERT_EQ(FolderRows(), 3);

    // The whole drive is away: the root stays, and so do its file rows.
    const QString away = Home.Path() + QStringLiteral("away");
    ASSERT_TRUE(QDir().rename(Music, away));
    Restart();
    for (TPloxaMediaFolder* folder : Library->LoadMediaFolders(0)) {
        Library->LoadFolderFiles(folder);
        EXPECT_FALSE(Library->DeleteFolderIfVanished(folder)) << folder->FolderPath.toStdString();
    }
    EXPECT_EQ(FileRows(), 3);
    EXPECT_EQ(FolderRows(), 3);
    ASSERT_TRUE(QDir().rename(away, Music));

    // A subfolder removed from a folder that is still there goes, with what lies below it.
    ASSERT_TRUE(QDir(Music + QStringLiteral("/gone")).removeRecursively());
    Restart();
    Library->LoadMediaFolders(0);
    EXPECT_TRUE(Library->DeleteFolderIfVanished(FolderOf(Music + QStringLiteral("/gone"))));
    EXPECT_EQ(FolderRows(), 1);
    EXPECT_EQ(FileRows(), 1);
    EXPECT_EQ(FolderOf(Music + QStringLiteral("/gone/below")), nullptr);

    // Deleting the root by command removes every row and leaves the disk alone.
    TPloxaMediaFolder* root = FolderOf(Music);
    Library->LoadFolderFiles(root);
    ASSERT_EQ(root->Children.Count(), 1);
    int freed = 0;
    Library->OnFileRemoving = [&](TPloxaMediaFile*) { ++freed; };
    Library->DeleteFolderTree(root);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(FolderRows(), 0);
    EXPECT_EQ(FileRows(), 0);
    EXPECT_EQ(Registry->MediaFileList.Count(), 0);
    EXPECT_TRUE(QFile::exists(Music + QStringLiteral("/keep.mp3")));
}

TEST_F(FolderScanTest, ManyFilesInOneFolderAndStoppingMidScan)
{
    MakeFile(QStringLiteral("seed.mp3"));
    for (int i = 0; i < 1500; ++i)
        QFile::copy(Music + QStringLiteral("/seed.mp3"), Music + QStringLiteral("/f%1.mp3").arg(i));
    Library->AddFolderTree(Music);
    StartAndScan();
    EXPECT_EQ(FileRows(), 1501);
    EXPECT_EQ(FolderOf(Music)->Children.Count(), 1501);

    // A scanner destroyed in the middle of a pass stops without storing half a batch.
    Db->Exec(QStringLiteral("DELETE FROM ploxa_media_file"));
    Restart();
    Library->LoadMediaFolders(0);
    Scanner->Resume();
    ASSERT_TRUE(WaitFor([this] { return Library->Counts().FilesAdded > 0; }, 60000));
    Scanner->Terminate();
    const int added = Library->Counts().FilesAdded;
    Scanner.reset();
    EXPECT_EQ(FileRows(), added);
}
