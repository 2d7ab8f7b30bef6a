/*
 * Decides which of the main window's commands are visible, using only a TCommandContext. Compute
 * starts with every flag false and sets the selection commands from the selected item, whatever
 * the mode. A switch on the mode then turns on that mode's own commands, and anything a case does
 * not set stays false. AllCommands lists the selection commands followed by the mode commands.
 * These are the commands the flags are meant for; player and tray commands are not among them.
 */
#include "shell/common/commandstates.h"

namespace {

using C = ECommand;

// These commands are set before the switch, whatever the mode. The Weather case clears them by
// walking this list, so a new selection command must be added here to be hidden there.
const std::vector<ECommand> CommonCommands = {
    C::ActPlay,
    C::ActSaveAudioPodcastAs,
    C::ActDownloadRSSArticleMedia,
    C::ActStopDownloadRSSArticleMedia,
    C::ActMarkRSSArticleRead,
    C::ActEditRadio,
    C::ActEditTV,
    C::ActEditMediaFile,
    C::ActEditSite,
};

// These are set only inside the switch. A command no case sets stays hidden in every mode.
const std::vector<ECommand> ModeCommands = {
    C::ActAddToFavorites,
    C::ActDeleteFromFavorites,
    C::ActRandomPlay,
    C::ActAddRadio,
    C::ActDeleteRadio,
    C::ActRSSRefresh,
    C::ActAddRSS,
    C::ActImportChannels,
    C::ActExportChannels,
    C::ActEditRSS,
    C::ActDeleteRSS,
    C::ActDownloadRSSChannelMedia,
    C::ActStopDownloadRSSChannelMedia,
    C::ActMarkRSSChannelRead,
    C::ActAddTV,
    C::ActDeleteTV,
    C::ActAddSite,
    C::ActDeleteSite,
    C::ActRefreshSites,
    C::ActReadBook,
    C::ActAddMediaFolder,
    C::ActDeleteMediaFolder,
    C::ActRenamePlaylist,
    C::ActAddToPlayList,
    C::ActCreatePlayList,
    C::ActDeleteFromPlayList,
    C::ActExportPlayList,
    C::ActImportPlayList,
    C::ActMoveUpInPlayList,
    C::ActMoveDownInPlayList,
    C::ActMediaLibraryRefresh,
    C::ActMediaLibraryModeTree,
    C::ActMediaLibraryModeArtist,
    C::ActMediaLibraryModeYear,
    C::ActMediaLibraryModeGenre,
    C::ActMediaLibraryModePlayList,
    C::ActWeatherAddCity,
    C::ActWeatherRefresh,
    C::ActTempCelcium,
    C::ActTempFahrenheit,
    C::ActWindSpeedKMPH,
    C::ActWindSpeedMPH,
    C::ActWindSpeedMPS,
    C::ActSearchBook,
    C::ActDownloadBook,
    C::ActCancelDownloadBook,
    C::ActDeleteBookFolder,
    C::ActDeleteBook,
    C::ActSaveBookTo,
    C::ActDownloadBookFolder,
    C::ActCancelDownloadBookFolder,
};

// An empty kind never matches, so "nothing selected" fails every kind test.
bool Is(const std::optional<EItemKind>& kind, EItemKind wanted)
{
    return kind && *kind == wanted;
}

} // namespace

const std::vector<ECommand>& TCommandStates::AllCommands()
{
    // Built once on the first call, with common commands first, then mode commands. Later calls
    // return the same vector by reference.
    static const std::vector<ECommand> all = [] {
        std::vector<ECommand> both = CommonCommands;
        both.insert(both.end(), ModeCommands.begin(), ModeCommands.end());
        return both;
    }();
    return all;
}

