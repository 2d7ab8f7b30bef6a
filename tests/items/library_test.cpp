// Media folders, files, view nodes and playlists on a real database and real files.
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/favorites.h"
#include "items/mediafilebatch.h"
#include "items/mediaviews.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxamediaplaylist.h"

#include <functional>

// Fixture for the media library tests: helpers load folder rows and look up files, and two more
// render every view list and every loaded file as text, so that two ways of loading can be
// compared line by line.
class LibraryTest : public ItemsTest
{
protected:
    // Loads the folder's row through FindOrLoadItem into MediaFolderList; a folder whose ParentId
    // is 0 is also put into MediaFolderRoots, so a test can use a root folder without calling
    // LinkFolders.
    TPloxaMediaFolder* LoadFolder(int id)
    {
        TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_folder WHERE id = ?", {id});
        auto* folder = FindOrLoadItem<TPloxaMediaFolder>(Registry->MediaFolderList, row);
        if (folder->ParentId == 0)
            Registry->MediaFolderRoots.Add(folder);
        return folder;
    }
    // The static_cast assumes every entry of MediaFileList is a TPloxaMediaFile.
    TPloxaMediaFile* File(int id)
    {
        return static_cast<TPloxaMediaFile*>(Registry->MediaFileList.FindById(id));
    }
    // Paths are built by appending a name directly, as in Music() + "a.mp3", so this path must end
    // with a separator for the files to land inside the folder.
    QString Music() { return MediaFolder(); }

    // Every view list as text: each node with its kind, depth, parent and files in order.
    QStringList ViewsText()
    {
        QStringList lines;
        // A std::function, not a plain lambda, so that describe can call itself for each node's
        // SubFolders.
        const std::function<void(TPloxaItemsList&, const QString&)> describe = [&](TPloxaItemsList& list,
                                                                                   const QString& indent) {
            for (TPloxaCustomItem* item : list.Snapshot()) {
                // View lists hold nodes, so each entry is treated as a TPloxaCustomMediaFolder,
                // and its direct files are listed in Children order.
                auto* node = static_cast<TPloxaCustomMediaFolder*>(item);
                QStringList files;
                for (TPloxaCustomItem* file : node->Children.Snapshot())
                    files << file->Name;
                // One line per node, for example "1978 kind K id N depth 0 parent -: One,Two": the
                // parent is "-" for a top-level node, and the file names keep their list order, so
                // any change in order shows up.
                lines << QStringLiteral("%1%2 kind %3 id %4 depth %5 parent %6: %7")
                             .arg(indent, node->Name)
                             .arg(int(node->Kind()))
                             .arg(node->Id)
                             .arg(node->Depth)
                             .arg(node->Parent ? node->Parent->Name : QStringLiteral("-"), files.join(','));
                // Subnodes follow their parent, indented two more spaces, so a change in the shape
                // of the tree also changes the text.
                describe(node->SubFolders, indent + QStringLiteral("  "));
            }
        };
        // The four view lists go in a fixed order: year, artist, genre, album.
        for (TPloxaItemsList* list :
             {&Registry->YearList, &Registry->ArtistList, &Registry->GenreList, &Registry->AlbumList})
            describe(*list, QString());
        return lines;
    }
    // Every loaded file as text, in MediaFileList order, with its fields and nodes.
    QStringList FilesText()
    {
        QStringList lines;
        for (TPloxaCustomItem* item : Registry->MediaFileList.Snapshot()) {
            auto* file = static_cast<TPloxaMediaFile*>(item);
            QStringList nodes;
            // The eight view nodes of the file, in a fixed order, with "-" for a null node, joined
            // by '/'.
            for (TPloxaCustomMediaFolder* node :
                 {file->YearNode, file->YearArtistNode, file->YearAlbumNode, file->ArtistNode,
                  file->ArtistAlbumNode, file->GenreNode, file->GenreArtistNode, file->GenreAlbumNode})
                nodes << (node ? node->Name : QStringLiteral("-"));
            // The last field counts the lists that own the file, so a file placed in one list too
            // many or too few gives a different line.
            lines << QStringList{QString::number(file->Id), file->FileName, file->Name, file->Artist, file->Album,
                                 file->Year, file->Comment, QString::number(file->Track),
                                 QString::number(file->Genre), QString::number(file->FolderId),
                                 QString::number(file->CoverSearchDate), file->Lyrics,
                                 QString::number(file->LyricsSearchDate), nodes.join('/'),
                                 QString::number(file->OwnerLists().size())}
                         .join('|');
        }
        return lines;
    }
};

