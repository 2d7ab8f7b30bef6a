// The library's views and playlists in the main window on the offscreen platform: the five
// view commands with their check marks, the stored view at the next start, the usage report
// of a view change, and a playlist built, renamed, trimmed, extended from the tray's menu and
// found again after a restart, exported and imported; the playing song brought into view; songs regrouped by
// the tag editors, and written into the files when the user asks for it.
#include "../library/libraryfixtures.h"

#include "items/ploxamediafile.h"
#include "items/ploxamediaplaylist.h"
#include "items/ploxaobjects.h"
#include "library/audiotags.h"
#include "library/medialibrary.h"
#include "librarywindowfixture.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/frame/traycontroller.h"
#include "shell/frmmain.h"
#include "shell/library/frmedittags.h"
#include "shell/library/librarycontroller.h"
#include "shell/library/libraryviews.h"
#include "shell/library/playlistcommands.h"
#include "shell/library/tageditcommand.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/lists/ploxalistview.h"
#include "shell/service/servicefeature.h"
#include "storage/datamanager.h"
#include "support/servicereferenceserver.h"
#include "support/temphome.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One song's file name and the tag values written into it.
struct TSong
{
    const char* File;
    const char* Title;
    const char* Artist;
    const char* Album;
    const char* Year;
};

// Three songs: two artists differing only in letter case, one without artist or album.
const TSong Songs[] = {
    {"a.mp3", "Alpha", "Band", "First", "2001"},
    {"b.mp3", "Beta", "band", "Second", "1999"},
    {"c.mp3", "Gamma", "", "", "2001"},
};

QString MakeSongs(const TempHome& home)
{
    // Creates a music folder under the temporary home and writes each song as a tagged mp3 file
    // with the genre Rock. It returns the folder's path.
    const QString music = home.Path() + QStringLiteral("music");
    QDir().mkpath(music);
    for (const TSong& song : Songs) {
        TMP3Tag tag;
        tag.Title = QString::fromUtf8(song.Title);
        tag.Artist = QString::fromUtf8(song.Artist);
        tag.Album = QString::fromUtf8(song.Album);
        tag.Year = QString::fromUtf8(song.Year);
        EXPECT_TRUE(WriteTaggedFile(music + QLatin1Char('/') + QString::fromUtf8(song.File),
                                    QStringLiteral("mp3"), tag, QStringLiteral("Rock")));
    }
    return music;
}

int Rows(TFrmMain& window, const char* table)
{
    // Counts a table's rows through the window's data manager. The table name is pasted into the
    // SQL, so only fixed names are passed here.
    return window.Data().ScalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
}

void AddAndScan(TFrmMain& window, const QString& music)
{
    // Adds the folder to the library and waits up to 60 s until the scanner is idle and the file
    // table holds one row per song, which is three.
    TLibraryController& library = LibraryOf(window);
    ASSERT_TRUE(library.AddFolder(music));
    ASSERT_TRUE(WaitFor(
        [&] {
            return library.Scanner().IsIdle() && Rows(window, "ploxa_media_file") == int(std::size(Songs));
        },
        60000));
}

void Settle(TFrmMain& window)
{
    // Recomputes which commands show and handles queued events. Every isVisible check after a
    // change of selection or view needs this first.
    window.UpdateActions();
    QCoreApplication::processEvents();
}

QStringList CategoryNames(TNavigator& nav)
{
    // Display names of the category model's valid rows, in row order.
    QStringList names;
    for (int row = 0; row < nav.CategoryModel()->ValidRows(); ++row)
        names << nav.CategoryModel()->ItemAt(row)->GetDisplayName();
    return names;
}

QStringList ItemNames(TNavigator& nav)
{
    QStringList names;
    for (int row = 0; row < nav.ItemModel()->ValidRows(); ++row)
        names << nav.ItemModel()->ItemAt(row)->GetDisplayName();
    return names;
}

QList<ECommand> Checked(TShellActions& actions)
{
    // Returns which of the five library view commands are checked. The tests expect exactly one at
    // a time.
    QList<ECommand> checked;
    for (ECommand command : {ECommand::ActMediaLibraryModeTree, ECommand::ActMediaLibraryModeArtist,
                             ECommand::ActMediaLibraryModeYear, ECommand::ActMediaLibraryModeGenre,
                             ECommand::ActMediaLibraryModePlayList})
        if (actions[command]->isChecked())
            checked << command;
    return checked;
}

