/*
 * Connects the media library to the window. The constructor builds the scanner thread, the library
 * on top of it and the cover and lyrics lookup, then WireLibrary routes the library's reports into
 * status text, category and item redraws, and into releasing items before they are removed. The
 * add, refresh and delete commands go through AddAndShowFolder, DeleteFolders and DeletePlaylists,
 * each of which catches std::exception and shows its message. Stopped, set by Shutdown, turns the
 * scanner and library calls made after it into no-ops. Folders found vanished from disk are
 * deleted by a queued call once their details have loaded.
 */
#include "shell/library/librarycontroller.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "library/medialibrary.h"
#include "library/medialookup.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/foreachselected.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/library/libraryviews.h"
#include "shell/library/playlistcommands.h"
#include "shell/library/tageditcommand.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "storage/itemdeletes.h"
#include "util/openargument.h"
#include "util/translate.h"

#include <QFileDialog>
#include <QTimer>

#include <exception>

namespace {
// Config key of the last folder added: it is the folder dialog's start folder and is rewritten
// only after an add succeeds.
const QString LastMediaFolderKey = QStringLiteral("last_media_folder");

// Null when the registry is absent, the id is unknown (such as -1 from a failed add) or the item
// is of another kind, so callers may pass ids whose folders are already gone.
TPloxaMediaFolder* FolderItem(int id)
{
    TPloxaCustomItem* item = ItemRegistry ? ItemRegistry->MediaFolderList.FindById(id) : nullptr;
    return item && item->Kind() == EItemKind::MediaFolder ? static_cast<TPloxaMediaFolder*>(item) : nullptr;
}

// The ids of the selected categories of one kind, without "Recent": the items may go while
// the selection is worked off (a folder selected together with its parent).
QList<int> SelectedIds(const TListSelection& selection, EItemKind kind)
{
    QList<int> ids;
    ForEachSelected(selection, nullptr, [&](TPloxaCustomItem* item) -> TPloxaCustomItem* {
        if (item->Kind() == kind && item->Id >= 0)
            ids.append(item->Id);
        return nullptr;
    });
    return ids;
}
} // namespace

// MediaLibrary is built on *FolderSyncThread, which works only because FolderSyncThread is
// declared, and therefore initialised, before MediaLibrary. The views, playlist and tag-edit
// commands are QObject children of the controller.
TLibraryController::TLibraryController(const TShellContext& context, QTimer& startupTimer,
                                       std::function<void()> restoreWindow, QObject* parent)
    : TShellFeature(parent), Ctx(context), RestoreWindow(std::move(restoreWindow)),
      FolderSyncThread(std::make_unique<TMediaFolderSyncThread>(context.Db)),
      MediaLibrary(std::make_unique<TMediaLibrary>(context.Db, *FolderSyncThread)),
      CoverAndLyrics(std::make_unique<TMediaLookup>(*context.Workers.CoverDownloadManager,
                                                    *context.Workers.LyricsDownloadManager)),
      ViewSwitch(new TLibraryViews(context, this)), PlaylistCommands(new TPlaylistCommands(context, this)),
      TagEdit(new TTagEditCommand(context, this))
{
    // The default is the real directory dialog over the window; an empty result means cancelled,
    // and ActAddMediaFolderExecute then adds nothing.
    ChooseFolder = [this](const QString& startFolder) {
        return QFileDialog::getExistingDirectory(
            &Ctx.Window, Translate(QStringLiteral("Please select folder")), startFolder);
    };
    WireLibrary();
    // A finished lookup redraws the description only while the changed file is still the selected
    // item, so a result for a file the user has left does not repaint another page.
    CoverAndLyrics->FileChanged = [this](TPloxaMediaFile& file) {
        if (Ctx.Nav.SelectedItem() == &file && RequestDescription)
            RequestDescription();
    };
    Ctx.Nav.ShowLibraryItem = [this](TPloxaCustomItem* item) { return ViewSwitch->ShowInLibrary(item); };
    // A double click (or Enter) on a folder with folders below it opens or closes it.
    connect(&Ctx.Nav, &TNavigator::CategoryActivated, this, [this](TPloxaCustomItem* category) {
        const EItemKind kind = category->Kind();
        // Only library mode and these five folder-like kinds toggle; playlists and files are left
        // alone, and ToggleExpanded also ignores nodes without subfolders.
        if (Ctx.Nav.WorkMode() == EWorkMode::Library &&
            (kind == EItemKind::MediaFolder || kind == EItemKind::MediaAlbum ||
             kind == EItemKind::MediaArtist || kind == EItemKind::MediaYear || kind == EItemKind::MediaGenre))
            ToggleExpanded(static_cast<TPloxaCustomMediaFolder*>(category));
    });
    // The folders were loaded with the other category lists; the scanner looks at each once
    // the start-up timer resumes it. The folders the user added show their first level.
    MediaLibrary->EnqueueAll();
    // Roots of other kinds are skipped; each media-folder root is opened, so the first render
    // shows one level below it.
    for (TPloxaCustomItem* root : ItemRegistry->MediaFolderRoots.Snapshot())
        if (root->Kind() == EItemKind::MediaFolder)
            static_cast<TPloxaMediaFolder*>(root)->Expanded = true;
    // The timer may fire after Shutdown has stopped the scanner, so Resume is skipped then.
    connect(&startupTimer, &QTimer::timeout, this, [this] {
        if (!Stopped)
            FolderSyncThread->Resume();
    });
}