TEST_F(LibraryTest, FolderLoadsExistingFilesAndForgetsVanishedOnes)
{
    const int folderId = AddFolder(Music());
    const int present = AddMediaFile(folderId, Music() + "a.mp3", "A", "Artist", "Album", "1999", 1);
    // The test expects this row, added with a final false, to be removed by the load.
    const int gone = AddMediaFile(folderId, Music() + "gone.mp3", "Gone", "", "", "", 1, false);
    TPloxaMediaFolder* folder = LoadFolder(folderId);
    // A queued load: RunPendingLoads reports the one file added to the folder's children.
    folder->AddPendingLoad(LoadMode::Everything);
    EXPECT_EQ(folder->RunPendingLoads(), 1);
    EXPECT_EQ(folder->LoadState, 2);
    EXPECT_EQ(folder->Children.GetAt(0), File(present));
    // Loading the folder deletes the database row of the file that is absent.
    EXPECT_EQ(RowCount("SELECT COUNT(*) FROM ploxa_media_file WHERE id = ?", {gone}), 0);
    EXPECT_EQ(File(present)->Folder(), folder);
    // The display name is the last component of the folder path.
    EXPECT_EQ(folder->GetDisplayName(), QFileInfo(Home.Path() + "media").fileName());
}

TEST_F(LibraryTest, ViewNodesFollowTheTags)
{
    const int folderId = AddFolder(Music());
    const int full = AddMediaFile(folderId, Music() + "1.mp3", "One", "Queen", "Jazz", "1978", 9);
    const int sameArtist = AddMediaFile(folderId, Music() + "2.mp3", "Two", "Queen", "Innuendo", "1991", 9);
    // The artist differs from file 1 only in case, and the year has just two characters.
    const int otherCase = AddMediaFile(folderId, Music() + "3.mp3", "Three", "queen", "Jazz", "78", 9);
    // An empty title, artist and year, and genre 999, which gives the empty genre name checked
    // below.
    const int noArtist = AddMediaFile(folderId, Music() + "4.mp3", "", "", "Orphan album", "", 999);
    // Calls LoadChildren directly, without queueing a load first.
    LoadFolder(folderId)->LoadChildren(LoadMode::Everything);

    // Years: a two-character year joins no year node.
    EXPECT_EQ(Registry->YearList.Count(), 2);
    // YearList counts 2, for 1978 and 1991: the "78" file and the file with no year add no year
    // node.
    EXPECT_EQ(File(otherCase)->YearNode, nullptr);
    TPloxaCustomMediaFolder* year = File(full)->YearNode;
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->Name, "1978");
    // Under a year node the artist node is at depth 1 and the album node at depth 2.
    EXPECT_EQ(File(full)->YearArtistNode->Parent, year);
    EXPECT_EQ(File(full)->YearAlbumNode->Depth, 2);

    // Artists differing only in case are two nodes; albums hang below their artist.
    EXPECT_EQ(Registry->ArtistList.Count(), 2);
    // ArtistList counts 2, for "Queen" and "queen"; the file without an artist adds no artist
    // node.
    EXPECT_NE(File(full)->ArtistNode, File(otherCase)->ArtistNode);
    EXPECT_EQ(File(full)->ArtistNode, File(sameArtist)->ArtistNode);
    // Queen's artist node holds the albums Jazz and Innuendo.
    EXPECT_EQ(File(full)->ArtistNode->SubFolders.Count(), 2);
    EXPECT_EQ(File(full)->ArtistAlbumNode->Depth, 1);
    // Files are children of their artist node too: files 1 and 2 here.
    EXPECT_EQ(File(full)->ArtistNode->Children.Count(), 2);

    // An album without an artist is in no album node; an unknown genre has an empty name.
    EXPECT_EQ(File(noArtist)->ArtistAlbumNode, nullptr);
    EXPECT_EQ(File(noArtist)->GenreAlbumNode, nullptr);
    EXPECT_EQ(File(noArtist)->GenreNode->Name, "");
    EXPECT_EQ(File(full)->GenreNode->Name, Db->MediaGenreName(9));
    EXPECT_FALSE(File(full)->GenreNode->Name.isEmpty());
    // Genre 9 holds files 1, 2 and 3; the two-character year does not keep a file out of its
    // genre.
    EXPECT_EQ(File(full)->GenreNode->Children.Count(), 3);
    EXPECT_EQ(File(full)->GenreArtistNode->SubFolders.Count(), 2);

    // With an empty title, the display name is the file's base name "4".
    EXPECT_EQ(File(noArtist)->GetDisplayName(), "4");
    // The caption is title, album, year in parentheses, two spaces, then "/ " and the artist.
    EXPECT_EQ(File(full)->GetCaption(), "One - Jazz (1978)  / Queen");
}

