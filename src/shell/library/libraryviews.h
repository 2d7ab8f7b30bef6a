#pragma once
// The five views of the media library (folders, artists, years, genres, playlists): the view
// commands with their check marks, and switching the category column to a view. The view is
// kept in the navigation state and stored as "media_folders_mode". UI thread.
#include "shell/common/workmode.h"

#include <QObject>

#include <array>

class TPloxaCustomItem;
class TPloxaCustomMediaFolder;
class TShellActions;
struct TShellContext;

class TLibraryViews : public QObject
{
    Q_OBJECT
public:
    TLibraryViews(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions);
    // Shows the view: stores it, redraws the category column (selecting the category last
    // selected in that view during this run), moves the check mark and recomputes the
    // commands. False (and nothing done) when it is shown already.
    bool SetMediaFoldersMode(ELibraryView view);
    // The check mark on the command of the view shown (at start, and after a click on the
    // checked command, which would otherwise uncheck it).
    void ShowCheckMarks();
    ELibraryView View() const;
    // Brings a library song or folder into view (the click on the playing song's name): the
    // library mode, the view it is played from (playlists, else not playlists), its category
    // opened down to it and selected, then the song. False for other items.
    bool ShowInLibrary(TPloxaCustomItem* item);

private:
    // Opens the node and every node above it, shows the categories and selects the node.
    void SelectNode(TPloxaCustomMediaFolder* node);
    // A view command: the view is switched and, when it changed, reported as used.
    void ViewCommand(ELibraryView view);

    const TShellContext& Ctx;
    // By view: the category selected when the view was left (-1 none).
    std::array<int, 5> LastCategory{-1, -1, -1, -1, -1};
};
