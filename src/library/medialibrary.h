#pragma once
// TMediaLibrary: what the main window does with the library's folders and the scanner's
// reports, as a plain class so the window, ploxa-inspect and the tests run the same code.
// It adds folder trees, loads folder rows into items, stores what the scanner reports
// (a batch of files in one transaction) and deletes folder trees.
//
// Threads: every operation runs on the owner's thread (the UI thread in the program), the
// thread that created the scanner it is attached to. Needs the item registry (ItemRegistry).
// The hooks let the window redraw; each is optional.
#include "library/mediafoldersyncthread.h"

#include <QList>
#include <QString>

#include <functional>

class TDataManager;
class TPloxaMediaFile;
class TPloxaMediaFolder;

// What the library did since it was created (ploxa-inspect prints these).
struct TLibraryScanCounts
{
    int FoldersAdded = 0;
    int FilesAdded = 0;
    int FilesRemoved = 0; // file rows removed: vanished files, and the files of deleted folders
    int AddErrors = 0;    // reports that could not be stored (they come again next pass)
};

class TMediaLibrary
{
public:
    // Attaches itself to the scanner's four callbacks.
    TMediaLibrary(TDataManager& db, TMediaFolderSyncThread& scanner);

    // A new subfolder item, hung below its parent (redraw the folder tree).
    std::function<void(TPloxaMediaFolder* folder)> OnFolderAdded;
    // New file items of one folder (redraw its file list when it is selected).
    std::function<void(TPloxaMediaFolder* folder, const QList<TPloxaMediaFile*>& files)> OnFilesAdded;
    // Status texts: ScanStatusText(path) when a pass starts, empty when it ends.
    std::function<void(const QString& text)> OnScanStatus;
    // Called before a file item is destroyed with its folder (stop it when it is playing).
    std::function<void(TPloxaMediaFile* file)> OnFileRemoving;

    // Adds the folder and every folder below it in one transaction (rolled back and raised
    // on failure), then loads the new rows as items and queues them for scanning. A folder
    // already stored as a root adds nothing. Returns the root's id.
    int AddFolderTree(const QString& path);

    // Makes sure "Recent" leads the folder lists, loads every folder row with an id of fromId
    // or more that is not an item yet, links the tree, sets the depths, and queues the loaded
    // folders for scanning. Returns them, for the window to queue on the library loader.
    QList<TPloxaMediaFolder*> LoadMediaFolders(int fromId = 0);

    // Loads the folder's files now (when not loaded yet), counting the vanished rows removed.
    void LoadFolderFiles(TPloxaMediaFolder* folder);

    // Queues every folder of the registry for scanning (the refresh command) and resumes.
    void RefreshAll();

    // Deletes the folder with its files and every folder below it, deepest first, in one
    // transaction; then frees their items and drops the view nodes left without files.
    // Files on disk are not touched.
    void DeleteFolderTree(TPloxaMediaFolder* folder);

    // Deletes a folder whose directory is gone, but only while the root of its tree is present
    // (TPloxaMediaFolder::TreeIsPresent), so an unplugged drive or an unmounted share does not
    // empty the library. Roots are the user's own and stay. True when it was deleted.
    bool DeleteFolderIfVanished(TPloxaMediaFolder* folder);

    // The translated "Scanning %s..." with the path, every "&" doubled to show literally.
    static QString ScanStatusText(const QString& path);

    const TLibraryScanCounts& Counts() const { return ScanCounts; }
    TMediaFolderSyncThread& Scanner() const { return Thread; }

private:
    void FolderFound(int parentId, const QString& path);
    void FilesFound(int folderId, const QList<TFoundFile>& files);
    // The new row's id, or -1 when it could not be stored.
    int AddFoundFile(TPloxaMediaFolder* folder, const TFoundFile& found);
    void AddTree(const QString& path, int parentId, int& rootId);

    TDataManager& Db;
    TMediaFolderSyncThread& Thread;
    TLibraryScanCounts ScanCounts;
};
