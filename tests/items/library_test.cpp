// Media folders, files, view nodes and playlists on a real database and real files.
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/childloading.h"
#include "items/favorites.h"
#include "items/mediaviews.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxamediaplaylist.h"

class LibraryTest : public ItemsTest
{
protected:
    TPloxaMediaFolder* LoadFolder(int id)
    {
        TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_folder WHERE id = ?", {id});
        auto* folder = FindOrLoadItem<TPloxaMediaFolder>(Registry->MediaFolderList, row);
        if (folder->ParentId == 0)
            Registry->MediaFolderRoots.Add(folder);
        return folder;
    }
    TPloxaMediaFile* File(int id)
    {
        return static_cast<TPloxaMediaFile*>(Registry->MediaFileList.FindById(id));
    }
    QString Music() { return MediaFolder(); }
};

TEST_F(LibraryTest, FolderLoadsExistingFilesAndForgetsVanishedOnes)
{
    const int folderId = AddFolder(Music());
    const int present = AddMediaFile(folderId, Music() + "a.mp3", "A", "Artist", "Album", "1999", 1);
    const int gone = AddMediaFile(folderId, Music() + "gone.mp3", "Gone", "", "", "", 1, false);
    TPloxaMediaFolder* folder = LoadFolder(folderId);
    folder->AddPendingLoad(LoadMode::Everything);
    EXPECT_EQ(folder->RunPendingLoads(), 1);
    EXPECT_EQ(folder->LoadState, 2);
    EXPECT_EQ(folder->Children.GetAt(0), File(present));
    EXPECT_EQ(RowCount("SELECT COUNT(*) FROM ploxa_media_file WHERE id = ?", {gone}), 0);
    EXPECT_EQ(File(present)->Folder(), folder);
    EXPECT_EQ(folder->GetDisplayName(), QFileInfo(Home.Path() + "media").fileName());
}

TEST_F(LibraryTest, ViewNodesFollowTheTags)
{
    const int folderId = AddFolder(Music());
    const int full = AddMediaFile(folderId, Music() + "1.mp3", "One", "Queen", "Jazz", "1978", 9);
    const int sameArtist = AddMediaFile(folderId, Music() + "2.mp3", "Two", "Queen", "Innuendo", "1991", 9);
    const int otherCase = AddMediaFile(folderId, Music() + "3.mp3", "Three", "queen", "Jazz", "78", 9);
    const int noArtist = AddMediaFile(folderId, Music() + "4.mp3", "", "", "Orphan album", "", 999);
    LoadFolder(folderId)->LoadChildren(LoadMode::Everything);

    // Years: a two-character year joins no year node.
    EXPECT_EQ(Registry->YearList.Count(), 2);
    EXPECT_EQ(File(otherCase)->YearNode, nullptr);
    TPloxaCustomMediaFolder* year = File(full)->YearNode;
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->Name, "1978");
    EXPECT_EQ(File(full)->YearArtistNode->Parent, year);
    EXPECT_EQ(File(full)->YearAlbumNode->Depth, 2);

    // Artists differing only in case are two nodes; albums hang below their artist.
    EXPECT_EQ(Registry->ArtistList.Count(), 2);
    EXPECT_NE(File(full)->ArtistNode, File(otherCase)->ArtistNode);
    EXPECT_EQ(File(full)->ArtistNode, File(sameArtist)->ArtistNode);
    EXPECT_EQ(File(full)->ArtistNode->SubFolders.Count(), 2);
    EXPECT_EQ(File(full)->ArtistAlbumNode->Depth, 1);
    EXPECT_EQ(File(full)->ArtistNode->Children.Count(), 2);

    // An album without an artist is in no album node; an unknown genre has an empty name.
    EXPECT_EQ(File(noArtist)->ArtistAlbumNode, nullptr);
    EXPECT_EQ(File(noArtist)->GenreAlbumNode, nullptr);
    EXPECT_EQ(File(noArtist)->GenreNode->Name, "");
    EXPECT_EQ(File(full)->GenreNode->Name, Db->MediaGenreName(9));
    EXPECT_FALSE(File(full)->GenreNode->Name.isEmpty());
    EXPECT_EQ(File(full)->GenreNode->Children.Count(), 3);
    EXPECT_EQ(File(full)->GenreArtistNode->SubFolders.Count(), 2);

    EXPECT_EQ(File(noArtist)->GetDisplayName(), "4");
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
    EXPECT_EQ(Registry->YearList.Count(), 2);
    // Solo's artist, album, year-artist, year-album, genre-artist and genre-album nodes went;
    // Band's year-artist and year-album nodes under 2001 and its genre album "First" came.
    EXPECT_EQ(Registry->AllItems.Count(), before - 6 + 4);

    delete File(b);
    delete file;
    PruneEmptyNodes();
    EXPECT_EQ(Registry->ArtistList.Count(), 0);
    EXPECT_EQ(Registry->YearList.Count(), 0);
    EXPECT_EQ(Registry->GenreList.Count(), 0);
}

TEST_F(LibraryTest, FolderTreeLinksAndDepths)
{
    CreateRecentCategories();
    const int root = AddFolder(Music());
    const int child = AddFolder(Music() + "child", root);
    const int grandChild = AddFolder(Music() + "child/grand", child);
    const int orphan = AddFolder(Music() + "orphan", 424242);
    for (int id : {grandChild, root, child, orphan})
        LoadFolder(id);
    LinkFolders();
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
    EXPECT_EQ(folder(root)->SubFolders.Count(), 1);
    EXPECT_EQ(Registry->MediaFolderRoots.GetAt(0)->Id, RecentCategoryId);
}

TEST_F(LibraryTest, PlaylistSkipsMissingFilesButKeepsTheirLinks)
{
    const int folderId = AddFolder(Music());
    const int present = AddMediaFile(folderId, Music() + "p.mp3", "P", "", "", "", 1);
    const int missing = AddMediaFile(folderId, Music() + "m.mp3", "M", "", "", "", 1, false);
    const int playlistId = Db->AddPlaylist("Mix");
    Db->AddFileToPlaylist(present, playlistId);
    Db->AddFileToPlaylist(missing, playlistId);
    TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_media_playlist WHERE id = ?", {playlistId});
    auto* playlist = FindOrLoadItem<TPloxaMediaPlayList>(Registry->PlaylistList, row);
    EXPECT_EQ(playlist->Name, "Mix");
    EXPECT_EQ(playlist->LoadChildren(LoadMode::Everything), 1);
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
    EXPECT_TRUE(file->CoverPath().startsWith(CacheFolder()));
    EXPECT_FALSE(file->HasCover());
    file->Album.clear();
    EXPECT_EQ(file->CoverPath(), "");

    file->SetCoverSearchDate(45000.5);
    file->SetLyricsSearchDate(45001.5);
    EXPECT_EQ(
        Db->ScalarStr("SELECT cover_image_last_search || '/' || song_text_last_search FROM ploxa_media_file "
                      "WHERE id = ?",
                      {id}),
        "45000.5/45001.5");

    AddToRecent(file);
    EXPECT_EQ(Registry->MediaFolderRoots.FindById(RecentCategoryId)->Children.GetAt(0), file);
}
