#pragma once
// The media library's place in the window: the folder scanner and the library operations
// (TMediaLibrary), the add, rescan and delete commands, the views (TLibraryViews), the
// playlists (TPlaylistCommands), the tag editors (TTagEditCommand), the scan status in the
// status bar, folders that vanished from disk, folders handed over by the command line or a
// later start, opening and closing folders of the tree, and the cover and lyrics searches of
// the file whose page is shown. The start-up timer resumes the
// scanner; adding or rescanning resumes it earlier.
//
// UI thread. The scanner stops at Shutdown, before the window's workers; its reports never
// outlive it.
#include "shell/common/shellfeature.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TMediaFolderSyncThread;
class TMediaLibrary;
class TMediaLookup;
class TPloxaCustomMediaFolder;
class TLibraryViews;
class TPlaylistCommands;
class TTagEditCommand;
class TPloxaMediaFolder;
struct TShellContext;

// A folder of the library as the recorder keeps it: its id (0 when it could not be added)
// and its path as the library holds it.
struct TRecordingsFolder
{
    int Id = 0;
    QString Path;
};

class TLibraryController : public TShellFeature
{
    Q_OBJECT
public:
    // startupTimer: the one-shot start-up timer, which resumes the scanner. restoreWindow
    // brings the window to the front (a folder handed over by a later start).
    TLibraryController(const TShellContext& context, QTimer& startupTimer,
                       std::function<void()> restoreWindow, QObject* parent);
    ~TLibraryController() override;

    void RegisterCommands(TShellActions& actions) override;
    void FirstShow() override;
    void OnDetailsLoaded(TPloxaCustomItem* item) override;
    void Shutdown() override;
    // A folder joins the library and is shown.
    bool Open(const TOpenArgument& argument) override;

    void ActAddMediaFolderExecute();
    void ActMediaLibraryRefreshExecute();
    void ActDeleteMediaFolderExecute();
    // Opens or closes a node of the library (double click, Enter, its expand glyph).
    void ToggleExpanded(TPloxaCustomMediaFolder* folder);

    // Adds the folder tree in the folder view, scans it and selects it; false (with the
    // message shown) when it could not be added.
    bool AddFolder(const QString& path);

    // The recordings folder joins the library when it is not there yet and is shown in the
    // folder tree.
    TRecordingsFolder ShowRecordingsFolder(const QString& path);
    // Scans the folder before the rest of the queue, so a new recording shows up at once.
    void RescanFolder(int folderId, const QString& path);

    // Starts the cover and lyrics searches of a media file that are due (its page is shown).
    void StartMediaSearches(TPloxaCustomItem* item);
    // Redraws the description page later (the window's 500 ms description timer).
    std::function<void()> RequestDescription;

    // The folder dialog: the chosen folder, or empty when cancelled (tests answer it).
    std::function<QString(const QString& startFolder)> ChooseFolder;

    TMediaLibrary& Library() const { return *MediaLibrary; }
    TMediaFolderSyncThread& Scanner() const { return *FolderSyncThread; }
    TLibraryViews& Views() const { return *ViewSwitch; }
    TPlaylistCommands& Playlists() const { return *PlaylistCommands; }
    TTagEditCommand& TagEditor() const { return *TagEdit; }
    TMediaLookup& Lookup() const { return *CoverAndLyrics; }

private:
    // AddFolder's work: the folder's row id, -1 when it could not be added.
    int AddAndShowFolder(const QString& path);
    void WireLibrary();
    void DeleteIfVanished(int folderId);
    void DeleteFolders(const QList<int>& folderIds);
    void DeletePlaylists(const QList<int>& playlistIds);
    bool InTreeView() const;

    const TShellContext& Ctx;
    std::function<void()> RestoreWindow;
    std::unique_ptr<TMediaFolderSyncThread> FolderSyncThread;
    std::unique_ptr<TMediaLibrary> MediaLibrary;
    std::unique_ptr<TMediaLookup> CoverAndLyrics;
    TLibraryViews* ViewSwitch;
    TPlaylistCommands* PlaylistCommands;
    TTagEditCommand* TagEdit;
    bool Stopped = false;
};
