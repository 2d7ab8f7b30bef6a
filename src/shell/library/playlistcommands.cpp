/*
 * Runs the playlist commands of the library: each Act method reads the selected files, the
 * selected category or the playing song, asks the user through the replaceable AskText,
 * ChoosePlaylist and file-chooser callbacks, then writes to the database before it changes the
 * in-memory playlists in the item registry. After any dialog, a playlist is found again by its id,
 * because the window kept running meanwhile. CreatePlaylist and StorePlaylist make new playlists,
 * AddFiles links files in one transaction, and ShowChanged or a direct render brings the navigator
 * up to date. Database failures arrive as exceptions and are shown as messages, so no command lets
 * them escape.
 */
#include "shell/library/playlistcommands.h"

#include "items/childloading.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediaplaylist.h"
#include "items/ploxaobjects.h"
#include "library/playlistfiles.h"
#include "library/playlistorder.h"
#include "shell/common/foreachselected.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "storage/itemdeletes.h"
#include "storage/librarystore.h"
#include "util/translate.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>

#include <exception>
#include <memory>

namespace {
// Gives null both for a null item and for an item of another kind, so callers need only one check.
TPloxaMediaPlayList* AsPlaylist(TPloxaCustomItem* item)
{
    return item && item->Kind() == EItemKind::MediaPlayList ? static_cast<TPloxaMediaPlayList*>(item)
                                                            : nullptr;
}

// Turns the exception's UTF-8 text into the message shown to the user.
QString ErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}
} // namespace

// The count is shifted by one, so 3 existing playlists give "Playlist #4"; "%d" is replaced after
// translation, so the translated text must keep that marker.
QString NewPlaylistName(int existingPlaylists)
{
    return Translate(QStringLiteral("Playlist #%d"))
        .replace(QStringLiteral("%d"), QString::number(existingPlaylists + 1));
}

TPlaylistCommands::TPlaylistCommands(const TShellContext& context, QObject* parent)
    : QObject(parent), Ctx(context)
{
    // The default answer comes from a modal input dialog over the main window; Cancel gives
    // nothing rather than an empty string, so callers can tell cancelling apart from a blank name.
    AskText = [this](const QString& title, const QString& prompt,
                     const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(&Ctx.Window, title, prompt, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return answer;
    };
    // Each menu entry carries the playlist's id as its data rather than a pointer, so the choice
    // can be checked against the registry after the menu closes.
    ChoosePlaylist = [this](const QList<TPloxaMediaPlayList*>& playlists) -> TPloxaMediaPlayList* {
        QMenu menu(&Ctx.Window);
        for (TPloxaMediaPlayList* playlist : playlists)
            menu.addAction(playlist->GetDisplayName())->setData(playlist->Id);
        const QAction* chosen = menu.exec(QCursor::pos());
        // The list may have changed while the menu was open: look the id up again.
        return chosen ? AsPlaylist(ItemRegistry->PlaylistList.FindById(chosen->data().toInt())) : nullptr;
    };
    // The suggested name comes from the caller; an empty result means the dialog was cancelled.
    ChooseExportFile = [this](const QString& suggestedName) {
        return QFileDialog::getSaveFileName(&Ctx.Window, Translate(QStringLiteral("Export playlist")),
                                            suggestedName,
                                            Translate(QStringLiteral("M3U playlist (*.m3u *.m3u8)")));
    };
    ChooseImportFile = [this] {
        return QFileDialog::getOpenFileName(&Ctx.Window, Translate(QStringLiteral("Import playlist")),
                                            QString(),
                                            Translate(QStringLiteral("Playlists (*.m3u *.m3u8 *.pls)")));
    };
}

// Binds each playlist command to its handler; the two move commands share MoveSelected.
void TPlaylistCommands::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActCreatePlayList, [this] { ActCreatePlayListExecute(); });
    actions.SetHandler(ECommand::ActAddToPlayList, [this] { ActAddToPlayListExecute(); });
    actions.SetHandler(ECommand::ActRenamePlaylist, [this] { ActRenamePlaylistExecute(); });
    actions.SetHandler(ECommand::ActDeleteFromPlayList, [this] { ActDeleteFromPlayListExecute(); });
    actions.SetHandler(ECommand::ActAddSongToPlayList, [this] { ActAddSongToPlayListExecute(); });
    actions.SetHandler(ECommand::ActAddSongToNewPlayList, [this] { ActAddSongToNewPlayListExecute(); });
    actions.SetHandler(ECommand::ActExportPlayList, [this] { ActExportPlayListExecute(); });
    actions.SetHandler(ECommand::ActImportPlayList, [this] { ActImportPlayListExecute(); });
    actions.SetHandler(ECommand::ActMoveUpInPlayList, [this] { ActMoveUpInPlayListExecute(); });
    actions.SetHandler(ECommand::ActMoveDownInPlayList, [this] { ActMoveDownInPlayListExecute(); });
}