TLibraryController::~TLibraryController()
{
    // The library refers to the scanner: it goes first, after the scanner stopped.
    FolderSyncThread->Stop();
    MediaLibrary.reset();
}

void TLibraryController::WireLibrary()
{
    MediaLibrary->OnScanStatus = [this](const QString& text) { Ctx.ShowStatus(text); };
    // A new folder re-renders the categories only when it would be visible: library mode, tree
    // view and an open parent. A folder without a parent triggers nothing here.
    MediaLibrary->OnFolderAdded = [this](TPloxaMediaFolder* folder) {
        const auto* parent = static_cast<const TPloxaCustomMediaFolder*>(folder->Parent);
        if (Ctx.Nav.WorkMode() == EWorkMode::Library && InTreeView() && parent && parent->Expanded)
            Ctx.Nav.RequestRenderCategories();
    };
    // Outside library mode nothing is redrawn; when the folder is the one shown, its item list is
    // re-rendered through a delayed request rather than at once.
    MediaLibrary->OnFilesAdded = [this](TPloxaMediaFolder* folder, const QList<TPloxaMediaFile*>&) {
        if (Ctx.Nav.WorkMode() != EWorkMode::Library)
            return;
        // The folder's count changes; its file list when it is shown.
        Ctx.Nav.RepaintCategories();
        if (Ctx.Nav.SelectedCategory() == folder)
            Ctx.Nav.RequestRenderItems(500);
        Ctx.UpdateActions();
    };
    // The same lambda serves files and folders: playback stops if the item is the current one,
    // then the deleter releases it before the library removes it.
    const auto release = [this](TPloxaCustomItem* item) {
        if (Ctx.Player.CurrentItem() == item)
            Ctx.Player.StopPlayback();
        Ctx.Deleter.Release(item);
    };
    MediaLibrary->OnFileRemoving = release;
    MediaLibrary->OnFolderRemoving = release;
}

// Registers the three folder commands here and lets the views, playlist and tag-edit parts
// register their own.
void TLibraryController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActAddMediaFolder, [this] { ActAddMediaFolderExecute(); });
    actions.SetHandler(ECommand::ActMediaLibraryRefresh, [this] { ActMediaLibraryRefreshExecute(); });
    actions.SetHandler(ECommand::ActDeleteMediaFolder, [this] { ActDeleteMediaFolderExecute(); });
    ViewSwitch->RegisterCommands(actions);
    PlaylistCommands->RegisterCommands(actions);
    TagEdit->RegisterCommands(actions);
}

