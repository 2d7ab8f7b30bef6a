/*
 * Builds every main-window command as a QAction owned by this object and keyed by its name in a
 * hash, using a static table of name, caption and icon. The constructor creates the actions in
 * table order. In debug builds it then asserts that each name TCommandStates::AllCommands lists
 * has an action, and it marks the view-mode and unit actions checkable. Callers reach actions
 * through Find, which gives null for an unknown name, or operator[], which throws. ApplyVisibility
 * touches only the names it is given, and BarCommands is a static ordered name list that needs no
 * instance.
 */
#include "shell/shellactions.h"

#include "shell/commandstates.h"
#include "shell/shellicons.h"
#include "util/translate.h"

#include <QAction>

#include <stdexcept>

TShellActions::TShellActions(QObject* parent) : QObject(parent)
{
    // One table row. A null Icon means the action gets no picture at all.
    struct TDef
    {
        const char* Name;
        const char* Text;
        const char* Icon;
    };
    // The table is built once, and its row order is the insertion order. Captions are untranslated
    // here because Add passes them through Translate. Names must be unique: a repeated name would
    // replace the hash entry, leaving the earlier action a child of this object that no lookup can
    // reach. Several rows share captions, for example "Edit channel" for ActEditTV and ActEditRSS,
    // so only the name tells them apart.
    static const TDef defs[] = {
        {"ActPlay", "Play", "play"},
        {"ActSaveAudioPodcastAs", "Save as...", "export"},
        {"ActDownloadRSSArticleMedia", "Download media", "download"},
        {"ActStopDownloadRSSArticleMedia", "Stop download", "cancel"},
        {"ActMarkRSSArticleRead", "Mark as read", "read"},
        {"ActEditRadio", "Edit station", "edit"},
        {"ActEditTV", "Edit channel", "edit"},
        {"ActEditMediaFile", "Edit tags", "edit"},
        {"ActEditSite", "Edit site", "edit"},
        {"ActAddToFavorites", "Add to favorites", "star-on"},
        {"ActDeleteFromFavorites", "Remove from favorites", "star-off"},
        {"ActRandomPlay", "Random", "shuffle"},
        {"ActAddRadio", "Add station", "add"},
        {"ActDeleteRadio", "Delete", "delete"},
        {"ActRSSRefresh", "Refresh", "refresh"},
        {"ActAddRSS", "Add channel", "add"},
        {"ActImportChannels", "Import", "import"},
        {"ActExportChannels", "Export", "export"},
        {"ActEditRSS", "Edit channel", "edit"},
        {"ActDeleteRSS", "Delete channel", "delete"},
        {"ActDownloadRSSChannelMedia", "Download all media", "download"},
        {"ActStopDownloadRSSChannelMedia", "Stop all downloads", "cancel"},
        {"ActMarkRSSChannelRead", "Mark channel read", "read"},
        {"ActAddTV", "Add channel", "add"},
        {"ActDeleteTV", "Delete", "delete"},
        {"ActAddSite", "Add site", "add"},
        {"ActDeleteSite", "Delete site", "delete"},
        {"ActRefreshSites", "Check now", "refresh"},
        {"ActReadBook", "Read", "book"},
        {"ActAddMediaFolder", "Add folder", "add"},
        {"ActDeleteMediaFolder", "Delete", "delete"},
        {"ActRenamePlaylist", "Rename", "edit"},
        {"ActAddToPlayList", "Add to playlist", "playlist"},
        {"ActCreatePlayList", "New playlist", "add"},
        {"ActDeleteFromPlayList", "Remove from playlist", "delete"},
        {"ActMediaLibraryRefresh", "Rescan", "refresh"},
        {"ActMediaLibraryModeTree", "Folders", "folder"},
        {"ActMediaLibraryModeArtist", "Artists", "author"},
        {"ActMediaLibraryModeYear", "Years", "recent"},
        {"ActMediaLibraryModeGenre", "Genres", "audio"},
        {"ActMediaLibraryModePlayList", "Playlists", "playlist"},
        {"ActWeatherAddCity", "Add city", "add"},
        {"ActWeatherRefresh", "Refresh", "refresh"},
        {"ActTempCelcium", "°C", nullptr},
        {"ActTempFahrenheit", "°F", nullptr},
        {"ActWindSpeedKMPH", "km/h", nullptr},
        {"ActWindSpeedMPH", "mph", nullptr},
        {"ActWindSpeedMPS", "m/s", nullptr},
        {"ActSearchBook", "Find books", "search"},
        {"ActDownloadBook", "Download", "download"},
        {"ActCancelDownloadBook", "Cancel download", "cancel"},
        {"ActDeleteBookFolder", "Delete author", "delete"},
        {"ActDeleteBook", "Delete", "delete"},
        {"ActSaveBookTo", "Save to...", "export"},
        {"ActDownloadBookFolder", "Download all", "download"},
        {"ActCancelDownloadBookFolder", "Cancel all", "cancel"},
        // Player and tray commands.
        {"ActRestoreSmall", "Restore", "window-restore"},
        {"ActPlayPause", "Play/Pause", "play"},
        {"ActPlayPauseSmall", "Play/Pause", "play"},
        {"ActPlayNext", "Next", "next"},
        {"ActPlayPrior", "Previous", "previous"},
        {"ActStartRecord2", "Start recording", "record"},
        {"ActStopRecord2", "Stop recording", "stop"},
        {"ActAddBookmarkMedia", "Add bookmark", "bookmarks"},
        {"ActAddBookmarkMediaSimple", "Add bookmark", "bookmarks"},
        {"ActAddSongToNewPlayList", "New", "add"},
        {"ActAddSongToPlayList", "Add to playlist", "playlist"},
        {"ActExit", "Exit", "window-close"},
    };
    // A null Icon becomes an empty QString, which Add reads as "no icon"; the unit rows such as
    // ActTempCelcium get text only.
    for (const TDef& def : defs)
        Add(QLatin1String(def.Name), QLatin1String(def.Text), def.Icon ? QLatin1String(def.Icon) : QString());
    // Q_ASSERT is compiled out in release builds, so this check runs only in debug builds. It
    // catches a command that TCommandStates knows but the table above lacks.
    for (const QString& name : TCommandStates::AllCommands())
        Q_ASSERT(Actions.contains(name));
    // Every name in this list must also be in the table. Find returns null for an unknown name,
    // and its result is dereferenced here without a check.
    for (const char* name :
         {"ActMediaLibraryModeTree", "ActMediaLibraryModeArtist", "ActMediaLibraryModeYear",
          "ActMediaLibraryModeGenre", "ActMediaLibraryModePlayList", "ActTempCelcium", "ActTempFahrenheit",
          "ActWindSpeedKMPH", "ActWindSpeedMPH", "ActWindSpeedMPS"})
        Find(QLatin1String(name))->setCheckable(true);
}

