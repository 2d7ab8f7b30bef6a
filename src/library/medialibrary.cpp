/*
 * Connects the folder scanner to the database and to the in-memory item registry on the owner's
 * thread. Adding a tree writes its folder rows in one transaction, loads them as items and queues
 * them for scanning. The scanner's reports then add subfolders one at a time and files one batch
 * at a time, each batch in its own transaction. Each new subfolder is queued in turn, so whole
 * trees are covered. Deleting removes the rows deepest first in one transaction, then drops queued
 * scans and items of the deleted ids; ScanCounts tallies additions, removals and errors.
 */
#include "library/medialibrary.h"

#include "items/childloading.h"
#include "items/itemkind.h"
#include "items/mediaviews.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "library/audiotags.h"
#include "library/folderentries.h"
#include "library/librarylog.h"
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/librarystore.h"
#include "util/nativepath.h"
#include "util/translate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {
TPloxaMediaFolder* FolderItem(int id)
{
    // FindById may return an item of another kind; the Kind check keeps the static_cast to a
    // folder correct.
    TPloxaCustomItem* item = RequireRegistry().MediaFolderList.FindById(id);
    return item && item->Kind() == EItemKind::MediaFolder ? static_cast<TPloxaMediaFolder*>(item) : nullptr;
}

// The folder path as the library stores it: absolute, clean, without a trailing "/".
QString LibraryPath(const QString& path)
{
    // A relative "music/../songs/" becomes the current folder followed by "/songs".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every folder item below the folder, children before their parents, last before first.
void CollectDeepestFirst(TPloxaMediaFolder* folder, QList<TPloxaMediaFolder*>& out)
{
    const QList<TPloxaCustomItem*> children = folder->SubFolders.Snapshot();
    // Visiting the children in reverse and appending the parent last yields children before their
    // parent, so the list can be deleted in order.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->Kind() == EItemKind::MediaFolder)
            CollectDeepestFirst(static_cast<TPloxaMediaFolder*>(*it), out);
    out.append(folder);
}

// Every folder row below the folder (also rows whose items are not loaded), deepest first.
void CollectRowsDeepestFirst(TLibraryStore& store, int folderId, QList<int>& out, int depth = 0)
{
    if (depth > 512 || out.contains(folderId))
        return; // rows pointing at each other must not recurse forever
    const QList<int> children = store.SubfolderIdsOf(folderId);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        CollectRowsDeepestFirst(store, *it, out, depth + 1);
    out.append(folderId);
}
} // namespace

TMediaLibrary::TMediaLibrary(TDataManager& db, TMediaFolderSyncThread& scanner) : Db(db), Thread(scanner)
{
    Thread.OnScanStarted = [this](TMediaFolderSyncThread&, int, const QString& path) {
        if (OnScanStatus)
            OnScanStatus(ScanStatusText(path));
    };
    // An empty text clears the status shown during the pass.
    Thread.OnScanFinished = [this](TMediaFolderSyncThread&, int, const QString&) {
        if (OnScanStatus)
            OnScanStatus(QString());
    };
    Thread.OnFolderFound = [this](TMediaFolderSyncThread&, int parentId, const QString& path) {
        FolderFound(parentId, path);
    };
    Thread.OnFilesFound = [this](TMediaFolderSyncThread&, int folderId, const QList<TFoundFile>& files) {
        FilesFound(folderId, files);
    };
}

