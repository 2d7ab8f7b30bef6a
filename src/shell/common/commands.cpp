/*
 * Holds the fixed texts of every command in one table indexed directly by ECommand. Each row gives
 * the action's object name, an untranslated caption marked with UI_TEXT, and an icon name; the
 * unit switches have a null icon. Two compile-time checks require one row per command, with each
 * row sitting at the position of its own enum value. CommandDef can therefore index the table
 * without searching, and CommandName reads the name column from there.
 */
#include "shell/common/commands.h"

#include "shell/common/commanddefs.h"
#include "util/translate.h"

#include <iterator>

namespace {

// In the order of ECommand.
constexpr TCommandDef Defs[] = {
    {ECommand::ActPlay, "ActPlay", UI_TEXT("Play"), "play"},
    {ECommand::ActSaveAudioPodcastAs, "ActSaveAudioPodcastAs", UI_TEXT("Save as..."), "export"},
    {ECommand::ActDownloadRSSArticleMedia, "ActDownloadRSSArticleMedia", UI_TEXT("Download media"),
     "download"},
    {ECommand::ActStopDownloadRSSArticleMedia, "ActStopDownloadRSSArticleMedia", UI_TEXT("Stop download"),
     "cancel"},
    {ECommand::ActMarkRSSArticleRead, "ActMarkRSSArticleRead", UI_TEXT("Mark as read"), "read"},
    {ECommand::ActEditRadio, "ActEditRadio", UI_TEXT("Edit station"), "edit"},
    {ECommand::ActEditTV, "ActEditTV", UI_TEXT("Edit channel"), "edit"},
    {ECommand::ActEditMediaFile, "ActEditMediaFile", UI_TEXT("Edit tags"), "edit"},
    {ECommand::ActEditSite, "ActEditSite", UI_TEXT("Edit site"), "edit"},
    {ECommand::ActAddToFavorites, "ActAddToFavorites", UI_TEXT("Add to favorites"), "star-on"},
    {ECommand::ActDeleteFromFavorites, "ActDeleteFromFavorites", UI_TEXT("Remove from favorites"),
     "star-off"},
    {ECommand::ActRandomPlay, "ActRandomPlay", UI_TEXT("Random"), "shuffle"},
    {ECommand::ActAddRadio, "ActAddRadio", UI_TEXT("Add station"), "add"},
    {ECommand::ActDeleteRadio, "ActDeleteRadio", UI_TEXT("Delete"), "delete"},
    {ECommand::ActRSSRefresh, "ActRSSRefresh", UI_TEXT("Refresh"), "refresh"},
    {ECommand::ActAddRSS, "ActAddRSS", UI_TEXT("Add channel"), "add"},
    {ECommand::ActImportChannels, "ActImportChannels", UI_TEXT("Import"), "import"},
    {ECommand::ActExportChannels, "ActExportChannels", UI_TEXT("Export"), "export"},
    {ECommand::ActEditRSS, "ActEditRSS", UI_TEXT("Edit channel"), "edit"},
    {ECommand::ActDeleteRSS, "ActDeleteRSS", UI_TEXT("Delete channel"), "delete"},
    {ECommand::ActDownloadRSSChannelMedia, "ActDownloadRSSChannelMedia", UI_TEXT("Download all media"),
     "download"},
    {ECommand::ActStopDownloadRSSChannelMedia, "ActStopDownloadRSSChannelMedia",
     UI_TEXT("Stop all downloads"), "cancel"},
    {ECommand::ActMarkRSSChannelRead, "ActMarkRSSChannelRead", UI_TEXT("Mark channel read"), "read"},
    {ECommand::ActAddTV, "ActAddTV", UI_TEXT("Add channel"), "add"},
    {ECommand::ActDeleteTV, "ActDeleteTV", UI_TEXT("Delete"), "delete"},
    {ECommand::ActAddSite, "ActAddSite", UI_TEXT("Add site"), "add"},
    {ECommand::ActDeleteSite, "ActDeleteSite", UI_TEXT("Delete site"), "delete"},
    {ECommand::ActRefreshSites, "ActRefreshSites", UI_TEXT("Check now"), "refresh"},
    {ECommand::ActReadBook, "ActReadBook", UI_TEXT("Read"), "book"},
    {ECommand::ActAddMediaFolder, "ActAddMediaFolder", UI_TEXT("Add folder"), "add"},
    {ECommand::ActDeleteMediaFolder, "ActDeleteMediaFolder", UI_TEXT("Delete"), "delete"},
    {ECommand::ActRenamePlaylist, "ActRenamePlaylist", UI_TEXT("Rename"), "edit"},
    {ECommand::ActAddToPlayList, "ActAddToPlayList", UI_TEXT("Add to playlist"), "playlist"},
    {ECommand::ActCreatePlayList, "ActCreatePlayList", UI_TEXT("New playlist"), "add"},
    {ECommand::ActDeleteFromPlayList, "ActDeleteFromPlayList", UI_TEXT("Remove from playlist"), "delete"},
    {ECommand::ActExportPlayList, "ActExportPlayList", UI_TEXT("Export"), "export"},
    {ECommand::ActImportPlayList, "ActImportPlayList", UI_TEXT("Import"), "import"},
    {ECommand::ActMoveUpInPlayList, "ActMoveUpInPlayList", UI_TEXT("Move up"), "move-up"},
    {ECommand::ActMoveDownInPlayList, "ActMoveDownInPlayList", UI_TEXT("Move down"), "move-down"},
    {ECommand::ActMediaLibraryRefresh, "ActMediaLibraryRefresh", UI_TEXT("Rescan"), "refresh"},
    {ECommand::ActMediaLibraryModeTree, "ActMediaLibraryModeTree", UI_TEXT("Folders"), "folder"},
    {ECommand::ActMediaLibraryModeArtist, "ActMediaLibraryModeArtist", UI_TEXT("Artists"), "author"},
    {ECommand::ActMediaLibraryModeYear, "ActMediaLibraryModeYear", UI_TEXT("Years"), "recent"},
    {ECommand::ActMediaLibraryModeGenre, "ActMediaLibraryModeGenre", UI_TEXT("Genres"), "audio"},
    {ECommand::ActMediaLibraryModePlayList, "ActMediaLibraryModePlayList", UI_TEXT("Playlists"), "playlist"},
    {ECommand::ActWeatherAddCity, "ActWeatherAddCity", UI_TEXT("Add city"), "add"},
    {ECommand::ActWeatherRefresh, "ActWeatherRefresh", UI_TEXT("Refresh"), "refresh"},
    {ECommand::ActTempCelcium, "ActTempCelcium", UI_TEXT("°C"), nullptr},
    {ECommand::ActTempFahrenheit, "ActTempFahrenheit", UI_TEXT("°F"), nullptr},
    {ECommand::ActWindSpeedKMPH, "ActWindSpeedKMPH", UI_TEXT("km/h"), nullptr},
    {ECommand::ActWindSpeedMPH, "ActWindSpeedMPH", UI_TEXT("mph"), nullptr},
    {ECommand::ActWindSpeedMPS, "ActWindSpeedMPS", UI_TEXT("m/s"), nullptr},
    {ECommand::ActSearchBook, "ActSearchBook", UI_TEXT("Find books"), "search"},
    {ECommand::ActDownloadBook, "ActDownloadBook", UI_TEXT("Download"), "download"},
    {ECommand::ActCancelDownloadBook, "ActCancelDownloadBook", UI_TEXT("Cancel download"), "cancel"},
    {ECommand::ActDeleteBookFolder, "ActDeleteBookFolder", UI_TEXT("Delete author"), "delete"},
    {ECommand::ActDeleteBook, "ActDeleteBook", UI_TEXT("Delete"), "delete"},
    {ECommand::ActSaveBookTo, "ActSaveBookTo", UI_TEXT("Save to..."), "export"},
    {ECommand::ActDownloadBookFolder, "ActDownloadBookFolder", UI_TEXT("Download all"), "download"},
    {ECommand::ActCancelDownloadBookFolder, "ActCancelDownloadBookFolder", UI_TEXT("Cancel all"), "cancel"},
    {ECommand::ActRestoreSmall, "ActRestoreSmall", UI_TEXT("Restore"), "window-restore"},
    {ECommand::ActPlayPause, "ActPlayPause", UI_TEXT("Play/Pause"), "play"},
    {ECommand::ActPlayPauseSmall, "ActPlayPauseSmall", UI_TEXT("Play/Pause"), "play"},
    {ECommand::ActPlayNext, "ActPlayNext", UI_TEXT("Next"), "next"},
    {ECommand::ActPlayPrior, "ActPlayPrior", UI_TEXT("Previous"), "previous"},
    {ECommand::ActStartRecord2, "ActStartRecord2", UI_TEXT("Start recording"), "record"},
    {ECommand::ActStopRecord2, "ActStopRecord2", UI_TEXT("Stop recording"), "stop"},
    {ECommand::ActAddBookmarkMedia, "ActAddBookmarkMedia", UI_TEXT("Add bookmark"), "bookmarks"},
    {ECommand::ActAddBookmarkMediaSimple, "ActAddBookmarkMediaSimple", UI_TEXT("Add bookmark"), "bookmarks"},
    {ECommand::ActAddSongToNewPlayList, "ActAddSongToNewPlayList", UI_TEXT("New"), "add"},
    {ECommand::ActAddSongToPlayList, "ActAddSongToPlayList", UI_TEXT("Add to playlist"), "playlist"},
    {ECommand::ActExit, "ActExit", UI_TEXT("Exit"), "window-close"},
};
// CommandCount is ActExit + 1. Adding an enumerator without a row, or a row without an enumerator,
// stops the build here.
static_assert(std::size(Defs) == CommandCount, "every command has its definition");

// Evaluated at compile time. It catches what the size check cannot: rows that are all present but
// in the wrong order.
constexpr bool InOrder()
{
    // Example: if ActEditTV's row came before ActEditRadio's, then at i = 5 the Command is
    // ActEditTV (6), and the check fails.
    for (std::size_t i = 0; i < std::size(Defs); ++i)
        if (std::size_t(Defs[i].Command) != i)
            return false;
    // Reached only when every row's Command equals its index.
    return true;
}
// Together with the size check, this guarantees Defs[i].Command == i for every row, which the
// direct indexing below depends on.
static_assert(InOrder(), "definitions follow the order of ECommand");

} // namespace

// The precondition is that command is one of the enumerators. The asserts above then make the
// index valid and the row the right one.
const TCommandDef& CommandDef(ECommand command)
{
    // This is a constant-time lookup. The table is constexpr, so the returned reference stays
    // valid for the whole run.
    return Defs[std::size_t(command)];
}

// Example: CommandName(ECommand::ActAddRadio) gives "ActAddRadio", the same text as the
// enumerator.
QString CommandName(ECommand command)
{
    // The Name strings are plain ASCII literals, so a Latin-1 view converted to QString keeps them
    // exact.
    return QLatin1String(CommandDef(command).Name);
}