// Keeps only the media files of the selection, in the order ForEachSelected visits them; other
// kinds of item are skipped.
QList<TPloxaMediaFile*> TPlaylistCommands::SelectedFiles() const
{
    QList<TPloxaMediaFile*> files;
    ForEachSelected(Ctx.Nav.ItemSelection(), nullptr, [&](TPloxaCustomItem* item) -> TPloxaCustomItem* {
        if (item->Kind() == EItemKind::MediaFile)
            files.append(static_cast<TPloxaMediaFile*>(item));
        return nullptr;
    });
    return files;
}

// Null when nothing is playing or the current item is not a media file, for example a station.
TPloxaMediaFile* TPlaylistCommands::PlayingFile() const
{
    TPloxaCustomItem* item = Ctx.Player.CurrentItem();
    return item && item->Kind() == EItemKind::MediaFile ? static_cast<TPloxaMediaFile*>(item) : nullptr;
}

// The proposed name counts the playlists already in the registry. A cancelled dialog returns null
// without a message, while a name that trims to nothing shows an error and also returns null.
TPloxaMediaPlayList* TPlaylistCommands::CreatePlaylist()
{
    TPloxaObjects& registry = RequireRegistry();
    const std::optional<QString> answer = AskText(Translate(QStringLiteral("Create playlist")),
                                                  Translate(QStringLiteral("Please enter playlist name")),
                                                  NewPlaylistName(registry.PlaylistList.Count()));
    if (!answer)
        return nullptr;
    const QString name = answer->trimmed();
    if (name.isEmpty()) {
        Ctx.ShowError(Translate(QStringLiteral("Please enter playlist name")));
        return nullptr;
    }
    return StorePlaylist(name);
}

// The database row comes first: the in-memory playlist is only made and registered once
// AddPlaylist has returned its id, so a failure leaves the registry unchanged.
TPloxaMediaPlayList* TPlaylistCommands::StorePlaylist(const QString& name)
{
    TPloxaObjects& registry = RequireRegistry();
    int id = 0;
    try {
        id = Ctx.Db.AddPlaylist(name);
    } catch (const std::exception& error) {
        Ctx.ShowError(ErrorText(error));
        return nullptr;
    }
    auto playlist = std::make_unique<TPloxaMediaPlayList>();
    playlist->Id = id;
    playlist->Name = name;
    // A new playlist has nothing to load.
    playlist->LoadState = 2;
    // The unique_ptr gives up the object as it is handed to the registry's playlist list.
    TPloxaMediaPlayList* created = playlist.release();
    registry.PlaylistList.Add(created);
    return created;
}

// The links are written inside one transaction and only the files the database accepted join the
// playlist's children. For example, with 5 files of which 2 are refused, 3 join the list and the
// message reads "2 file(s) could not be added to the playlist.".
void TPlaylistCommands::AddFiles(TPloxaMediaPlayList* playlist, const QList<TPloxaMediaFile*>& files)
{
    if (files.isEmpty())
        return;
    int failed = 0;
    Ctx.Db.BeginTransaction();
    for (TPloxaMediaFile* file : files) {
        if (Ctx.Db.AddFileToPlaylist(file->Id, playlist->Id))
            playlist->Children.Add(file);
        else
            ++failed;
    }
    Ctx.Db.Commit();
    if (failed > 0)
        Ctx.ShowError(Translate(QStringLiteral("%d file(s) could not be added to the playlist."))
                          .replace(QStringLiteral("%d"), QString::number(failed)));
}