QString TMediaLibrary::ScanStatusText(const QString& path)
{
    QString text = Translate(QStringLiteral("Scanning %s...")).replace(QLatin1String("%s"), path);
    // Doubling "&" keeps a path such as "A & B" from being read as a shortcut marker in a Qt
    // label.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

int TMediaLibrary::AddFolderTree(const QString& path)
{
    const QString root = LibraryPath(path);
    int rootId = -1;
    Db.BeginTransaction();
    try {
        // AddTree sets rootId to the id of the first folder it stores, the root, whether that row
        // is new or already existed.
        AddTree(root, 0, rootId);
        Db.Commit();
    } catch (...) {
        qCWarning(lcLibrary) << "adding" << root << "failed; nothing was added";
        Db.Rollback();
        // Rethrown after the rollback, so the caller sees the failure and no row of the tree
        // remains.
        throw;
    }
    // Items are created only after the commit, so every item has a stored row.
    LoadMediaFolders(rootId);
    return rootId;
}

void TMediaLibrary::AddTree(const QString& path, int parentId, int& rootId)
{
    bool existed = false;
    const int id = Db.AddMediaFolder(parentId, path, existed);
    if (rootId < 0)
        rootId = id;
    if (existed)
        return; // what lies below a known folder is the scanner's
    ++ScanCounts.FoldersAdded;
    QStringList subfolders;
    // The listing result is ignored: an unlistable folder is still added, just without subfolders.
    ListFolderEntries(path, [&](const TFolderEntry& entry) {
        if (entry.IsFolder)
            subfolders.append(entry.Path);
        return true;
    });
    // Subfolders are gathered first and descended after the listing ends, so no directory stays
    // open during the recursion.
    for (const QString& subfolder : subfolders)
        AddTree(subfolder, id, rootId);
}

QList<TPloxaMediaFolder*> TMediaLibrary::LoadMediaFolders(int fromId)
{
    TPloxaObjects& registry = RequireRegistry();
    // The Recent pseudo-folder is created only when no item with its id exists yet.
    if (!FolderItem(RecentCategoryId)) {
        auto* recent = new TPloxaMediaFolder();
        recent->Id = RecentCategoryId;
        recent->Name = Translate(QStringLiteral("Recent"));
        recent->FolderPath = recent->Name;
        recent->Linked = true;
        registry.MediaFolderList.Add(recent);
        registry.MediaFolderRoots.Add(recent);
    }
    QList<TPloxaMediaFolder*> loaded;
    TLibraryStore store(Db);
    for (TRowSet row = store.FolderRowsFrom(fromId); !row.Eof(); row.Next()) {
        const int id = row.FieldInt("id");
        // Rows already loaded as items are skipped, so a repeated load adds and queues only new
        // folders.
        if (FolderItem(id))
            continue;
        auto* folder = FindOrLoadItem<TPloxaMediaFolder>(registry.MediaFolderList, row);
        // ParentId 0 marks a top-level folder, shown expanded among the roots.
        if (folder->ParentId == 0) {
            folder->Expanded = true;
            registry.MediaFolderRoots.Add(folder);
        }
        loaded.append(folder);
    }
    // Sorting, linking and depths run after all rows are in, so they see every new item whatever
    // the row order.
    registry.MediaFolderList.Sort();
    registry.MediaFolderRoots.Sort();
    LinkFolders();
    SetDepths(registry.MediaFolderRoots, 0);
    for (TPloxaMediaFolder* folder : loaded)
        Thread.Enqueue(folder->Id, folder->FolderPath);
    return loaded;
}

void TMediaLibrary::LoadFolderFiles(TPloxaMediaFolder* folder)
{
    if (folder->LoadState == 2)
        return;
    // The removal count is read before and after loading, so only this load's removals reach
    // ScanCounts.
    const int removedBefore = folder->VanishedFilesRemoved;
    folder->LoadChildren(0);
    ScanCounts.FilesRemoved += folder->VanishedFilesRemoved - removedBefore;
}

void TMediaLibrary::RefreshAll()
{
    // Items with a negative id are never queued.
    for (TPloxaCustomItem* item : RequireRegistry().MediaFolderList.Snapshot())
        if (item->Kind() == EItemKind::MediaFolder && item->Id >= 0)
            Thread.Enqueue(item->Id, static_cast<TPloxaMediaFolder*>(item)->FolderPath);
    // Resume does nothing after its first call, so this both starts the scanner and requeues
    // everything.
    Thread.Resume();
}

void TMediaLibrary::FolderFound(int parentId, const QString& path)
{
    TPloxaMediaFolder* parent = FolderItem(parentId);
    // A report for a folder whose item no longer exists is dropped.
    if (!parent)
        return;
    try {
        bool existed = false;
        // The folder's item is linked and queued whether the row is new or already existed; only a
        // new row counts as added.
        const int id = Db.AddMediaFolder(parentId, path, existed);
        TLibraryStore store(Db);
        TRowSet row = store.FolderRow(id);
        if (row.Eof())
            return;
        auto* folder = FindOrLoadItem<TPloxaMediaFolder>(RequireRegistry().MediaFolderList, row);
        folder->Parent = parent;
        folder->Depth = parent->Depth + 1;
        folder->Linked = true;
        parent->SubFolders.Add(folder);
        if (!existed)
            ++ScanCounts.FoldersAdded;
        // Queuing the subfolder is what takes the scan one level deeper.
        Thread.Enqueue(folder->Id, folder->FolderPath);
        if (OnFolderAdded)
            OnFolderAdded(folder);
    } catch (const std::exception& error) {
        ++ScanCounts.AddErrors;
        qCWarning(lcLibrary) << "cannot add folder" << path << ":" << error.what();
    }
}

void TMediaLibrary::FilesFound(int folderId, const QList<TFoundFile>& files)
{
    TPloxaMediaFolder* folder = FolderItem(folderId);
    if (!folder)
        return;
    QList<TPloxaMediaFile*> added;
    bool began = false;
    try {
        // The folder's stored files are loaded first, so the new items join a complete child list.
        LoadFolderFiles(folder);
        // One transaction per batch: thousands of new files cost a few commits.
        Db.BeginTransaction();
        began = true;
        int firstId = -1;
        int lastId = -1;
        for (const TFoundFile& found : files) {
            const int id = AddFoundFile(folder, found);
            if (id < 0)
                continue;
            // The range bounds the ids added in this batch: ids 41, 42 and 44 give 41 to 44. A
            // failed file returns -1 and stays out of the range.
            firstId = firstId < 0 ? id : std::min(firstId, id);
            lastId = std::max(lastId, id);
        }
        // The new rows become items, read back in one query.
        TLibraryStore store(Db);
        TPloxaItemsList& fileList = RequireRegistry().MediaFileList;
        // With no file added, firstId stays -1 and the loop body never runs.
        for (TRowSet row = store.FileRowsBetween(folder->Id, firstId, lastId); firstId >= 0 && !row.Eof();
             row.Next()) {
            auto* file = FindOrLoadItem<TPloxaMediaFile>(fileList, row);
            AddChildOnce(folder->Children, file);
            added.append(file);
        }
        Db.Commit();
    } catch (const std::exception& error) {
        if (began)
            Db.Rollback();
        // The rows are gone with the rollback; so must their items be.
        for (TPloxaMediaFile* file : added)
            delete file;
        // The whole batch counts as failed, since the rollback also removed the files added before
        // the error.
        ScanCounts.AddErrors += int(files.size());
        qCWarning(lcLibrary) << "cannot add the files found in" << folder->FolderPath << ":" << error.what();
        return;
    }
    ScanCounts.FilesAdded += int(added.size());
    if (!added.isEmpty() && OnFilesAdded)
        OnFilesAdded(folder, added);
}

int TMediaLibrary::AddFoundFile(TPloxaMediaFolder* folder, const TFoundFile& found)
{
    try {
        const TMP3Tag& tag = found.Tag;
        // A file whose tag could not be read is still stored, with empty fields and
        // UnclassifiedGenre.
        return found.TagOk ? Db.AddMediaFile(folder->Id, found.Path, tag.Track, tag.Comment, tag.Year,
                                             tag.Album, tag.Artist, tag.Genre, tag.Title)
                           : Db.AddMediaFile(folder->Id, found.Path, 0, QString(), QString(), QString(),
                                             QString(), UnclassifiedGenre, QString());
    } catch (const EDatabaseError& error) {
        ++ScanCounts.AddErrors;
        qCWarning(lcLibrary) << "cannot add" << found.Path << ":" << error.what();
        return -1;
    }
}

void TMediaLibrary::DeleteFolderTree(TPloxaMediaFolder* folder)
{
    if (!folder || folder->Id < 0)
        return;
    TLibraryStore store(Db);
    QList<int> rows;
    // Rows are gathered from the database, not from the items, so folders never loaded as items
    // are deleted too.
    CollectRowsDeepestFirst(store, folder->Id, rows);
    int filesDeleted = 0;
    Db.BeginTransaction();
    try {
        // Deepest first: every child row goes before its parent row.
        for (int id : rows)
            filesDeleted += store.DeleteFolderRows(id);
        Db.Commit();
    } catch (...) {
        qCWarning(lcLibrary) << "deleting" << folder->FolderPath << "failed; nothing was deleted";
        Db.Rollback();
        // Rethrown after the rollback: the rows and the items are all left as they were.
        throw;
    }
    ScanCounts.FilesRemoved += filesDeleted;
    // Reports run on this thread, so a pass still running for a deleted id cannot report before
    // the items below are gone; FolderItem then finds nothing.
    for (int id : rows)
        Thread.Dequeue(id);
    TPloxaObjects& registry = RequireRegistry();
    const QSet<int> deleted(rows.cbegin(), rows.cend());
    // Iterates a copy because file items are deleted inside the loop.
    for (TPloxaCustomItem* item : registry.MediaFileList.Snapshot()) {
        auto* file = static_cast<TPloxaMediaFile*>(item);
        if (!deleted.contains(file->FolderId))
            continue;
        // OnFileRemoving runs before each delete, while the item is still valid.
        if (OnFileRemoving)
            OnFileRemoving(file);
        delete file;
    }
    QList<TPloxaMediaFolder*> items;
    CollectDeepestFirst(folder, items);
    for (TPloxaMediaFolder* item : items)
        delete item;
    PruneEmptyNodes();
}

bool TMediaLibrary::DeleteFolderIfVanished(TPloxaMediaFolder* folder)
{
    // Top-level folders (ParentId 0), items with a negative id and folders whose path still exists
    // are never deleted here.
    if (!folder || folder->Id < 0 || folder->ParentId == 0 || NativePathExists(folder->FolderPath))
        return false;
    if (!folder->TreeIsPresent())
        return false;
    DeleteFolderTree(folder);
    return true;
}
