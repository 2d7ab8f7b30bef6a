#pragma once
// Which commands the main window shows for the work mode and the selection. The window
// gathers the facts (TCommandContext) from the selected rows and the registry; this class
// only decides, so every rule is testable without widgets.
#include "items/itemkind.h"
#include "shell/common/commands.h"
#include "shell/common/workmode.h"

#include <optional>
#include <vector>

struct TCommandContext
{
    EWorkMode Mode = EWorkMode::Radio;
    ELibraryView LibraryView = ELibraryView::Tree;

    // S: the selected item; C: the selected category.
    std::optional<EItemKind> SelectedKind;
    bool SelectedPlayable = false;   // a media item whose CanPlay holds
    bool SelectedFileExists = false; // a book whose file is downloaded
    std::optional<EItemKind> CategoryKind;
    int CategoryId = 0;
    bool CategoryHasUnread = false;

    // Questions over the selected rows of the item list.
    bool SomeSelectedNotFavorite = false;
    bool SomeSelectedFavorite = false;
    bool SomeSelectedCanStartDownload = false;
    bool SomeSelectedDownloading = false; // downloading or queued
    bool SomeSelectedUnread = false;
    bool SomeSelectedFileExists = false;
    // Questions over the selected rows of the category list.
    bool SomeCategoryCanStartDownload = false;
    bool SomeCategoryDownloading = false;

    // Registry facts.
    bool AnyRadioStationLoaded = false;
    bool AnyTVStationLoaded = false;
    int FeedChannelCount = 0;
    bool AnyPlaylist = false;
    bool AnyMediaFile = false;
    bool AnyArtist = false;
    bool AnyYear = false;
    bool AnyGenre = false;
};

class TCommandStates
{
public:
    // Every command these rules decide, in a fixed order (the player decides its own).
    static const std::vector<ECommand>& AllCommands();

    // Visibility of every command of AllCommands.
    static TCommandFlags Compute(const TCommandContext& context);
};