void SelectAllItems(TFrmMain& window)
{
    // Selects every row through the item grid itself, so its selection model and the commands see
    // the selection.
    window.findChild<TPloxaListView*>("GridItems")->selectAll();
}

} // namespace

TEST(LibraryViewsTest, ViewCommandsRegroupTheCategoriesAndAreReported)
{
    TempHome home;
    TServiceReferenceServer service;
    qputenv("PLOXA_SERVICE_URL", service.BaseUrl().toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("PLOXA_SERVICE_URL"); });
    const QString music = MakeSongs(home);
    {
        auto window = StartLibraryWindow();
        TNavigator& nav = window->Navigator();
        TShellActions& actions = window->Actions();
        // Usage reports are turned on before any view change, so each change below reaches the
        // reference server.
        window->Data().SetConfigInt("send_usage_info", 1);
        window->ServiceFeature().ReloadIdentity();
        AddAndScan(*window, music);
        Settle(*window);
        // A new library starts in the folder view, with no playlist view to offer.
        EXPECT_EQ(Checked(actions), QList<ECommand>{ECommand::ActMediaLibraryModeTree});
        EXPECT_FALSE(actions[ECommand::ActMediaLibraryModePlayList]->isVisible()) << "no playlist yet";

        // Each case names a view command, the number stored for that view and the category names
        // expected in it.
        struct TCase
        {
            ECommand Command;
            int Stored;
            QStringList Categories;
        };
        // Groups are sorted; the year and genre groups open into artists, then albums.
        const TCase cases[] = {
            {ECommand::ActMediaLibraryModeArtist, 1, {"band", "Band"}},
            {ECommand::ActMediaLibraryModeYear, 2, {"1999", "2001"}},
            {ECommand::ActMediaLibraryModeTree, 0, {"Recent", "music"}},
            {ECommand::ActMediaLibraryModeGenre, 3, {"Rock"}},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(CommandName(c.Command).toStdString());
            Settle(*window);
            ASSERT_TRUE(actions[c.Command]->isVisible());
            actions[c.Command]->trigger();
            EXPECT_EQ(int(nav.State().LibraryView()), c.Stored);
            EXPECT_EQ(window->Data().GetConfigInt("media_folders_mode", -1), c.Stored);
            EXPECT_EQ(Checked(actions), QList<ECommand>{c.Command});
            // Both lists are sorted before comparing, since only the set of groups is checked. The
            // size check comes first so a duplicate name cannot hide.
            QStringList names = CategoryNames(nav);
            EXPECT_EQ(names.size(), c.Categories.size()) << names.join('|').toStdString();
            std::sort(names.begin(), names.end());
            QStringList wanted = c.Categories;
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(names, wanted);
            if (c.Stored == 2) {
                // A year group opens into its artists; the song without artist sits in the
                // year only.
                TPloxaCustomItem* year2001 = ItemRegistry->YearList.FindByName("2001");
                ASSERT_TRUE(year2001);
                // Alpha and Gamma share the year 2001, and the group has two children. Activating
                // it leaves three rows in the category list.
                EXPECT_EQ(year2001->Children.Count(), 2);
                Q_EMIT nav.CategoryActivated(year2001);
                EXPECT_EQ(CategoryNames(nav).size(), 3);
            }
        }

        // A click on the checked command keeps its view and its check mark, and reports nothing.
        actions[ECommand::ActMediaLibraryModeGenre]->trigger();
        EXPECT_EQ(Checked(actions), QList<ECommand>{ECommand::ActMediaLibraryModeGenre});
        // Collects the tail of each change_media_folders_mode request target, from "&value=" to
        // the end.
        const auto reports = [&] {
            QStringList names;
            for (const auto& request : service.Server().RequestsTo("/cms/modules/ploxa/service.php"))
                if (request.Target.contains("name=change_media_folders_mode"))
                    names << QString::fromLatin1(request.Target.mid(request.Target.indexOf("&value=")));
            return names;
        };
        // Four view changes were made with reports on, one per case. The pause after the wait
        // would let a report from the repeated Genre click arrive and break the exact list.
        ASSERT_TRUE(WaitFor([&] { return reports().size() == 4; }, 10000))
            << reports().join('|').toStdString();
        WaitFor([] { return false; }, 300);
        // The reports travel in parallel: their order is the network's.
        QStringList sent = reports();
        sent.sort();
        EXPECT_EQ(sent, QStringList({"&value=%30", "&value=%31", "&value=%32", "&value=%33"}));
        CloseLibraryWindow(*window);
    }
    {
        // The genre view is not restored: the library opens in the folder view.
        auto window = StartLibraryWindow();
        EXPECT_EQ(window->Navigator().State().LibraryView(), ELibraryView::Tree);
        EXPECT_EQ(Checked(window->Actions()), QList<ECommand>{ECommand::ActMediaLibraryModeTree});
        EXPECT_EQ(window->Data().GetConfigInt("media_folders_mode", -1), 3) << "kept until the view changes";
        CloseLibraryWindow(*window);
    }
}