// Outside the library mode nothing is redrawn. In the playlists view the categories are rendered
// again, keeping the selected category, or this playlist when none is selected; other views only
// repaint their items.
void TPlaylistCommands::ShowChanged(TPloxaMediaPlayList* playlist)
{
    if (Ctx.Nav.WorkMode() != EWorkMode::Library)
        return;
    if (Ctx.Nav.State().LibraryView() == ELibraryView::Playlists)
        Ctx.Nav.RenderCategories(Ctx.Nav.SelectedCategory() ? Ctx.Nav.SelectedCategory()->Id : playlist->Id);
    else
        Ctx.Nav.RepaintItems();
    // Only a playlist whose files are on show needs its items rendered again, and that render is
    // requested with 500 rather than done at once.
    if (Ctx.Nav.SelectedCategory() == playlist)
        Ctx.Nav.RequestRenderItems(500);
    Ctx.UpdateActions();
}

// The files are read before the name dialog, so the new playlist gets what was selected when the
// command was given.
void TPlaylistCommands::ActCreatePlayListExecute()
{
    const QList<TPloxaMediaFile*> files = SelectedFiles();
    TPloxaMediaPlayList* playlist = CreatePlaylist();
    if (!playlist)
        return;
    AddFiles(playlist, files);
    ShowChanged(playlist);
}

// The playlists are sorted before the snapshot so the menu lists them in order. With no playlists
// at all, no menu appears.
void TPlaylistCommands::ActAddToPlayListExecute()
{
    QList<TPloxaMediaPlayList*> playlists;
    ItemRegistry->PlaylistList.Sort();
    for (TPloxaCustomItem* item : ItemRegistry->PlaylistList.Snapshot())
        if (TPloxaMediaPlayList* playlist = AsPlaylist(item))
            playlists.append(playlist);
    if (playlists.isEmpty())
        return;
    TPloxaMediaPlayList* playlist = ChoosePlaylist(playlists);
    if (!playlist)
        return;
    // The selection is read only after the menu has closed.
    AddFiles(playlist, SelectedFiles());
    ShowChanged(playlist);
}

// Only works when the selected category is a playlist; its id is kept because the pointer may go
// stale while the dialog is open.
void TPlaylistCommands::ActRenamePlaylistExecute()
{
    TPloxaMediaPlayList* playlist = AsPlaylist(Ctx.Nav.SelectedCategory());
    if (!playlist)
        return;
    const int id = playlist->Id;
    const std::optional<QString> answer =
        AskText(Translate(QStringLiteral("Rename playlist")),
                Translate(QStringLiteral("Please enter new name for this playlist")), playlist->Name);
    // The dialog let the window run: the playlist may be gone.
    playlist = AsPlaylist(ItemRegistry->PlaylistList.FindById(id));
    if (!answer || !playlist)
        return;
    const QString name = answer->trimmed();
    if (name.isEmpty()) {
        Ctx.ShowError(Translate(QStringLiteral("Please enter new name for this playlist")));
        return;
    }
    // The database is renamed first; a failure leaves the in-memory name unchanged.
    try {
        Ctx.Db.RenamePlaylist(id, name);
    } catch (const std::exception& error) {
        Ctx.ShowError(ErrorText(error));
        return;
    }
    playlist->Name = name;
    ItemRegistry->PlaylistList.Remove(playlist);
    ItemRegistry->PlaylistList.Add(playlist); // sorted again by its new name
    if (Ctx.Nav.WorkMode() == EWorkMode::Library)
        Ctx.Nav.RenderCategories(id);
    Ctx.UpdateActions();
}