TCommandFlags TCommandStates::Compute(const TCommandContext& c)
{
    // TCommandFlags value-initialises its array, so every command starts hidden.
    TCommandFlags v;

    const bool hasS = c.SelectedKind.has_value();
    const bool hasC = c.CategoryKind.has_value();
    const bool feedOrFavorites = c.Mode == EWorkMode::Feeds || c.Mode == EWorkMode::Favorites;
    // False when no category is selected, and also for the category whose Id is RecentCategoryId.
    const bool categoryNotRecent = hasC && c.CategoryId != RecentCategoryId;

    // Playable implies a media item. Either way, nothing selected hides Play.
    v[C::ActPlay] = hasS && c.SelectedPlayable;
    v[C::ActSaveAudioPodcastAs] = Is(c.SelectedKind, EItemKind::RSSArticle) && c.SelectedPlayable;
    // Article download commands appear in Feeds and in Favorites, where articles can also be
    // listed.
    v[C::ActDownloadRSSArticleMedia] = feedOrFavorites && c.SomeSelectedCanStartDownload;
    v[C::ActStopDownloadRSSArticleMedia] = feedOrFavorites && c.SomeSelectedDownloading;
    v[C::ActMarkRSSArticleRead] = feedOrFavorites && c.SomeSelectedUnread;
    v[C::ActEditRadio] = Is(c.SelectedKind, EItemKind::RadioStation);
    v[C::ActEditTV] = Is(c.SelectedKind, EItemKind::TVStation);
    v[C::ActEditMediaFile] = Is(c.SelectedKind, EItemKind::MediaFile);
    v[C::ActEditSite] = Is(c.SelectedKind, EItemKind::Site);

    // Shared by Radio, Feeds, TV and Books. Favorites mode sets only the remove flag, with its own
    // rule.
    const auto favorites = [&] {
        v[C::ActAddToFavorites] = c.SomeSelectedNotFavorite;
        v[C::ActDeleteFromFavorites] = c.SomeSelectedFavorite;
    };

    switch (c.Mode) {
    case EWorkMode::Radio:
        favorites();
        v[C::ActRandomPlay] = c.AnyRadioStationLoaded;
        v[C::ActAddRadio] = true;
        v[C::ActDeleteRadio] = hasS;
        break;
    case EWorkMode::Feeds:
        favorites();
        v[C::ActRSSRefresh] = hasC;
        v[C::ActAddRSS] = true;
        v[C::ActImportChannels] = true;
        // Export needs at least two channels. With FeedChannelCount 1 it is hidden; with 2 it is
        // shown.
        v[C::ActExportChannels] = c.FeedChannelCount > 1;
        v[C::ActEditRSS] = categoryNotRecent;
        v[C::ActDeleteRSS] = categoryNotRecent;
        v[C::ActDownloadRSSChannelMedia] = categoryNotRecent && c.SomeCategoryCanStartDownload;
        v[C::ActStopDownloadRSSChannelMedia] = categoryNotRecent && c.SomeCategoryDownloading;
        v[C::ActMarkRSSChannelRead] = categoryNotRecent && c.CategoryHasUnread;
        break;
    case EWorkMode::TV:
        favorites();
        v[C::ActAddTV] = true;
        v[C::ActDeleteTV] = Is(c.SelectedKind, EItemKind::TVStation);
        v[C::ActRandomPlay] = c.AnyTVStationLoaded;
        break;
    case EWorkMode::Favorites:
        // Any selected item except a site can be removed here. A site uses ActDeleteSite instead.
        v[C::ActDeleteFromFavorites] = hasS && !Is(c.SelectedKind, EItemKind::Site);
        v[C::ActAddSite] = true;
        v[C::ActDeleteSite] = Is(c.SelectedKind, EItemKind::Site);
        v[C::ActRefreshSites] = Is(c.SelectedKind, EItemKind::Site);
        v[C::ActReadBook] = Is(c.SelectedKind, EItemKind::Book) && c.SelectedFileExists;
        break;
    case EWorkMode::Library: {
        const bool playlists = c.LibraryView == ELibraryView::Playlists;
        const bool tree = c.LibraryView == ELibraryView::Tree;
        v[C::ActAddMediaFolder] = !playlists;
        // Offered only in the tree and playlist views, and never for the recent category.
        v[C::ActDeleteMediaFolder] = (tree || playlists) && categoryNotRecent;
        v[C::ActRenamePlaylist] = playlists && categoryNotRecent;
        v[C::ActAddToPlayList] = hasS && c.AnyPlaylist;
        v[C::ActCreatePlayList] = hasS;
        v[C::ActDeleteFromPlayList] = playlists && hasS && Is(c.CategoryKind, EItemKind::MediaPlayList);
        v[C::ActExportPlayList] = playlists && Is(c.CategoryKind, EItemKind::MediaPlayList);
        v[C::ActImportPlayList] = playlists;
        // This copies the flag set at 560, so it must stay after that line; moving it earlier
        // would copy false.
        v[C::ActMoveUpInPlayList] = v[C::ActMoveDownInPlayList] = v[C::ActDeleteFromPlayList];
        v[C::ActMediaLibraryRefresh] = tree;
        v[C::ActMediaLibraryModeTree] = c.AnyMediaFile;
        v[C::ActMediaLibraryModeArtist] = c.AnyArtist;
        v[C::ActMediaLibraryModeYear] = c.AnyYear;
        v[C::ActMediaLibraryModeGenre] = c.AnyGenre;
        v[C::ActMediaLibraryModePlayList] = c.AnyPlaylist;
        break;
    }
    case EWorkMode::Weather:
        // In the weather mode, the unit switches and the city commands are always shown. The
        // clearing loop that follows overrides whatever the selection rules above set.
        for (ECommand command :
             {C::ActWeatherAddCity, C::ActWeatherRefresh, C::ActTempCelcium, C::ActTempFahrenheit,
              C::ActWindSpeedKMPH, C::ActWindSpeedMPH, C::ActWindSpeedMPS})
            v[command] = true;
        // Nothing of the other modes, nor the selection commands, belongs to the weather page.
        for (ECommand command : CommonCommands)
            v[command] = false;
        break;
    case EWorkMode::Books:
        favorites();
        v[C::ActSearchBook] = true;
        // Without the feed mode check at 507, book downloads depend only on the selected rows.
        v[C::ActDownloadBook] = c.SomeSelectedCanStartDownload;
        v[C::ActCancelDownloadBook] = c.SomeSelectedDownloading;
        v[C::ActDeleteBookFolder] = categoryNotRecent;
        // SelectedFileExists is true only for a downloaded book, so other kinds never show Read.
        v[C::ActReadBook] = hasS && c.SelectedFileExists;
        v[C::ActDeleteBook] = hasS;
        // Save to looks at any selected row, while Read looks only at the single selected item.
        v[C::ActSaveBookTo] = c.SomeSelectedFileExists;
        v[C::ActDownloadBookFolder] = categoryNotRecent && c.SomeCategoryCanStartDownload;
        v[C::ActCancelDownloadBookFolder] = categoryNotRecent && c.SomeCategoryDownloading;
        break;
    }
    // Commands not listed in AllCommands stay false here, because the player decides them
    // elsewhere.
    return v;
}
