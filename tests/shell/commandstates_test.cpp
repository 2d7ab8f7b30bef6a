// Which commands show for each work mode and selection.
#include "shell/common/commandstates.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Compute runs once per context, and the names are gathered in the order AllCommands yields.
// Because QStringList equality depends on order, each expected list below must follow that order,
// not the order of the toolbar or of the alphabet.
QStringList Visible(const TCommandContext& context)
{
    const TCommandFlags states = TCommandStates::Compute(context);
    QStringList names;
    for (ECommand command : TCommandStates::AllCommands())
        if (states[command])
            names << CommandName(command);
    return names;
}

// Sets up a playable, non-favourite station selected in category 3, with radio and TV stations
// both loaded. The category kind follows the mode: TV gets TVCategory, and every other mode,
// Weather included, gets RadioCategory.
TCommandContext StationSelected(EWorkMode mode, EItemKind kind)
{
    TCommandContext c;
    c.Mode = mode;
    c.SelectedKind = kind;
    c.SelectedPlayable = true;
    c.CategoryKind = mode == EWorkMode::TV ? EItemKind::TVCategory : EItemKind::RadioCategory;
    c.CategoryId = 3;
    c.SomeSelectedNotFavorite = true;
    c.AnyRadioStationLoaded = true;
    c.AnyTVStationLoaded = true;
    return c;
}

} // namespace

// Each case compares the whole visible list. An extra command, a missing one or a change of order
// fails, and the case name is printed with the failure.
TEST(CommandStatesTest, EveryModeShowsExactlyItsCommandsForItsSelection)
{
    struct TCase
    {
        const char* Name;
        TCommandContext Context;
        QStringList Expected;
    };
    TCommandContext favoritesSite;
    favoritesSite.Mode = EWorkMode::Favorites;
    favoritesSite.SelectedKind = EItemKind::Site;
    favoritesSite.SomeSelectedFavorite = true;
    favoritesSite.SomeSelectedNotFavorite = true;

    // Weather reuses a selected playable radio station. Its expected list shows that Weather mode
    // hides ActPlay and the radio commands even with such a selection.
    TCommandContext weather = StationSelected(EWorkMode::Weather, EItemKind::RadioStation);

    TCommandContext feedsRecent;
    feedsRecent.Mode = EWorkMode::Feeds;
    feedsRecent.CategoryKind = EItemKind::RSSChannel;
    // With the Recent category chosen, unread articles and exactly one channel, only refresh, add
    // and import remain.
    feedsRecent.CategoryId = RecentCategoryId;
    feedsRecent.CategoryHasUnread = true;
    feedsRecent.FeedChannelCount = 1;

    TCommandContext libraryPlaylists;
    libraryPlaylists.Mode = EWorkMode::Library;
    libraryPlaylists.LibraryView = ELibraryView::Playlists;
    libraryPlaylists.SelectedKind = EItemKind::MediaFile;
    libraryPlaylists.SelectedPlayable = true;
    libraryPlaylists.CategoryKind = EItemKind::MediaPlayList;
    libraryPlaylists.CategoryId = 40;
    libraryPlaylists.AnyPlaylist = true;
    libraryPlaylists.AnyMediaFile = true;

    // Every case sets the mode explicitly. Fields that a case leaves unset keep TCommandContext's
    // defaults.
    const TCase cases[] = {
        {"radio station selected",
         StationSelected(EWorkMode::Radio, EItemKind::RadioStation),
         {"ActPlay", "ActEditRadio", "ActAddToFavorites", "ActRandomPlay", "ActAddRadio", "ActDeleteRadio"}},
        {"TV station selected",
         StationSelected(EWorkMode::TV, EItemKind::TVStation),
         {"ActPlay", "ActEditTV", "ActAddToFavorites", "ActRandomPlay", "ActAddTV", "ActDeleteTV"}},
        {"site in favourites: no add-to-favourites, no removal of a site",
         favoritesSite,
         {"ActEditSite", "ActAddSite", "ActDeleteSite", "ActRefreshSites"}},
        {"weather hides play and every other mode's command",
         weather,
         {"ActWeatherAddCity", "ActWeatherRefresh", "ActTempCelcium", "ActTempFahrenheit", "ActWindSpeedKMPH",
          "ActWindSpeedMPH", "ActWindSpeedMPS"}},
        {"feed Recent: no channel commands, one channel: no export",
         feedsRecent,
         {"ActRSSRefresh", "ActAddRSS", "ActImportChannels"}},
        {"playlist view with a file of a playlist",
         libraryPlaylists,
         {"ActPlay", "ActEditMediaFile", "ActDeleteMediaFolder", "ActRenamePlaylist", "ActAddToPlayList",
          "ActCreatePlayList", "ActDeleteFromPlayList", "ActExportPlayList", "ActImportPlayList",
          "ActMoveUpInPlayList", "ActMoveDownInPlayList", "ActMediaLibraryModeTree",
          "ActMediaLibraryModePlayList"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Visible(c.Context), c.Expected) << c.Name;
}

// A context with only the mode set has nothing selected, no category and nothing loaded. Of all
// the radio commands, only adding a station stays visible.
TEST(CommandStatesTest, RadioWithoutSelectionOffersOnlyAdding)
{
    TCommandContext c;
    c.Mode = EWorkMode::Radio;
    EXPECT_EQ(Visible(c), QStringList({"ActAddRadio"}));
}