TEST_F(LibraryTest, PruningDropsNodesLeftWithoutFiles)
{
    const int folderId = AddFolder(Music());
    const int a = AddMediaFile(folderId, Music() + "a.mp3", "A", "Solo", "First", "2001", 1);
    const int b = AddMediaFile(folderId, Music() + "b.mp3", "B", "Band", "Second", "2002", 1);
    LoadFolder(folderId)->LoadChildren(LoadMode::Everything);
    const int before = Registry->AllItems.Count();

    // The file is retagged: it leaves its nodes, takes new ones, and the empty ones go.
    TPloxaMediaFile* file = File(a);
    // The file is taken out of each of its eight nodes first. BuildViews then gives it nodes for
    // the new artist, and PruneEmptyNodes drops the nodes that are left without files.
    for (TPloxaCustomMediaFolder* node :
         {file->YearNode, file->YearArtistNode, file->YearAlbumNode, file->ArtistNode, file->ArtistAlbumNode,
          file->GenreNode, file->GenreArtistNode, file->GenreAlbumNode})
        node->Children.Remove(file);
    file->Artist = "Band";
    file->BuildViews();
    PruneEmptyNodes();
    EXPECT_EQ(Registry->ArtistList.Count(), 1);
    EXPECT_EQ(Registry->ArtistList.GetAt(0)->Name, "Band");
    EXPECT_EQ(File(b)->ArtistNode->SubFolders.Count(), 2); // First and Second under Band
    // Both years remain: 2001 still holds the retagged file, and 2002 holds b.
    EXPECT_EQ(Registry->YearList.Count(), 2);
    // Solo's artist, album, year-artist, year-album, genre-artist and genre-album nodes went;
    // Band's year-artist and year-album nodes under 2001 and its genre album "First" came.
    EXPECT_EQ(Registry->AllItems.Count(), before - 6 + 4);

    // Nothing takes these files out of their nodes before pruning, yet every view list ends up
    // empty, so deleting a file must also remove it from its nodes.
    delete File(b);
    delete file;
    PruneEmptyNodes();
    EXPECT_EQ(Registry->ArtistList.Count(), 0);
    EXPECT_EQ(Registry->YearList.Count(), 0);
    EXPECT_EQ(Registry->GenreList.Count(), 0);
}

TEST_F(LibraryTest, FolderTreeLinksAndDepths)
{
    // Created first, so the Recent node is the first entry of MediaFolderRoots, which is checked
    // at the end.
    CreateRecentCategories();
    const int root = AddFolder(Music());
    const int child = AddFolder(Music() + "child", root);
    const int grandChild = AddFolder(Music() + "child/grand", child);
    // Parent id 424242 has no row.
    const int orphan = AddFolder(Music() + "orphan", 424242);
    // The folders are loaded with the grandchild first, so linking must not depend on parents
    // being loaded before their children.
    for (int id : {grandChild, root, child, orphan})
        LoadFolder(id);
    LinkFolders();
    // Depths run from 0 at the roots: root 0, child 1, grand 2.
    SetDepths(Registry->MediaFolderRoots, 0);

    auto folder = [&](int id) {
        return static_cast<TPloxaMediaFolder*>(Registry->MediaFolderList.FindById(id));
    };
    EXPECT_EQ(folder(child)->Parent, folder(root));
    EXPECT_EQ(folder(grandChild)->Depth, 2);
    EXPECT_EQ(folder(grandChild)->GetDisplayName(), "grand");
    EXPECT_FALSE(folder(orphan)->Linked); // its parent row is missing: it stays out of the tree
    EXPECT_EQ(folder(orphan)->Parent, nullptr);
    EXPECT_EQ(folder(root)->SubFolders.Count(), 1);

    // Linking again changes nothing.
    LinkFolders();
    // A second LinkFolders must not add the child to the root's SubFolders again.
    EXPECT_EQ(folder(root)->SubFolders.Count(), 1);
    EXPECT_EQ(Registry->MediaFolderRoots.GetAt(0)->Id, RecentCategoryId);
}