// Only media files get searches, and none after Shutdown.
void TLibraryController::StartMediaSearches(TPloxaCustomItem* item)
{
    if (!Stopped && item && item->Kind() == EItemKind::MediaFile)
        CoverAndLyrics->LookupCoverAndLyrics(*static_cast<TPloxaMediaFile*>(item));
}

void TLibraryController::FirstShow()
{
    // The window restored the stored view before its features' first showing.
    ViewSwitch->ShowCheckMarks();
}

// A node without subfolders keeps its state. Otherwise it flips, and the categories are rendered
// again with the node's id.
void TLibraryController::ToggleExpanded(TPloxaCustomMediaFolder* folder)
{
    if (folder->SubFolders.Count() == 0)
        return;
    folder->Expanded = !folder->Expanded;
    Ctx.Nav.RenderCategories(folder->Id);
}

bool TLibraryController::InTreeView() const
{
    return Ctx.Nav.State().LibraryView() == ELibraryView::Tree;
}

void TLibraryController::ActAddMediaFolderExecute()
{
    // With no ChooseFolder set, the path is empty and nothing is added.
    const QString path = ChooseFolder ? ChooseFolder(Ctx.Db.GetConfigStr(LastMediaFolderKey)) : QString();
    if (!path.isEmpty())
        AddFolder(path);
}

bool TLibraryController::AddFolder(const QString& path)
{
    return AddAndShowFolder(path) >= 0;
}

// The view switches to the tree before the add, and stays there even when AddFolderTree throws; a
// failure shows the message, returns -1 and leaves the remembered folder unchanged.
int TLibraryController::AddAndShowFolder(const QString& path)
{
    if (Stopped)
        return -1;
    ViewSwitch->SetMediaFoldersMode(ELibraryView::Tree);
    int rootId = -1;
    try {
        rootId = MediaLibrary->AddFolderTree(path);
    } catch (const std::exception& error) {
        Ctx.ShowError(QString::fromUtf8(error.what()));
        return -1;
    }
    // Only after a successful add: the path is remembered and the scanner resumes, so the new tree
    // is scanned without waiting for the start-up timer.
    Ctx.Db.SetConfigStr(LastMediaFolderKey, path);
    FolderSyncThread->Resume();
    // The folder may lie below another one: every folder above it opens.
    if (TPloxaMediaFolder* folder = FolderItem(rootId))
        for (auto* above = folder->Parent; above; above = above->Parent)
            above->Expanded = true;
    if (Ctx.Nav.WorkMode() != EWorkMode::Library)
        Ctx.Nav.ChangeWorkMode(EWorkMode::Library, -1);
    Ctx.Nav.RenderCategories(rootId);
    Ctx.UpdateActions();
    return rootId;
}

// A failed add (-1) finds no folder and returns the default {0, empty}. On success the path
// returned is the folder's own FolderPath, which need not equal the argument.
TRecordingsFolder TLibraryController::ShowRecordingsFolder(const QString& path)
{
    const int id = AddAndShowFolder(path);
    if (TPloxaMediaFolder* folder = FolderItem(id))
        return {id, folder->FolderPath};
    return {};
}

void TLibraryController::RescanFolder(int folderId, const QString& path)
{
    if (Stopped)
        return;
    // Puts the folder at the head of the queue, then wakes the scanner in case it is paused.
    FolderSyncThread->EnqueueFirst(folderId, path);
    FolderSyncThread->Resume();
}

void TLibraryController::ActMediaLibraryRefreshExecute()
{
    if (!Stopped)
        MediaLibrary->RefreshAll();
}