// Each action is parented to this object, so Qt deletes it together with TShellActions. The
// caption is translated once, at creation. The object name is set to the command name, so Qt
// object lookups by name also find the action.
QAction* TShellActions::Add(const QString& name, const QString& text, const QString& icon)
{
    auto* action = new QAction(Translate(text), this);
    action->setObjectName(name);
    // The icon is drawn by TShellIcons::Icon from the icon name, TShellIcons::Ink() and the fixed
    // colour RGB(33, 92, 170).
    if (!icon.isEmpty())
        action->setIcon(TShellIcons::Icon(icon, TShellIcons::Ink(), QColor(33, 92, 170)));
    // QHash::insert replaces any earlier action stored under the same name.
    Actions.insert(name, action);
    return action;
}

// For code that must have the action. The thrown std::out_of_range carries the missing name as its
// message.
QAction* TShellActions::operator[](const QString& name) const
{
    QAction* action = Find(name);
    if (!action)
        throw std::out_of_range(name.toStdString());
    return action;
}

QAction* TShellActions::Find(const QString& name) const
{
    // QHash::value with a nullptr default adds no entry for an unknown name, unlike
    // QHash::operator[].
    return Actions.value(name, nullptr);
}

// Names missing from the map keep their current visibility, and names in the map with no action
// are skipped silently. For example, {"ActPlay": false, "Foo": true} hides ActPlay and ignores
// Foo.
void TShellActions::ApplyVisibility(const QHash<QString, bool>& visible)
{
    for (auto it = visible.constBegin(); it != visible.constEnd(); ++it)
        if (QAction* action = Find(it.key()))
            action->setVisible(it.value());
}