TEST_F(LibraryTest, PlaylistSkipsMissingFilesButKeepsTheirLinks)
{
    const int folderId = AddFolder(Music());
    const int present = AddMediaFile(folderId, Music() + "p.mp3", "P", "", "", "", 1);
    // A file row whose file is absent, as in the folder test.
    const int missing = AddMediaFile(folderId, Music() + "m.mp3", "M", "", "", "", 1, false);
    const int playlistId = Db->AddPlaylist("Mix");
    Db->AddFileToPlaylist(present, playlistId);
    Db->AddFileToPlaylist(missing, playlistId);
    TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_playlist WHERE id = ?", {playlistId});
    auto* playlist = FindOrLoadItem<TPloxaMediaPlayList>(Registry->PlaylistList, row);
    EXPECT_EQ(playlist->Name, "Mix");
    // Only the present file becomes a child, so the count is 1.
    EXPECT_EQ(playlist->LoadChildren(LoadMode::Everything), 1);
    // Unlike a folder load, the playlist load keeps both link rows and the row of the absent file.
    EXPECT_EQ(RowCount("SELECT COUNT(*) FROM ploxa_media_file_playlist WHERE playlist_id = ?", {playlistId}),
              2);
    EXPECT_EQ(RowCount("SELECT COUNT(*) FROM ploxa_media_file WHERE id = ?", {missing}), 1);
}

TEST_F(LibraryTest, CoverPathSearchDatesAndRecent)
{
    CreateRecentCategories();
    const int folderId = AddFolder(Music());
    const int id = AddMediaFile(folderId, Music() + "c.mp3", "C", "Artist", "Album", "2000", 1);
    LoadFolder(folderId)->LoadChildren(LoadMode::Everything);
    TPloxaMediaFile* file = File(id);
    // While the file has an album, its cover path lies under the cache folder; once the album is
    // cleared, the path is empty.
    EXPECT_TRUE(file->CoverPath().startsWith(CacheFolder()));
    EXPECT_FALSE(file->HasCover());
    file->Album.clear();
    EXPECT_EQ(file->CoverPath(), "");

    // Both dates are written to the file's row; reading them back joined as text shows the values
    // that were stored.
    file->SetCoverSearchDate(45000.5);
    file->SetLyricsSearchDate(45001.5);
    EXPECT_EQ(
        Db->ScalarStr("SELECT cover_image_last_search || '/' || song_text_last_search FROM ploxa_media_file "
                      "WHERE id = ?",
                      {id}),
        "45000.5/45001.5");

    // A media file goes to the Recent node among the media folder roots and takes its first place.
    AddToRecent(file);
    EXPECT_EQ(Registry->MediaFolderRoots.FindById(RecentCategoryId)->Children.GetAt(0), file);
}

// A folder's files join their lists in one batch; the outcome must be that of loading the
// rows one by one (FindOrLoadItem and AddChildOnce per row), down to every list's order.
TEST_F(LibraryTest, FolderBatchLoadsAsFileByFileLoadingDoes)
{
    const int folderId = AddFolder(Music());
    // The cases cover a shared artist and album, an artist that differs only in case, a
    // two-character year, no artist, no album, no year, one album in several genres, a non-ASCII
    // artist and a control character.
    const struct
    {
        const char* Title;
        const char* Artist;
        const char* Album;
        const char* Year;
        int Genre;
    } files[] = {
        {"t1", "Queen", "Jazz", "1978", 9},   {"t2", "Queen", "Innuendo", "1991", 9},
        {"t3", "queen", "Jazz", "78", 9},     {"t4", "", "Orphan", "", 999},
        {"t5", "Queen", "Jazz", "1978", 9},   {"t6", "Björk", "Post", "1995", 20},
        {"t7", "Queen", "Jazz", "1978", 12},  {"t8", "", "", "2001", 0},
        {"t9", "Björk", "Debut", "1993", 20}, {"t10", "Queen", "Innuendo", "1991", 9},
        {"t11", "Queen", "", "1978", 9},      {"t12", "A\x01", "B", "1978", 9},
    };
    int number = 0;
    for (const auto& file : files)
        AddMediaFile(folderId, Music() + QString::number(++number) + ".mp3", QString::fromUtf8(file.Title),
                     QString::fromUtf8(file.Artist), QString::fromUtf8(file.Album), QString::fromUtf8(file.Year),
                     file.Genre);
    // Sets comment, track (id % 7), lyrics and cover search date on t5 only, so FilesText also
    // compares those fields.
    Db->Exec("UPDATE ploxa_media_file SET comment = 'c' || id, track = id % 7, song_text = 'la', "
             "cover_image_last_search = 45000.25 WHERE title = 't5'");
    // An absent file with t1's tags: the batch must drop it without leaving anything in Queen's
    // nodes.
    AddMediaFile(folderId, Music() + "gone.mp3", "gone", "Queen", "Jazz", "1978", 9, false);

    TPloxaMediaFolder* folder = LoadFolder(folderId);
    // Thirteen rows, minus the absent one, give 12 children.
    EXPECT_EQ(folder->LoadChildren(LoadMode::Everything), 12);
    QStringList children;
    for (TPloxaCustomItem* child : folder->Children.Snapshot())
        children << child->Name;
    const QStringList batchViews = ViewsText();
    const QStringList batchFiles = FilesText();
    const int batchItems = Registry->AllItems.Count();

    // A fresh registry on the same database, so the second pass starts with nothing loaded. The
    // absent row was already deleted by the batch, so this pass reads the same 12 rows.
    Registry.reset();
    Registry = std::make_unique<TPloxaObjects>(*Db);
    folder = LoadFolder(folderId);
    QStringList oneByOne;
    // No ORDER BY: both passes see the database's own row order, so the lists must match element
    // by element.
    for (TRowSet row = Db->OpenQuery("SELECT fil.* FROM ploxa_media_file fil WHERE fil.folder_id = ?", {folderId});
         !row.Eof(); row.Next()) {
        // The reference path: one FindOrLoadItem and one AddChildOnce per row.
        AddChildOnce(folder->Children, FindOrLoadItem<TPloxaMediaFile>(Registry->MediaFileList, row));
        oneByOne << row.FieldStr("title");
    }
    EXPECT_EQ(children, oneByOne);
    EXPECT_EQ(ViewsText(), batchViews);
    EXPECT_EQ(FilesText(), batchFiles);
    EXPECT_EQ(Registry->AllItems.Count(), batchItems);
}