// In the playlist view the selected playlists are removed, otherwise the selected folders. One
// question covers the whole selection, and the categories are rendered again even when a deletion
// failed partway.
void TLibraryController::ActDeleteMediaFolderExecute()
{
    const TListSelection selection = Ctx.Nav.CategorySelection();
    const bool playlists = Ctx.Nav.State().LibraryView() == ELibraryView::Playlists;
    const QList<int> ids =
        SelectedIds(selection, playlists ? EItemKind::MediaPlayList : EItemKind::MediaFolder);
    if (ids.isEmpty() ||
        !Ctx.Ask(Translate(QStringLiteral("Are you sure you want to remove selected folder?"))))
        return;
    if (playlists)
        DeletePlaylists(ids);
    else
        DeleteFolders(ids);
    Ctx.Nav.RenderCategories(-1);
    Ctx.UpdateActions();
}

void TLibraryController::DeleteFolders(const QList<int>& folderIds)
{
    // Stops at the first failure: folders already deleted stay deleted and the rest are left in
    // place.
    for (int id : folderIds) {
        // Gone already when it was below another selected folder.
        TPloxaMediaFolder* folder = FolderItem(id);
        if (!folder)
            continue;
        try {
            MediaLibrary->DeleteFolderTree(folder);
        } catch (const std::exception& error) {
            Ctx.ShowError(QString::fromUtf8(error.what()));
            return;
        }
    }
}

// All rows are deleted in one transaction, and the items are released and freed only after Commit,
// so a rollback leaves every playlist item alive. Ids not found are skipped.
void TLibraryController::DeletePlaylists(const QList<int>& playlistIds)
{
    QList<TPloxaCustomItem*> deleted;
    Ctx.Db.BeginTransaction();
    try {
        for (int id : playlistIds) {
            TPloxaCustomItem* playlist = ItemRegistry->PlaylistList.FindById(id);
            if (!playlist)
                continue;
            DeletePlaylistRows(Ctx.Db, id);
            deleted.append(playlist);
        }
        Ctx.Db.Commit();
    } catch (const std::exception& error) {
        Ctx.Db.Rollback();
        Ctx.ShowError(QString::fromUtf8(error.what()));
        return;
    }
    for (TPloxaCustomItem* playlist : deleted) {
        Ctx.Deleter.Release(playlist);
        delete playlist;
    }
}

// Acts only on media folders flagged as vanished, and not after Shutdown.
void TLibraryController::OnDetailsLoaded(TPloxaCustomItem* item)
{
    if (Stopped || item->Kind() != EItemKind::MediaFolder ||
        !static_cast<TPloxaMediaFolder*>(item)->FolderVanished.load())
        return;
    // The window still works with the item after this call: it goes once the call is over.
    const int id = item->Id;
    // The id, not the pointer, is queued, so a folder freed in the meantime is simply not found by
    // FolderItem.
    QMetaObject::invokeMethod(
        this, [this, id] { DeleteIfVanished(id); }, Qt::QueuedConnection);
}

// Runs later from the event queue, so Stopped and the folder are checked again here.
void TLibraryController::DeleteIfVanished(int folderId)
{
    TPloxaMediaFolder* folder = FolderItem(folderId);
    if (Stopped || !folder)
        return;
    bool deleted = false;
    try {
        deleted = MediaLibrary->DeleteFolderIfVanished(folder);
    } catch (const std::exception& error) {
        // It stays; the next start tries again.
        Ctx.ShowStatus(QString::fromUtf8(error.what()));
        return;
    }
    // The library kept the folder, so there is nothing to redraw.
    if (!deleted)
        return;
    if (Ctx.Nav.WorkMode() == EWorkMode::Library)
        Ctx.Nav.RenderCategories(-1);
    Ctx.UpdateActions();
}

// Stopped is set first, so the timer and queued deletions do nothing afterwards. The navigator's
// hook is cleared so it no longer calls into the views.
void TLibraryController::Shutdown()
{
    Stopped = true;
    Ctx.Nav.ShowLibraryItem = nullptr;
    FolderSyncThread->Stop();
}

// Any folder argument counts as handled, even when the add failed; the window comes to the front
// only after a successful add.
bool TLibraryController::Open(const TOpenArgument& argument)
{
    if (argument.Kind != EOpenKind::Folder)
        return false;
    if (AddFolder(argument.Target) && RestoreWindow)
        RestoreWindow();
    return true;
}
