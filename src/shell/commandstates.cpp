/*
 * Works out which named commands are enabled from one snapshot of the current mode, selection and
 * category. Compute starts every name in AllCommands at false, sets the selection-driven common
 * commands, then lets a switch on the mode enable that mode's own commands; names a mode never
 * touches stay false. Radio, Feeds, TV and Books share the favourites rule through a lambda, and
 * Weather switches the common commands back off after the general block.
 */
#include "shell/commandstates.h"

namespace {

// Commands driven by the selected item, set before the mode switch in every mode.
const QStringList CommonCommands = {
    QStringLiteral("ActPlay"),
    QStringLiteral("ActSaveAudioPodcastAs"),
    QStringLiteral("ActDownloadRSSArticleMedia"),
    QStringLiteral("ActStopDownloadRSSArticleMedia"),
    QStringLiteral("ActMarkRSSArticleRead"),
    QStringLiteral("ActEditRadio"),
    QStringLiteral("ActEditTV"),
    QStringLiteral("ActEditMediaFile"),
    QStringLiteral("ActEditSite"),
};

// Commands set only inside the mode switch; each stays false in any mode that does not name it.
const QStringList ModeCommands = {
    QStringLiteral("ActAddToFavorites"),
    QStringLiteral("ActDeleteFromFavorites"),
    QStringLiteral("ActRandomPlay"),
    QStringLiteral("ActAddRadio"),
    QStringLiteral("ActDeleteRadio"),
    QStringLiteral("ActRSSRefresh"),
    QStringLiteral("ActAddRSS"),
    QStringLiteral("ActImportChannels"),
    QStringLiteral("ActExportChannels"),
    QStringLiteral("ActEditRSS"),
    QStringLiteral("ActDeleteRSS"),
    QStringLiteral("ActDownloadRSSChannelMedia"),
    QStringLiteral("ActStopDownloadRSSChannelMedia"),
    QStringLiteral("ActMarkRSSChannelRead"),
    QStringLiteral("ActAddTV"),
    QStringLiteral("ActDeleteTV"),
    QStringLiteral("ActAddSite"),
    QStringLiteral("ActDeleteSite"),
    QStringLiteral("ActRefreshSites"),
    QStringLiteral("ActReadBook"),
    QStringLiteral("ActAddMediaFolder"),
    QStringLiteral("ActDeleteMediaFolder"),
    QStringLiteral("ActRenamePlaylist"),
    QStringLiteral("ActAddToPlayList"),
    QStringLiteral("ActCreatePlayList"),
    QStringLiteral("ActDeleteFromPlayList"),
    QStringLiteral("ActMediaLibraryRefresh"),
    QStringLiteral("ActMediaLibraryModeTree"),
    QStringLiteral("ActMediaLibraryModeArtist"),
    QStringLiteral("ActMediaLibraryModeYear"),
    QStringLiteral("ActMediaLibraryModeGenre"),
    QStringLiteral("ActMediaLibraryModePlayList"),
    QStringLiteral("ActWeatherAddCity"),
    QStringLiteral("ActWeatherRefresh"),
    QStringLiteral("ActTempCelcium"),
    QStringLiteral("ActTempFahrenheit"),
    QStringLiteral("ActWindSpeedKMPH"),
    QStringLiteral("ActWindSpeedMPH"),
    QStringLiteral("ActWindSpeedMPS"),
    QStringLiteral("ActSearchBook"),
    QStringLiteral("ActDownloadBook"),
    QStringLiteral("ActCancelDownloadBook"),
    QStringLiteral("ActDeleteBookFolder"),
    QStringLiteral("ActDeleteBook"),
    QStringLiteral("ActSaveBookTo"),
    QStringLiteral("ActDownloadBookFolder"),
    QStringLiteral("ActCancelDownloadBookFolder"),
};

// An empty optional matches no kind, so with nothing selected every kind test is false.
bool Is(const std::optional<EItemKind>& kind, EItemKind wanted)
{
    return kind && *kind == wanted;
}

} // namespace