// A file loaded before its folder (through a playlist) is the folder's child as it is: no
// second item, no second place in its nodes.
TEST_F(LibraryTest, FolderBatchTakesUpFilesLoadedBefore)
{
    const int folderId = AddFolder(Music());
    const int early = AddMediaFile(folderId, Music() + "early.mp3", "Early", "Band", "First", "2001", 1);
    const int late = AddMediaFile(folderId, Music() + "late.mp3", "Late", "Band", "First", "2001", 1);
    const int playlistId = Db->AddPlaylist("Mix");
    Db->AddFileToPlaylist(early, playlistId);
    TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_playlist WHERE id = ?", {playlistId});
    // Loading the playlist loads the early file before its folder.
    FindOrLoadItem<TPloxaMediaPlayList>(Registry->PlaylistList, row)->LoadChildren(LoadMode::Everything);
    TPloxaMediaFile* loaded = File(early);
    ASSERT_NE(loaded, nullptr);

    TPloxaMediaFolder* folder = LoadFolder(folderId);
    // The count is 2, the files added to the folder's children, although one of them was loaded
    // already.
    EXPECT_EQ(folder->LoadChildren(LoadMode::Everything), 2);
    EXPECT_EQ(File(early), loaded);
    EXPECT_EQ(Registry->MediaFileList.Count(), 2);
    EXPECT_EQ(loaded->ArtistAlbumNode, File(late)->ArtistAlbumNode);
    EXPECT_EQ(loaded->ArtistAlbumNode->Children.Snapshot(), (QList<TPloxaCustomItem*>{loaded, File(late)}));
    // Loading again adds nothing and builds nothing new.
    const int items = Registry->AllItems.Count();
    // The count is 0 and nothing is added to AllItems, so a second load builds no items and no
    // nodes.
    EXPECT_EQ(folder->LoadChildren(LoadMode::Everything), 0);
    EXPECT_EQ(folder->Children.Count(), 2);
    EXPECT_EQ(Registry->AllItems.Count(), items);
}

// Rows that name one file twice give one item, as loading row by row finds the first again.
TEST_F(LibraryTest, FileBatchMakesOneItemOfARowReadTwice)
{
    const int folderId = AddFolder(Music());
    const int id = AddMediaFile(folderId, Music() + "twice.mp3", "Twice", "Band", "First", "2001", 1);
    // A bare list that receives the batch's files.
    TPloxaItemsList children(false);
    {
        TMediaFileBatch batch(*Registry);
        // UNION ALL returns every row twice.
        for (TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_file UNION ALL SELECT * FROM ploxa_media_file");
             !row.Eof(); row.Next())
            batch.Take(row, batch.FileNameOf(row));
        EXPECT_EQ(batch.AddTo(children), 1);
    }
    EXPECT_EQ(Registry->MediaFileList.Count(), 1);
    EXPECT_EQ(children.GetAt(0), File(id));
    // The file is in its artist node once, not once for each row read.
    EXPECT_EQ(File(id)->ArtistNode->Children.Count(), 1);
}
