#include "shell/common/commands.h"

#include "shell/common/commanddefs.h"

#include <iterator>

namespace {

// In the order of ECommand.
constexpr TCommandDef Defs[] = {
    {ECommand::ActPlay, "ActPlay", "Play", "play"},
    {ECommand::ActSaveAudioPodcastAs, "ActSaveAudioPodcastAs", "Save as...", "export"},
    {ECommand::ActDownloadRSSArticleMedia, "ActDownloadRSSArticleMedia", "Download media", "download"},
    {ECommand::ActStopDownloadRSSArticleMedia, "ActStopDownloadRSSArticleMedia", "Stop download", "cancel"},
    {ECommand::ActMarkRSSArticleRead, "ActMarkRSSArticleRead", "Mark as read", "read"},
    {ECommand::ActEditRadio, "ActEditRadio", "Edit station", "edit"},
    {ECommand::ActEditTV, "ActEditTV", "Edit channel", "edit"},
    {ECommand::ActEditMediaFile, "ActEditMediaFile", "Edit tags", "edit"},
    {ECommand::ActEditSite, "ActEditSite", "Edit site", "edit"},
    {ECommand::ActAddToFavorites, "ActAddToFavorites", "Add to favorites", "star-on"},
    {ECommand::ActDeleteFromFavorites, "ActDeleteFromFavorites", "Remove from favorites", "star-off"},
    {ECommand::ActRandomPlay, "ActRandomPlay", "Random", "shuffle"},
    {ECommand::ActAddRadio, "ActAddRadio", "Add station", "add"},
    {ECommand::ActDeleteRadio, "ActDeleteRadio", "Delete", "delete"},
    {ECommand::ActRSSRefresh, "ActRSSRefresh", "Refresh", "refresh"},
    {ECommand::ActAddRSS, "ActAddRSS", "Add channel", "add"},
    {ECommand::ActImportChannels, "ActImportChannels", "Import", "import"},
    {ECommand::ActExportChannels, "ActExportChannels", "Export", "export"},
    {ECommand::ActEditRSS, "ActEditRSS", "Edit channel", "edit"},
    {ECommand::ActDeleteRSS, "ActDeleteRSS", "Delete channel", "delete"},
    {ECommand::ActDownloadRSSChannelMedia, "ActDownloadRSSChannelMedia", "Download all media", "download"},
    {ECommand::ActStopDownloadRSSChannelMedia, "ActStopDownloadRSSChannelMedia", "Stop all downloads",
     "cancel"},
    {ECommand::ActMarkRSSChannelRead, "ActMarkRSSChannelRead", "Mark channel read", "read"},
    {ECommand::ActAddTV, "ActAddTV", "Add channel", "add"},
    {ECommand::ActDeleteTV, "ActDeleteTV", "Delete", "delete"},
    {ECommand::ActAddSite, "ActAddSite", "Add site", "add"},
    {ECommand::ActDeleteSite, "ActDeleteSite", "Delete site", "delete"},
    {ECommand::ActRefreshSites, "ActRefreshSites", "Check now", "refresh"},
    {ECommand::ActReadBook, "ActReadBook", "Read", "book"},
    {ECommand::ActAddMediaFolder, "ActAddMediaFolder", "Add folder", "add"},
    {ECommand::ActDeleteMediaFolder, "ActDeleteMediaFolder", "Delete", "delete"},
    {ECommand::ActRenamePlaylist, "ActRenamePlaylist", "Rename", "edit"},
    {ECommand::ActAddToPlayList, "ActAddToPlayList", "Add to playlist", "playlist"},
    {ECommand::ActCreatePlayList, "ActCreatePlayList", "New playlist", "add"},
    {ECommand::ActDeleteFromPlayList, "ActDeleteFromPlayList", "Remove from playlist", "delete"},
    {ECommand::ActExportPlayList, "ActExportPlayList", "Export", "export"},
    {ECommand::ActImportPlayList, "ActImportPlayList", "Import", "import"},
    {ECommand::ActMediaLibraryRefresh, "ActMediaLibraryRefresh", "Rescan", "refresh"},
    {ECommand::ActMediaLibraryModeTree, "ActMediaLibraryModeTree", "Folders", "folder"},
    {ECommand::ActMediaLibraryModeArtist, "ActMediaLibraryModeArtist", "Artists", "author"},
    {ECommand::ActMediaLibraryModeYear, "ActMediaLibraryModeYear", "Years", "recent"},
    {ECommand::ActMediaLibraryModeGenre, "ActMediaLibraryModeGenre", "Genres", "audio"},
    {ECommand::ActMediaLibraryModePlayList, "ActMediaLibraryModePlayList", "Playlists", "playlist"},
    {ECommand::ActWeatherAddCity, "ActWeatherAddCity", "Add city", "add"},
    {ECommand::ActWeatherRefresh, "ActWeatherRefresh", "Refresh", "refresh"},
    {ECommand::ActTempCelcium, "ActTempCelcium", "°C", nullptr},
    {ECommand::ActTempFahrenheit, "ActTempFahrenheit", "°F", nullptr},
    {ECommand::ActWindSpeedKMPH, "ActWindSpeedKMPH", "km/h", nullptr},
    {ECommand::ActWindSpeedMPH, "ActWindSpeedMPH", "mph", nullptr},
    {ECommand::ActWindSpeedMPS, "ActWindSpeedMPS", "m/s", nullptr},
    {ECommand::ActSearchBook, "ActSearchBook", "Find books", "search"},
    {ECommand::ActDownloadBook, "ActDownloadBook", "Download", "download"},
    {ECommand::ActCancelDownloadBook, "ActCancelDownloadBook", "Cancel download", "cancel"},
    {ECommand::ActDeleteBookFolder, "ActDeleteBookFolder", "Delete author", "delete"},
    {ECommand::ActDeleteBook, "ActDeleteBook", "Delete", "delete"},
    {ECommand::ActSaveBookTo, "ActSaveBookTo", "Save to...", "export"},
    {ECommand::ActDownloadBookFolder, "ActDownloadBookFolder", "Download all", "download"},
    {ECommand::ActCancelDownloadBookFolder, "ActCancelDownloadBookFolder", "Cancel all", "cancel"},
    {ECommand::ActRestoreSmall, "ActRestoreSmall", "Restore", "window-restore"},
    {ECommand::ActPlayPause, "ActPlayPause", "Play/Pause", "play"},
    {ECommand::ActPlayPauseSmall, "ActPlayPauseSmall", "Play/Pause", "play"},
    {ECommand::ActPlayNext, "ActPlayNext", "Next", "next"},
    {ECommand::ActPlayPrior, "ActPlayPrior", "Previous", "previous"},
    {ECommand::ActStartRecord2, "ActStartRecord2", "Start recording", "record"},
    {ECommand::ActStopRecord2, "ActStopRecord2", "Stop recording", "stop"},
    {ECommand::ActAddBookmarkMedia, "ActAddBookmarkMedia", "Add bookmark", "bookmarks"},
    {ECommand::ActAddBookmarkMediaSimple, "ActAddBookmarkMediaSimple", "Add bookmark", "bookmarks"},
    {ECommand::ActAddSongToNewPlayList, "ActAddSongToNewPlayList", "New", "add"},
    {ECommand::ActAddSongToPlayList, "ActAddSongToPlayList", "Add to playlist", "playlist"},
    {ECommand::ActExit, "ActExit", "Exit", "window-close"},
};
static_assert(std::size(Defs) == CommandCount, "every command has its definition");

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(Defs); ++i)
        if (std::size_t(Defs[i].Command) != i)
            return false;
    return true;
}
static_assert(InOrder(), "definitions follow the order of ECommand");

} // namespace

const TCommandDef& CommandDef(ECommand command)
{
    return Defs[std::size_t(command)];
}

QString CommandName(ECommand command)
{
    return QLatin1String(CommandDef(command).Name);
}