const QStringList& TShellActions::BarCommands()
{
    // This function-local static is initialised once, on first call, so the returned reference
    // stays valid for the rest of the program. The list is a subset of the table: the player and
    // tray commands such as ActExit are not on the bar.
    static const QStringList bar = {
        QStringLiteral("ActPlay"),
        QStringLiteral("ActAddRadio"),
        QStringLiteral("ActAddTV"),
        QStringLiteral("ActAddRSS"),
        QStringLiteral("ActAddSite"),
        QStringLiteral("ActAddMediaFolder"),
        QStringLiteral("ActSearchBook"),
        QStringLiteral("ActWeatherAddCity"),
        QStringLiteral("ActEditRadio"),
        QStringLiteral("ActEditTV"),
        QStringLiteral("ActEditRSS"),
        QStringLiteral("ActEditSite"),
        QStringLiteral("ActEditMediaFile"),
        QStringLiteral("ActRenamePlaylist"),
        QStringLiteral("ActDeleteRadio"),
        QStringLiteral("ActDeleteTV"),
        QStringLiteral("ActDeleteRSS"),
        QStringLiteral("ActDeleteSite"),
        QStringLiteral("ActDeleteMediaFolder"),
        QStringLiteral("ActDeleteFromPlayList"),
        QStringLiteral("ActDeleteBook"),
        QStringLiteral("ActDeleteBookFolder"),
        QStringLiteral("ActAddToFavorites"),
        QStringLiteral("ActDeleteFromFavorites"),
        QStringLiteral("ActRandomPlay"),
        QStringLiteral("ActRSSRefresh"),
        QStringLiteral("ActRefreshSites"),
        QStringLiteral("ActWeatherRefresh"),
        QStringLiteral("ActMediaLibraryRefresh"),
        QStringLiteral("ActImportChannels"),
        QStringLiteral("ActExportChannels"),
        QStringLiteral("ActDownloadRSSArticleMedia"),
        QStringLiteral("ActStopDownloadRSSArticleMedia"),
        QStringLiteral("ActDownloadRSSChannelMedia"),
        QStringLiteral("ActStopDownloadRSSChannelMedia"),
        QStringLiteral("ActMarkRSSArticleRead"),
        QStringLiteral("ActMarkRSSChannelRead"),
        QStringLiteral("ActSaveAudioPodcastAs"),
        QStringLiteral("ActAddToPlayList"),
        QStringLiteral("ActCreatePlayList"),
        QStringLiteral("ActReadBook"),
        QStringLiteral("ActDownloadBook"),
        QStringLiteral("ActCancelDownloadBook"),
        QStringLiteral("ActDownloadBookFolder"),
        QStringLiteral("ActCancelDownloadBookFolder"),
        QStringLiteral("ActSaveBookTo"),
        QStringLiteral("ActMediaLibraryModeTree"),
        QStringLiteral("ActMediaLibraryModeArtist"),
        QStringLiteral("ActMediaLibraryModeYear"),
        QStringLiteral("ActMediaLibraryModeGenre"),
        QStringLiteral("ActMediaLibraryModePlayList"),
        QStringLiteral("ActTempCelcium"),
        QStringLiteral("ActTempFahrenheit"),
        QStringLiteral("ActWindSpeedKMPH"),
        QStringLiteral("ActWindSpeedMPH"),
        QStringLiteral("ActWindSpeedMPS"),
    };
    return bar;
}