TEST(LibraryViewsTest, APlaylistIsBuiltRenamedTrimmedAndExtendedFromTheTray)
{
    TempHome home;
    const QString music = MakeSongs(home);
    {
        auto window = StartLibraryWindow();
        TNavigator& nav = window->Navigator();
        TShellActions& actions = window->Actions();
        TPlaylistCommands& playlists = LibraryOf(*window).Playlists();
        QStringList prompts;
        QString answer;
        // AskText records the title, prompt and prefilled text joined by '|', and answers with
        // whatever answer holds at the time of the call.
        playlists.AskText = [&](const QString& title, const QString& prompt, const QString& text) {
            prompts << title + QLatin1Char('|') + prompt + QLatin1Char('|') + text;
            return std::optional<QString>(answer);
        };
        AddAndScan(*window, music);
        // Waits until the folder view lists the three scanned songs.
        ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 3; }));
        Settle(*window);
        EXPECT_FALSE(actions[ECommand::ActAddToPlayList]->isVisible()) << "no playlist to add to";

        // Create from the three selected songs.
        SelectAllItems(*window);
        Settle(*window);
        ASSERT_TRUE(actions[ECommand::ActCreatePlayList]->isVisible());
        answer = QStringLiteral("Road Trip");
        actions[ECommand::ActCreatePlayList]->trigger();
        // The first playlist's suggested name is Playlist #1. The three selected songs give three
        // links.
        EXPECT_EQ(prompts, QStringList{"Create playlist|Please enter playlist name|Playlist #1"});
        EXPECT_EQ(Rows(*window, "ploxa_media_playlist"), 1);
        EXPECT_EQ(Rows(*window, "ploxa_media_file_playlist"), 3);
        // A blank name is refused with a message and stores nothing.
        QStringList errors;
        window->ShowError = [&](const QString& message) { errors << message; };
        // With one playlist stored the suggestion becomes Playlist #2, and the answer made only of
        // spaces is refused.
        answer = QStringLiteral("   ");
        actions[ECommand::ActCreatePlayList]->trigger();
        EXPECT_EQ(prompts.last(), "Create playlist|Please enter playlist name|Playlist #2");
        EXPECT_EQ(errors, QStringList{"Please enter playlist name"});
        EXPECT_EQ(Rows(*window, "ploxa_media_playlist"), 1);

        // The playlist view lists it with its songs in the order they were added.
        Settle(*window);
        ASSERT_TRUE(actions[ECommand::ActMediaLibraryModePlayList]->isVisible());
        actions[ECommand::ActMediaLibraryModePlayList]->trigger();
        EXPECT_EQ(CategoryNames(nav), QStringList{"Road Trip"});
        EXPECT_EQ(ItemNames(nav), QStringList({"Alpha", "Beta", "Gamma"}));

        // Rename, prefilled with the current name.
        Settle(*window);
        ASSERT_TRUE(actions[ECommand::ActRenamePlaylist]->isVisible());
        // The name's apostrophes come back unchanged from the table and in the category list.
        answer = QStringLiteral("Drive 'n' go");
        actions[ECommand::ActRenamePlaylist]->trigger();
        EXPECT_EQ(prompts.last(), "Rename playlist|Please enter new name for this playlist|Road Trip");
        EXPECT_EQ(window->Data().ScalarStr("SELECT name FROM ploxa_media_playlist"), "Drive 'n' go");
        EXPECT_EQ(CategoryNames(nav), QStringList{"Drive 'n' go"});

        // Remove the first song, after the question.
        QStringList asked;
        window->Ask = [&](const QString& question) {
            asked << question;
            return true;
        };
        // Selects Alpha, the first row of the playlist, for removal.
        nav.SelectItemRow(0);
        Settle(*window);
        ASSERT_TRUE(actions[ECommand::ActDeleteFromPlayList]->isVisible());
        actions[ECommand::ActDeleteFromPlayList]->trigger();
        EXPECT_EQ(asked, QStringList{"Are you sure you want to remove selected files from playlist?"});
        EXPECT_EQ(ItemNames(nav), QStringList({"Beta", "Gamma"}));
        EXPECT_EQ(Rows(*window, "ploxa_media_file_playlist"), 2);
        EXPECT_EQ(Rows(*window, "ploxa_media_file"), 3) << "the song stays in the library";

        // Back in the folder view, the song goes to the playlist again through the menu of
        // playlists; adding it twice links it once.
        actions[ECommand::ActMediaLibraryModeTree]->trigger();
        ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 3; }));
        nav.SelectItemRow(0);
        Settle(*window);
        ASSERT_EQ(nav.SelectedItem()->GetDisplayName(), "Alpha");
        ASSERT_TRUE(actions[ECommand::ActAddToPlayList]->isVisible());
        QList<TPloxaMediaPlayList*> offered;
        // ChoosePlaylist records the playlists offered and picks the first. value(0) gives nullptr
        // for an empty list.
        playlists.ChoosePlaylist = [&](const QList<TPloxaMediaPlayList*>& all) {
            offered = all;
            return all.value(0);
        };
        // The second trigger finds Alpha already linked, so the link count rises only from 2 to 3.
        actions[ECommand::ActAddToPlayList]->trigger();
        actions[ECommand::ActAddToPlayList]->trigger();
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(Rows(*window, "ploxa_media_file_playlist"), 3);
        EXPECT_EQ(offered[0]->Children.Count(), 3);

        // The tray's menu offers the playing song to "New" and to every playlist.
        const int gammaRow = int(ItemNames(nav).indexOf("Gamma"));
        ASSERT_GE(gammaRow, 0);
        TPloxaCustomItem* gamma = nav.ItemModel()->ItemAt(gammaRow);
        nav.SelectItemRow(gammaRow);
        Settle(*window);
        actions[ECommand::ActPlay]->trigger();
        // Playback starts through the command. The wait ends when the player reports Gamma as
        // current, or after 20 s.
        ASSERT_TRUE(WaitFor([&] { return window->Player().CurrentItem() == gamma; }, 20000));
        // A tray controller over the same actions, whose CurrentItem reads the window's player.
        // RebuildSongPlaylists fills the song menu from it.
        TTrayController tray(actions);
        tray.CurrentItem = [&] { return window->Player().CurrentItem(); };
        tray.RebuildSongPlaylists();
        QMenu* menu = tray.SongPlaylistMenu();
        EXPECT_TRUE(menu->menuAction()->isVisible());
        EXPECT_EQ(menu->title(), QStringLiteral("Add \"%1\" to playlist").arg(gamma->GetCaption()));
        const QList<QAction*> entries = menu->actions();
        // With one playlist, the menu holds the New command, a separator and that playlist.
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries[0], actions[ECommand::ActAddSongToNewPlayList]);
        EXPECT_TRUE(entries[1]->isSeparator());
        EXPECT_EQ(entries[2]->text(), "Drive 'n' go");
        answer = QStringLiteral("Just Gamma");
        // New asks for a name, answered Just Gamma, and creates a playlist holding the playing
        // song.
        entries[0]->trigger();
        EXPECT_EQ(window->Data().ScalarInt(
                      "SELECT COUNT(*) FROM ploxa_media_file_playlist plf INNER JOIN "
                      "ploxa_media_playlist pls ON pls.id = plf.playlist_id WHERE pls.name = ?",
                      {"Just Gamma"}),
                  1);
        tray.RebuildSongPlaylists();
        ASSERT_EQ(menu->actions().size(), 4) << "New, the separator and two playlists";
        EXPECT_EQ(menu->actions()[3]->text(), "Just Gamma");
        // Gamma's links are deleted straight from the table, so the trigger below can be seen to
        // add exactly one.
        window->Data().Exec("DELETE FROM ploxa_media_file_playlist WHERE file_id = ?", {gamma->Id});
        menu->actions()[2]->trigger();
        EXPECT_EQ(window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_media_file_playlist WHERE file_id = ?",
                                           {gamma->Id}),
                  1);
        window->Player().StopPlayback();

        // The playing song's name brings it into view: the library mode, the view shown (the
        // song was not played from a playlist), its deepest group, the song.
        actions[ECommand::ActMediaLibraryModeYear]->trigger();
        // Leaving for radio mode makes ShowItemInLists switch back to the library on its own.
        nav.ChangeWorkMode(EWorkMode::Radio, -1);
        nav.ShowItemInLists(gamma);
        EXPECT_EQ(nav.WorkMode(), EWorkMode::Library);
        EXPECT_EQ(nav.State().LibraryView(), ELibraryView::Years);
        ASSERT_TRUE(nav.SelectedCategory());
        // Gamma has no artist or album, so its deepest group in the year view is 2001.
        EXPECT_EQ(nav.SelectedCategory()->GetDisplayName(), "2001");
        EXPECT_EQ(nav.SelectedItem(), gamma);
        // A folder is shown in the folder view.
        nav.ShowItemInLists(
            ItemRegistry->MediaFolderList.FindById(static_cast<TPloxaMediaFile*>(gamma)->FolderId));
        EXPECT_EQ(nav.State().LibraryView(), ELibraryView::Tree);
        EXPECT_EQ(nav.SelectedCategory()->GetDisplayName(), "music");
        // The playlist view is chosen before closing, so the next start can be checked for
        // restoring it.
        actions[ECommand::ActMediaLibraryModePlayList]->trigger();
        CloseLibraryWindow(*window);
    }
    {
        // After a restart the playlist view is shown again, with the songs in their order.
        auto window = StartLibraryWindow();
        TNavigator& nav = window->Navigator();
        EXPECT_EQ(Checked(window->Actions()), QList<ECommand>{ECommand::ActMediaLibraryModePlayList});
        nav.ChangeWorkMode(EWorkMode::Library, -1);
        // Both playlists are listed, Drive 'n' go first.
        ASSERT_EQ(CategoryNames(nav), QStringList({"Drive 'n' go", "Just Gamma"}));
        nav.SelectCategoryRow(0);
        // Calling RenderItems inside the predicate refreshes the model on each poll, until the
        // playlist's three songs are in it.
        ASSERT_TRUE(WaitFor([&] {
            nav.RenderItems();
            return nav.ItemModel()->ValidRows() == 3;
        }));
        // Alpha was removed and added again, and Gamma's link was deleted and made anew, so the
        // stored order is Beta, Alpha, Gamma.
        EXPECT_EQ(ItemNames(nav), QStringList({"Beta", "Alpha", "Gamma"}));

        // Exported as M3U and imported again (with a song the library lacks and an address):
        // a new playlist of the same songs in the same order; the missing song is reported.
        TPlaylistCommands& playlists = LibraryOf(*window).Playlists();
        const QString exported = home.File(QStringLiteral("mix.m3u"));
        QString suggested;
        // ChooseExportFile records the name suggested for the file and returns a path in the
        // temporary home.
        playlists.ChooseExportFile = [&](const QString& name) {
            suggested = name;
            return exported;
        };
        window->UpdateActions();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->Actions()[ECommand::ActExportPlayList]->isVisible());
        window->Actions()[ECommand::ActExportPlayList]->trigger();
        EXPECT_EQ(suggested, "Drive 'n' go.m3u");
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Appends a path missing from the library and a web address. The expected message counts
        // four songs, the three exported plus the missing path, so the address is not among them.
        file.write("/nowhere/x.mp3\nhttp://radio.example/stream\n");
        file.close();
        QStringList errors;
        window->ShowError = [&](const QString& message) { errors << message; };
        playlists.ChooseImportFile = [&] { return exported; };
        window->Actions()[ECommand::ActImportPlayList]->trigger();
        EXPECT_EQ(errors,
                  QStringList{"1 of the 4 songs of the playlist are not in the library and were left out."});
        // The imported playlist takes its name from the file, mix, and is selected with the songs
        // in their exported order.
        EXPECT_EQ(CategoryNames(nav), QStringList({"Drive 'n' go", "Just Gamma", "mix"}));
        EXPECT_EQ(nav.SelectedCategory()->GetDisplayName(), "mix");
        EXPECT_EQ(ItemNames(nav), QStringList({"Beta", "Alpha", "Gamma"}));
        CloseLibraryWindow(*window);
    }
}

