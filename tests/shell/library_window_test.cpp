// The media library in the main window on the offscreen platform: adding a folder of
// generated songs by the command and by a later start's message, the scan status, playing a
// song from the list, deleting the folder, and a subfolder gone from disk at the next start.
#include "../library/libraryfixtures.h"

#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "library/medialibrary.h"
#include "librarywindowfixture.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/library/librarycontroller.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/lists/ploxalistview.h"
#include "storage/datamanager.h"
#include "support/temphome.h"
#include "support/waitfor.h"
#include "util/openargument.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void Song(const QString& path, const QString& title, const QString& artist)
{
    QDir().mkpath(QFileInfo(path).path());
    TMP3Tag tag;
    tag.Title = title;
    tag.Artist = artist;
    tag.Album = QStringLiteral("Album");
    tag.Year = QStringLiteral("2001");
    ASSERT_TRUE(WriteTaggedFile(path, QStringLiteral("mp3"), tag, QStringLiteral("Rock")));
}

int Rows(TFrmMain& window, const char* table)
{
    return window.Data().ScalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
}

bool ScanDone(TFrmMain& window, int files)
{
    return LibraryOf(window).Scanner().IsIdle() && Rows(window, "ploxa_media_file") == files;
}

} // namespace

TEST(LibraryWindowTest, AddsScansPlaysAndDeletesAFolder)
{
    TempHome home;
    const QString music = home.Path() + QStringLiteral("Rock & Roll");
    Song(music + QStringLiteral("/one.mp3"), QStringLiteral("First Song"), QStringLiteral("Band"));
    Song(music + QStringLiteral("/two.mp3"), QStringLiteral("Second Song"), QStringLiteral("Band"));
    Song(music + QStringLiteral("/Disc 2/three.mp3"), QStringLiteral("Third Song"), QStringLiteral("Band"));

    auto window = StartLibraryWindow();
    TNavigator& nav = window->Navigator();
    TShellActions& actions = window->Actions();
    TLibraryController& library = LibraryOf(*window);
    QStringList statuses;
    const auto show = library.Library().OnScanStatus;
    library.Library().OnScanStatus = [&](const QString& text) {
        statuses << text;
        show(text);
    };
    nav.ChangeWorkMode(EWorkMode::Library, -1);
    window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(actions[ECommand::ActAddMediaFolder]->isVisible());

    // A cancelled dialog adds nothing.
    library.ChooseFolder = [](const QString&) { return QString(); };
    actions[ECommand::ActAddMediaFolder]->trigger();
    EXPECT_EQ(Rows(*window, "ploxa_media_folder"), 0);

    library.ChooseFolder = [&](const QString&) { return music; };
    actions[ECommand::ActAddMediaFolder]->trigger();
    ASSERT_TRUE(WaitFor([&] { return ScanDone(*window, 3); }, 60000));
    EXPECT_EQ(window->Data().GetConfigStr("last_media_folder"), music);
    TPloxaCustomItem* root = nav.SelectedCategory();
    ASSERT_TRUE(root);
    EXPECT_EQ(static_cast<TPloxaMediaFolder*>(root)->FolderPath, music);
    ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 2; }));
    // The added folder is open: its subfolder follows it; a double click closes it.
    ASSERT_EQ(nav.CategoryModel()->ValidRows(), 3);
    EXPECT_EQ(nav.CategoryModel()->ItemAt(2)->Name, QStringLiteral("Disc 2"));
    Q_EMIT nav.CategoryActivated(root);
    EXPECT_EQ(nav.CategoryModel()->ValidRows(), 2);
    EXPECT_EQ(nav.SelectedCategory(), root);
    // A click on its glyph opens it again; a click on its name does not.
    auto* categories = window->findChild<TPloxaListView*>("GridCategories");
    ASSERT_TRUE(categories);
    const QRect rootRow = categories->visualRect(nav.CategoryModel()->index(1, 0));
    Q_EMIT categories->RowClicked(1, rootRow.topLeft() + QPoint(rootRow.width() / 2, 4), rootRow);
    EXPECT_EQ(nav.CategoryModel()->ValidRows(), 2);
    Q_EMIT categories->RowClicked(1, rootRow.topLeft() + QPoint(10, 4), rootRow);
    EXPECT_EQ(nav.CategoryModel()->ValidRows(), 3);
    // The status bar shows the path as it is, and is cleared when the scan ends.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Scanning %1...").arg(music)))
        << statuses.join('|').toStdString();
    EXPECT_EQ(window->StatusText(), QString());

    // A song of the list plays.
    nav.SelectItemRow(0);
    auto* song = static_cast<TPloxaMediaFile*>(nav.SelectedItem());
    ASSERT_TRUE(song);
    EXPECT_EQ(song->Artist, QStringLiteral("Band"));
    window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(actions[ECommand::ActPlay]->isVisible());
    actions[ECommand::ActPlay]->trigger();
    EXPECT_TRUE(WaitFor([&] { return window->Player().CurrentItem() == song; }, 20000));

    // Deleting the folder drops the playing song first and leaves the disk alone.
    QStringList asked;
    window->Ask = [&](const QString& question) {
        asked << question;
        return true;
    };
    window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(actions[ECommand::ActDeleteMediaFolder]->isVisible());
    actions[ECommand::ActDeleteMediaFolder]->trigger();
    EXPECT_EQ(asked, QStringList{"Are you sure you want to remove selected folder?"});
    EXPECT_NE(window->Player().CurrentItem(), song);
    EXPECT_EQ(Rows(*window, "ploxa_media_folder"), 0);
    EXPECT_EQ(Rows(*window, "ploxa_media_file"), 0);
    EXPECT_EQ(ItemRegistry->MediaFileList.Count(), 0);
    EXPECT_EQ(nav.ItemModel()->ValidRows(), 0);
    EXPECT_TRUE(QFileInfo::exists(music + QStringLiteral("/one.mp3")));
    CloseLibraryWindow(*window);
}