const QStringList& TCommandStates::AllCommands()
{
    // Built once on the first call, common names first, so every command in either list appears in
    // each result.
    static const QStringList all = CommonCommands + ModeCommands;
    return all;
}

QHash<QString, bool> TCommandStates::Compute(const TCommandContext& c)
{
    QHash<QString, bool> v;
    // Seeding every name with false gives callers a complete map: a command that the rules below
    // never reach reads as disabled rather than missing.
    for (const QString& name : AllCommands())
        v.insert(name, false);

    const bool hasS = c.SelectedKind.has_value();
    const bool hasC = c.CategoryKind.has_value();
    const bool feedOrFavorites = c.Mode == EWorkMode::Feeds || c.Mode == EWorkMode::Favorites;
    // False when no category is chosen or the chosen one has the id RecentCategoryId; the folder
    // and channel edits below all require it.
    const bool categoryNotRecent = hasC && c.CategoryId != RecentCategoryId;

    // Play needs some selection and the playable flag; the article-media commands below look only
    // at the mode and the selection flags, not at hasS.
    v[QStringLiteral("ActPlay")] = hasS && c.SelectedPlayable;
    v[QStringLiteral("ActSaveAudioPodcastAs")] =
        Is(c.SelectedKind, EItemKind::RSSArticle) && c.SelectedPlayable;
    v[QStringLiteral("ActDownloadRSSArticleMedia")] = feedOrFavorites && c.SomeSelectedCanStartDownload;
    v[QStringLiteral("ActStopDownloadRSSArticleMedia")] = feedOrFavorites && c.SomeSelectedDownloading;
    v[QStringLiteral("ActMarkRSSArticleRead")] = feedOrFavorites && c.SomeSelectedUnread;
    v[QStringLiteral("ActEditRadio")] = Is(c.SelectedKind, EItemKind::RadioStation);
    v[QStringLiteral("ActEditTV")] = Is(c.SelectedKind, EItemKind::TVStation);
    v[QStringLiteral("ActEditMediaFile")] = Is(c.SelectedKind, EItemKind::MediaFile);
    v[QStringLiteral("ActEditSite")] = Is(c.SelectedKind, EItemKind::Site);

    // Captures v by reference, so calling it inside a case writes straight into the result.
    const auto favorites = [&] {
        v[QStringLiteral("ActAddToFavorites")] = c.SomeSelectedNotFavorite;
        v[QStringLiteral("ActDeleteFromFavorites")] = c.SomeSelectedFavorite;
    };

    switch (c.Mode) {
    case EWorkMode::Radio:
        favorites();
        v[QStringLiteral("ActRandomPlay")] = c.AnyRadioStationLoaded;
        v[QStringLiteral("ActAddRadio")] = true;
        v[QStringLiteral("ActDeleteRadio")] = hasS;
        break;
    case EWorkMode::Feeds:
        favorites();
        v[QStringLiteral("ActRSSRefresh")] = hasC;
        v[QStringLiteral("ActAddRSS")] = true;
        v[QStringLiteral("ActImportChannels")] = true;
        // Needs more than one channel: with a count of 1 the command stays off.
        v[QStringLiteral("ActExportChannels")] = c.FeedChannelCount > 1;
        v[QStringLiteral("ActEditRSS")] = categoryNotRecent;
        v[QStringLiteral("ActDeleteRSS")] = categoryNotRecent;
        v[QStringLiteral("ActDownloadRSSChannelMedia")] = categoryNotRecent && c.SomeCategoryCanStartDownload;
        v[QStringLiteral("ActStopDownloadRSSChannelMedia")] = categoryNotRecent && c.SomeCategoryDownloading;
        v[QStringLiteral("ActMarkRSSChannelRead")] = categoryNotRecent && c.CategoryHasUnread;
        break;
    case EWorkMode::TV:
        favorites();
        v[QStringLiteral("ActAddTV")] = true;
        v[QStringLiteral("ActDeleteTV")] = Is(c.SelectedKind, EItemKind::TVStation);
        v[QStringLiteral("ActRandomPlay")] = c.AnyTVStationLoaded;
        break;
    case EWorkMode::Favorites:
        // In Favorites the shared lambda is not called, so ActAddToFavorites stays false; removal
        // works for any selected item except a site.
        v[QStringLiteral("ActDeleteFromFavorites")] = hasS && !Is(c.SelectedKind, EItemKind::Site);
        v[QStringLiteral("ActAddSite")] = true;
        v[QStringLiteral("ActDeleteSite")] = Is(c.SelectedKind, EItemKind::Site);
        v[QStringLiteral("ActRefreshSites")] = Is(c.SelectedKind, EItemKind::Site);
        v[QStringLiteral("ActReadBook")] = Is(c.SelectedKind, EItemKind::Book) && c.SelectedFileExists;
        break;
    case EWorkMode::Library: {
        const bool playlists = c.LibraryView == ELibraryView::Playlists;
        const bool tree = c.LibraryView == ELibraryView::Tree;
        v[QStringLiteral("ActAddMediaFolder")] = !playlists;
        // Only in the Tree and Playlists views, and never on the recent category.
        v[QStringLiteral("ActDeleteMediaFolder")] = (tree || playlists) && categoryNotRecent;
        v[QStringLiteral("ActRenamePlaylist")] = playlists && categoryNotRecent;
        v[QStringLiteral("ActAddToPlayList")] = hasS && c.AnyPlaylist;
        v[QStringLiteral("ActCreatePlayList")] = hasS;
        // Also needs the chosen category itself to be a playlist, besides the Playlists view and a
        // selection.
        v[QStringLiteral("ActDeleteFromPlayList")] =
            playlists && hasS && Is(c.CategoryKind, EItemKind::MediaPlayList);
        v[QStringLiteral("ActMediaLibraryRefresh")] = tree;
        v[QStringLiteral("ActMediaLibraryModeTree")] = c.AnyMediaFile;
        v[QStringLiteral("ActMediaLibraryModeArtist")] = c.AnyArtist;
        v[QStringLiteral("ActMediaLibraryModeYear")] = c.AnyYear;
        v[QStringLiteral("ActMediaLibraryModeGenre")] = c.AnyGenre;
        v[QStringLiteral("ActMediaLibraryModePlayList")] = c.AnyPlaylist;
        break;
    }
    case EWorkMode::Weather:
        // The weather commands are on whatever the context holds; the common commands were already
        // set above the switch, so the reset that follows has to come after that block.
        for (const char* name :
             {"ActWeatherAddCity", "ActWeatherRefresh", "ActTempCelcium", "ActTempFahrenheit",
              "ActWindSpeedKMPH", "ActWindSpeedMPH", "ActWindSpeedMPS"})
            v[QLatin1String(name)] = true;
        // Nothing of the other modes, nor the selection commands, belongs to the weather page.
        for (const QString& name : CommonCommands)
            v[name] = false;
        break;
    case EWorkMode::Books:
        favorites();
        v[QStringLiteral("ActSearchBook")] = true;
        v[QStringLiteral("ActDownloadBook")] = c.SomeSelectedCanStartDownload;
        v[QStringLiteral("ActCancelDownloadBook")] = c.SomeSelectedDownloading;
        v[QStringLiteral("ActDeleteBookFolder")] = categoryNotRecent;
        // Unlike Favorites, reading here checks only that something is selected and its file
        // exists, not the item's kind.
        v[QStringLiteral("ActReadBook")] = hasS && c.SelectedFileExists;
        v[QStringLiteral("ActDeleteBook")] = hasS;
        v[QStringLiteral("ActSaveBookTo")] = c.SomeSelectedFileExists;
        v[QStringLiteral("ActDownloadBookFolder")] = categoryNotRecent && c.SomeCategoryCanStartDownload;
        v[QStringLiteral("ActCancelDownloadBookFolder")] = categoryNotRecent && c.SomeCategoryDownloading;
        break;
    }
    // Hash from command name to enabled state, one entry per name in AllCommands.
    return v;
}