TEST(LibraryViewsTest, EditedTagsRegroupTheSongs)
{
    TempHome home;
    const QString music = MakeSongs(home);
    auto window = StartLibraryWindow();
    TNavigator& nav = window->Navigator();
    TShellActions& actions = window->Actions();
    TTagEditCommand& editor = LibraryOf(*window).TagEditor();
    AddAndScan(*window, music);
    actions[ECommand::ActMediaLibraryModeYear]->trigger();
    ASSERT_EQ(CategoryNames(nav), QStringList({"1999", "2001"}));
    nav.SelectCategoryRow(1);
    // In the year view the 2001 group holds Alpha and Gamma.
    ASSERT_EQ(ItemNames(nav).size(), 2);
    nav.SelectItemRow(int(ItemNames(nav).indexOf("Alpha")));
    Settle(*window);
    ASSERT_TRUE(actions[ECommand::ActEditMediaFile]->isVisible());

    // One song: every field, the lists disabled while the editor is open.
    QStringList asked;
    // Every question is answered Yes.
    window->Ask = [&](const QString& question) {
        asked << question;
        return true;
    };
    bool listsEnabled = true;
    QString caption;
    // RunEditor runs in place of the modal dialog. It records whether the item grid is enabled
    // while the editor is open, turns on writing to files, changes the title and year, and saves.
    editor.RunEditor = [&](QDialog& dialog) {
        listsEnabled = window->findChild<TPloxaListView*>("GridItems")->isEnabled();
        caption = dialog.windowTitle();
        // One selected song gets the single-song editor; the cast to a reference throws if another
        // dialog class arrives.
        auto& single = dynamic_cast<TFrmEditMP3TagSingle&>(dialog);
        auto* writeFiles = dialog.findChild<QCheckBox*>("CbxWriteFiles");
        EXPECT_FALSE(writeFiles->isChecked()) << "off unless the user turns it on";
        writeFiles->setChecked(true);
        TSingleTagForm form = single.Form();
        EXPECT_EQ(form.Title, "Alpha");
        form.Year = "1999";
        form.Title = "Alpha's";
        single.SetForm(form);
        return single.Save();
    };
    actions[ECommand::ActEditMediaFile]->trigger();
    EXPECT_FALSE(listsEnabled);
    // Once the editor is done, the item grid is enabled again.
    EXPECT_TRUE(window->findChild<TPloxaListView*>("GridItems")->isEnabled());
    EXPECT_EQ(caption, "Ploxa - Edit media file description");
    EXPECT_EQ(asked, QStringList{"Are you sure you want to save changes?"});
    EXPECT_EQ(window->Data().ScalarStr("SELECT year_name FROM ploxa_media_file WHERE title = ?", {"Alpha's"}),
              "1999");
    // Moving Alpha to 1999 leaves 1999 with Alpha and Beta, and 2001 with Gamma alone.
    EXPECT_EQ(CategoryNames(nav), QStringList({"1999", "2001"}));
    EXPECT_EQ(ItemRegistry->YearList.FindByName("1999")->Children.Count(), 2);
    EXPECT_EQ(ItemRegistry->YearList.FindByName("2001")->Children.Count(), 1);
    // The user asked for the file too: it gets the tags, off the UI thread.
    ASSERT_TRUE(WaitFor([&] { return editor.FileWritesRunning() == 0; }, 20000));
    TMP3Tag written;
    ASSERT_TRUE(ReadAudioTag(music + QStringLiteral("/a.mp3"), written));
    EXPECT_EQ(written.Title, "Alpha's");
    EXPECT_EQ(written.Year, "1999");

    // Several songs: the chosen fields for all; the groups left empty go.
    actions[ECommand::ActMediaLibraryModeTree]->trigger();
    ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 3; }));
    SelectAllItems(*window);
    // A read-only song keeps its file, takes the edit in the library, and the user hears of it.
    const QString locked = music + QStringLiteral("/c.mp3");
    // c.mp3, the song without artist or album, is made readable only to its owner, so writing its
    // tags fails.
    QFile::setPermissions(locked, QFile::ReadOwner);
    QStringList errors;
    window->ShowError = [&](const QString& message) { errors << message; };
    // The Jazz genre id is looked up by name, and a positive id is required.
    const int jazz = window->Data().MediaGenres.IdOf("Jazz");
    ASSERT_GT(jazz, 0);
    editor.RunEditor = [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto& many = dynamic_cast<TFrmEditMP3TagMultiple&>(dialog);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("CbxWriteFiles")->isChecked()) << "the choice is remembered";
        TManyTagForm form = many.Form();
        EXPECT_TRUE(form.UseArtist);
        // The form is reset, so only genre and year are marked for use and the other fields keep
        // their values.
        form = TManyTagForm();
        form.Genre = jazz;
        form.UseGenre = true;
        form.Year = "2010";
        form.UseYear = true;
        many.SetForm(form);
        return many.Save();
    };
    actions[ECommand::ActEditMediaFile]->trigger();
    // The caption counts the selected songs.
    EXPECT_EQ(caption, "Ploxa - Edit media files description [3]");
    EXPECT_EQ(asked.last(), "Are you sure you want to save changes for selected attributes?");
    EXPECT_EQ(
        window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_media_file WHERE genre_id = ? AND year_name = ?",
                                 {jazz, "2010"}),
        3);
    EXPECT_EQ(window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_media_file WHERE artist_name = 'Band'"), 1)
        << "unchecked fields stay";
    ASSERT_TRUE(WaitFor([&] { return editor.FileWritesRunning() == 0; }, 20000));
    // Exactly one error is reported, for the read-only file, while b.mp3 gets the new year and
    // genre.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("c.mp3")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("the file is read-only")) << errors[0].toStdString();
    ASSERT_TRUE(ReadAudioTag(music + QStringLiteral("/b.mp3"), written));
    EXPECT_EQ(written.Year, "2010");
    EXPECT_EQ(written.Genre, jazz);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
    actions[ECommand::ActMediaLibraryModeGenre]->trigger();
    // All three songs now share Jazz and 2010, so each of these views has a single group.
    EXPECT_EQ(CategoryNames(nav), QStringList{"Jazz"});
    actions[ECommand::ActMediaLibraryModeYear]->trigger();
    EXPECT_EQ(CategoryNames(nav), QStringList{"2010"});
    CloseLibraryWindow(*window);
}