// Needs both a selected playlist and at least one selected media file; the confirmation is asked
// only in that case.
void TPlaylistCommands::ActDeleteFromPlayListExecute()
{
    TPloxaMediaPlayList* playlist = AsPlaylist(Ctx.Nav.SelectedCategory());
    const QList<TPloxaMediaFile*> files = SelectedFiles();
    if (!playlist || files.isEmpty())
        return;
    const int id = playlist->Id;
    if (!Ctx.Ask(Translate(QStringLiteral("Are you sure you want to remove selected files from playlist?"))))
        return;
    playlist = AsPlaylist(ItemRegistry->PlaylistList.FindById(id));
    if (!playlist)
        return;
    // The links are removed in one transaction. Any failure rolls all of them back and leaves the
    // in-memory list untouched, so the list and the stored links stay the same.
    QList<TPloxaMediaFile*> removed;
    Ctx.Db.BeginTransaction();
    try {
        for (TPloxaMediaFile* file : files) {
            RemoveFileFromPlaylist(Ctx.Db, id, file->Id);
            removed.append(file);
        }
        Ctx.Db.Commit();
    } catch (const std::exception& error) {
        Ctx.Db.Rollback();
        Ctx.ShowError(ErrorText(error));
        return;
    }
    for (TPloxaMediaFile* file : removed)
        playlist->Children.Remove(file);
    Ctx.Nav.RenderCategories(id);
    Ctx.UpdateActions();
}

// Builds the playlist's current id order from its children, lets MoveChosen shift the chosen ids,
// and stores the result. When the order comes back unchanged, for example because the chosen files
// are already at the top, nothing is written or redrawn.
void TPlaylistCommands::MoveSelected(bool up)
{
    TPloxaMediaPlayList* playlist = AsPlaylist(Ctx.Nav.SelectedCategory());
    const QList<TPloxaMediaFile*> files = SelectedFiles();
    if (!playlist || files.isEmpty())
        return;
    const QList<TPloxaCustomItem*> shown = playlist->Children.Snapshot();
    QList<int> order;
    for (const TPloxaCustomItem* item : shown)
        order.append(item->Id);
    QSet<int> chosen;
    for (const TPloxaMediaFile* file : files)
        chosen.insert(file->Id);
    const QList<int> moved = MoveChosen(order, chosen, up);
    if (moved == order)
        return;
    try {
        Ctx.Db.ReorderPlaylistFiles(playlist->Id, moved);
    } catch (const std::exception& error) {
        Ctx.ShowError(ErrorText(error));
        return;
    }
    // The list follows the stored order: every shown file leaves and joins again in turn.
    QList<TPloxaCustomItem*> selected;
    for (int id : moved)
        for (TPloxaCustomItem* item : shown)
            if (item->Id == id) {
                playlist->Children.Remove(item);
                playlist->Children.Add(item);
                if (chosen.contains(id))
                    selected.append(item);
            }
    // The moved files are selected again after the render, so repeated moves act on the same
    // songs.
    Ctx.Nav.RenderItems();
    Ctx.Nav.SelectItems(selected);
    Ctx.UpdateActions();
}

// The playlist id comes from the action's data, and nothing happens if that playlist is gone or no
// media file is playing.
void TPlaylistCommands::ActAddSongToPlayListExecute()
{
    const int id = Ctx.Actions[ECommand::ActAddSongToPlayList]->data().toInt();
    TPloxaMediaPlayList* playlist = AsPlaylist(ItemRegistry->PlaylistList.FindById(id));
    TPloxaMediaFile* file = PlayingFile();
    if (!playlist || !file)
        return;
    AddFiles(playlist, {file});
    ShowChanged(playlist);
}

// Checking first means no name is asked for when nothing is playing.
void TPlaylistCommands::ActAddSongToNewPlayListExecute()
{
    if (!PlayingFile())
        return;
    TPloxaMediaPlayList* playlist = CreatePlaylist();
    // The song may have ended while the name was asked for.
    TPloxaMediaFile* file = PlayingFile();
    if (!playlist)
        return;
    // A playlist made while the song ended is still kept and shown, only empty.
    if (file)
        AddFiles(playlist, {file});
    ShowChanged(playlist);
}