TEST(LibraryWindowTest, AFolderFromALaterStartAndOneGoneFromDisk)
{
    TempHome home;
    const QString music = home.Path() + QStringLiteral("music");
    Song(music + QStringLiteral("/a.mp3"), QStringLiteral("A"), QStringLiteral("X"));
    Song(music + QStringLiteral("/gone/b.mp3"), QStringLiteral("B"), QStringLiteral("X"));
    {
        auto window = StartLibraryWindow();
        // The message of a later start (the `ploxa DIR` route) adds and shows the folder.
        window->OpenArguments({{EOpenKind::Folder, music}});
        EXPECT_EQ(window->Navigator().WorkMode(), EWorkMode::Library);
        ASSERT_TRUE(window->Navigator().SelectedCategory());
        EXPECT_EQ(window->Navigator().SelectedCategory()->Name, QStringLiteral("music"));
        ASSERT_TRUE(WaitFor([&] { return ScanDone(*window, 2); }, 60000));
        window->Data().AddPlaylist(QStringLiteral("Mix"));
        CloseLibraryWindow(*window);
    }
    ASSERT_TRUE(QDir(music + QStringLiteral("/gone")).removeRecursively());
    {
        // Once the library loader has looked at it, the vanished subfolder leaves the library;
        // the folder the user added stays.
        auto window = StartLibraryWindow();
        ASSERT_TRUE(WaitFor([&] { return Rows(*window, "ploxa_media_folder") == 1; }, 60000));
        EXPECT_EQ(Rows(*window, "ploxa_media_file"), 1);
        window->Navigator().ChangeWorkMode(EWorkMode::Library, -1);
        EXPECT_EQ(window->Navigator().CategoryModel()->ValidRows(), 2); // "Recent" and the folder

        // In the playlist view the delete command deletes the selected playlist.
        TNavigator& nav = window->Navigator();
        nav.State().SetLibraryView(ELibraryView::Playlists);
        nav.RenderCategories(-1);
        ASSERT_EQ(nav.CategoryModel()->ValidRows(), 1);
        nav.SelectCategoryRow(0);
        window->UpdateActions();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->Actions()[ECommand::ActDeleteMediaFolder]->isVisible());
        window->Actions()[ECommand::ActDeleteMediaFolder]->trigger();
        EXPECT_EQ(Rows(*window, "ploxa_media_playlist"), 0);
        EXPECT_EQ(ItemRegistry->PlaylistList.Count(), 0);
        EXPECT_EQ(Rows(*window, "ploxa_media_folder"), 1);
        CloseLibraryWindow(*window);
    }
}