TEST(LibraryViewsTest, SongsMoveUpAndDownInAPlaylistAndKeepTheirPlaces)
{
    TempHome home;
    const QString music = MakeSongs(home);
    // Reads titles from the link table joined to the files, in link id order. The assertions below
    // treat this order as the playlist's stored order.
    const auto storedOrder = [](TFrmMain& window) {
        QStringList titles;
        for (TRowSet row = window.Data().OpenQuery(
                 "SELECT fil.title FROM ploxa_media_file_playlist plf INNER JOIN ploxa_media_file fil "
                 "ON plf.file_id = fil.id ORDER BY plf.id");
             !row.Eof(); row.Next())
            titles << row.FieldStr("title");
        return titles;
    };
    {
        auto window = StartLibraryWindow();
        TNavigator& nav = window->Navigator();
        TShellActions& actions = window->Actions();
        // AskText always answers Mix, so playlist creation needs no other setup.
        LibraryOf(*window).Playlists().AskText = [](const QString&, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("Mix"));
        };
        AddAndScan(*window, music);
        ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 3; }));
        SelectAllItems(*window);
        Settle(*window);
        EXPECT_FALSE(actions[ECommand::ActMoveUpInPlayList]->isVisible()) << "only inside a playlist";
        actions[ECommand::ActCreatePlayList]->trigger();
        Settle(*window);
        actions[ECommand::ActMediaLibraryModePlayList]->trigger();
        ASSERT_EQ(ItemNames(nav), QStringList({"Alpha", "Beta", "Gamma"}));

        // Row 2 holds Gamma, the last song.
        nav.SelectItemRow(2);
        Settle(*window);
        ASSERT_TRUE(actions[ECommand::ActMoveUpInPlayList]->isVisible());
        ASSERT_TRUE(actions[ECommand::ActMoveDownInPlayList]->isVisible());
        actions[ECommand::ActMoveUpInPlayList]->trigger();
        // One step up swaps Gamma with Beta.
        EXPECT_EQ(ItemNames(nav), QStringList({"Alpha", "Gamma", "Beta"}));
        EXPECT_EQ(nav.SelectedItem()->GetDisplayName(), "Gamma") << "the moved song stays selected";
        actions[ECommand::ActMoveUpInPlayList]->trigger();
        actions[ECommand::ActMoveUpInPlayList]->trigger(); // already at the top
        EXPECT_EQ(ItemNames(nav), QStringList({"Gamma", "Alpha", "Beta"}));
        EXPECT_EQ(storedOrder(*window), QStringList({"Gamma", "Alpha", "Beta"}));

        // Two songs together move down as a block.
        SelectAllItems(*window);
        // Selects every row, then deselects row 2, leaving Gamma and Alpha in rows 0 and 1. Moving
        // them down together puts Beta on top: Beta, Gamma, Alpha.
        window->findChild<TPloxaListView*>("GridItems")
            ->selectionModel()
            ->select(nav.ItemModel()->index(2, 0), QItemSelectionModel::Deselect);
        Settle(*window);
        actions[ECommand::ActMoveDownInPlayList]->trigger();
        EXPECT_EQ(ItemNames(nav), QStringList({"Beta", "Gamma", "Alpha"}));
        EXPECT_EQ(storedOrder(*window), QStringList({"Beta", "Gamma", "Alpha"}));
        CloseLibraryWindow(*window);
    }
    // The order is the playlist's own at the next start.
    auto window = StartLibraryWindow();
    // The stored order survives the restart.
    EXPECT_EQ(storedOrder(*window), QStringList({"Beta", "Gamma", "Alpha"}));
    auto* playlist = static_cast<TPloxaMediaPlayList*>(ItemRegistry->PlaylistList.GetAt(0));
    // LoadChildren reads the first playlist's songs from the database, and their order must match
    // the stored one.
    playlist->LoadChildren(0);
    QStringList loaded;
    for (TPloxaCustomItem* item : playlist->Children.Snapshot())
        loaded << item->GetDisplayName();
    EXPECT_EQ(loaded, QStringList({"Beta", "Gamma", "Alpha"}));
    CloseLibraryWindow(*window);
}

