#pragma once
// Every command of the main window, named after its action. The compiler checks each use;
// CommandName gives the action's object name ("ActAddRadio") for tests and diagnostics.
#include <QString>

#include <array>
#include <cstddef>

enum class ECommand
{
    // Commands on the selected item.
    ActPlay,
    ActSaveAudioPodcastAs,
    ActDownloadRSSArticleMedia,
    ActStopDownloadRSSArticleMedia,
    ActMarkRSSArticleRead,
    ActEditRadio,
    ActEditTV,
    ActEditMediaFile,
    ActEditSite,
    // Commands of the work modes.
    ActAddToFavorites,
    ActDeleteFromFavorites,
    ActRandomPlay,
    ActAddRadio,
    ActDeleteRadio,
    ActRSSRefresh,
    ActAddRSS,
    ActImportChannels,
    ActExportChannels,
    ActEditRSS,
    ActDeleteRSS,
    ActDownloadRSSChannelMedia,
    ActStopDownloadRSSChannelMedia,
    ActMarkRSSChannelRead,
    ActAddTV,
    ActDeleteTV,
    ActAddSite,
    ActDeleteSite,
    ActRefreshSites,
    ActReadBook,
    ActAddMediaFolder,
    ActDeleteMediaFolder,
    ActRenamePlaylist,
    ActAddToPlayList,
    ActCreatePlayList,
    ActDeleteFromPlayList,
    ActExportPlayList,
    ActImportPlayList,
    ActMoveUpInPlayList,
    ActMoveDownInPlayList,
    ActMediaLibraryRefresh,
    ActMediaLibraryModeTree,
    ActMediaLibraryModeArtist,
    ActMediaLibraryModeYear,
    ActMediaLibraryModeGenre,
    ActMediaLibraryModePlayList,
    ActWeatherAddCity,
    ActWeatherRefresh,
    ActTempCelcium,
    ActTempFahrenheit,
    ActWindSpeedKMPH,
    ActWindSpeedMPH,
    ActWindSpeedMPS,
    ActSearchBook,
    ActDownloadBook,
    ActCancelDownloadBook,
    ActDeleteBookFolder,
    ActDeleteBook,
    ActSaveBookTo,
    ActDownloadBookFolder,
    ActCancelDownloadBookFolder,
    // Player and tray commands.
    ActRestoreSmall,
    ActPlayPause,
    ActPlayPauseSmall,
    ActPlayNext,
    ActPlayPrior,
    ActStartRecord2,
    ActStopRecord2,
    ActAddBookmarkMedia,
    ActAddBookmarkMediaSimple,
    ActAddSongToNewPlayList,
    ActAddSongToPlayList,
    ActExit,
};

constexpr std::size_t CommandCount = std::size_t(ECommand::ActExit) + 1;

QString CommandName(ECommand command);

// One flag per command (visibility as the rules decide it).
class TCommandFlags
{
public:
    bool& operator[](ECommand command) { return Flags[std::size_t(command)]; }
    bool operator[](ECommand command) const { return Flags[std::size_t(command)]; }

private:
    std::array<bool, CommandCount> Flags{};
};