// Only works when the selected category is a playlist; its id is kept because the pointer may go
// stale while the save dialog is open.
void TPlaylistCommands::ActExportPlayListExecute()
{
    TPloxaMediaPlayList* playlist = AsPlaylist(Ctx.Nav.SelectedCategory());
    if (!playlist)
        return;
    const int id = playlist->Id;
    // Characters a file name cannot hold become "_".
    QString suggested = playlist->Name;
    // For example "Rock/Pop: Best?" becomes "Rock_Pop_ Best_" and the dialog proposes "Rock_Pop_
    // Best_.m3u".
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = ChooseExportFile(suggested + QStringLiteral(".m3u"));
    playlist = AsPlaylist(ItemRegistry->PlaylistList.FindById(id));
    if (path.isEmpty() || !playlist)
        return;
    // Each entry is the file's path with "Artist - Title" as its label, or the title alone when
    // the artist is empty; children that are not media files are left out.
    QList<TPlaylistFileEntry> entries;
    for (TPloxaCustomItem* item : playlist->Children.Snapshot()) {
        if (item->Kind() != EItemKind::MediaFile)
            continue;
        auto* file = static_cast<TPloxaMediaFile*>(item);
        const QString title = file->GetDisplayName();
        entries.append(
            {file->FileName, file->Artist.isEmpty() ? title : file->Artist + QStringLiteral(" - ") + title});
    }
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // export leaves any existing file unchanged. The checks stop at the first step that fails, and
    // its error text goes into the message.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(BuildM3U(entries)) < 0 || !out.commit())
        Ctx.ShowError(Translate(QStringLiteral("The playlist could not be saved to %1: %2"))
                          .arg(QDir::toNativeSeparators(path), out.errorString()));
}

// A cancelled dialog gives an empty path and nothing happens; a file that cannot be read shows its
// error and no playlist is made.
void TPlaylistCommands::ActImportPlayListExecute()
{
    const QString path = ChooseImportFile();
    if (path.isEmpty())
        return;
    const TPlaylistFileSongs songs = ReadPlaylistFile(path);
    if (!songs.Error.isEmpty()) {
        Ctx.ShowError(songs.Error);
        return;
    }
    // The songs must be in the library: a playlist links library rows.
    QList<TPloxaMediaFile*> files;
    int missing = 0;
    try {
        TLibraryStore store(Ctx.Db);
        for (const QString& song : songs.Paths) {
            TRowSet row = store.FileRowByPath(song);
            // A song counts as missing when the library has no row for its path or the file is no
            // longer on disk.
            if (row.Eof() || !QFileInfo::exists(song)) {
                ++missing;
                continue;
            }
            files.append(FindOrLoadItem<TPloxaMediaFile>(ItemRegistry->MediaFileList, row));
        }
    } catch (const std::exception& error) {
        Ctx.ShowError(ErrorText(error));
        return;
    }
    // The playlist is named after the file without folder and extensions, so "party.mix.m3u" gives
    // "party.mix"; a blank result falls back to the translated default.
    QString name = QFileInfo(path).completeBaseName().trimmed();
    if (name.isEmpty())
        name = Translate(QStringLiteral("Imported playlist"));
    // The playlist is stored even when no song was found, so importing a list of 10 missing songs
    // gives an empty playlist and the message "10 of the 10 songs".
    TPloxaMediaPlayList* playlist = StorePlaylist(name);
    if (!playlist)
        return;
    AddFiles(playlist, files);
    if (Ctx.Nav.WorkMode() == EWorkMode::Library && Ctx.Nav.State().LibraryView() == ELibraryView::Playlists)
        Ctx.Nav.RenderCategories(playlist->Id);
    Ctx.UpdateActions();
    if (missing > 0)
        Ctx.ShowError(
            Translate(QStringLiteral(
                          "%1 of the %2 songs of the playlist are not in the library and were left out."))
                .arg(missing)
                .arg(songs.Paths.size()));
}