TEST(LibraryViewsTest, EveryLibraryCommandIsReachableAt1100Pixels)
{
    TempHome home;
    const QString music = MakeSongs(home);
    auto window = StartLibraryWindow();
    TNavigator& nav = window->Navigator();
    TShellActions& actions = window->Actions();
    LibraryOf(*window).Playlists().AskText = [](const QString&, const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("Mix"));
    };
    AddAndScan(*window, music);
    ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 3; }));
    SelectAllItems(*window);
    Settle(*window);
    actions[ECommand::ActCreatePlayList]->trigger();
    Settle(*window);
    actions[ECommand::ActMediaLibraryModePlayList]->trigger();
    nav.SelectItemRow(0);
    Settle(*window);
    // At 1100 by 700 the command bar cannot hold every visible command of the playlist view.
    window->resize(1100, 700);
    QCoreApplication::processEvents();

    auto* bar = window->findChild<QToolBar*>(QStringLiteral("CommandBar"));
    ASSERT_TRUE(bar);
    // The toolbar's extension button is found by the object name Qt gives it.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(more);
    int hidden = 0;
    // A visible action counts as hidden when it has no button, its button is hidden, or the button
    // lies outside the bar's rectangle.
    for (QAction* action : bar->actions()) {
        if (!action->isVisible())
            continue;
        QWidget* button = bar->widgetForAction(action);
        const bool onBar = button && button->isVisible() && bar->rect().contains(button->geometry());
        hidden += onBar ? 0 : 1;
    }
    EXPECT_GT(hidden, 0) << "the playlist view has more commands than 1100 pixels hold";
    EXPECT_TRUE(more->isVisible()) << "the others wait behind the extension button";
    // The bar itself ends within the window's width.
    EXPECT_LE(bar->geometry().right(), window->width());
    CloseLibraryWindow(*window);
}
