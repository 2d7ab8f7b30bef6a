/*
 * Owns the tray menu and, where the desktop has a tray, the tray icon that shows it. The menu is
 * built once from the shared shell actions and has two parts that change. The favourite stations
 * are inserted above a separator, and the song-to-playlist submenu is refilled. Both are rebuilt
 * from the FavoriteSource and CurrentItem callbacks each time the menu is about to show. Clicks go
 * out as signals (restore, single click, chosen station id, exit), and the window acts on them.
 */
#include "shell/frame/traycontroller.h"

#include "items/ploxacustomitem.h"
#include "items/ploxaobjects.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellicons.h"
#include "util/translate.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

// The tail of the snapshot is kept: with 25 favourites and a limit of 19, mid(6) returns entries 6
// to 24. With 19 or fewer, the whole list comes back.
QList<TPloxaCustomItem*> TrayFavoriteStations(const TPloxaItemsList& favorites, int limit)
{
    const QList<TPloxaCustomItem*> all = favorites.Snapshot();
    return all.size() <= limit ? all : all.mid(all.size() - limit);
}

TTrayController::TTrayController(TShellActions& actions, QObject* parent) : QObject(parent), Actions(actions)
{
    // A QMenu is a widget and cannot have the controller, a plain QObject, as its parent. It
    // therefore has none, and the destroyed connection below deletes it later.
    PmnTray = new QMenu();
    PmnTray->setObjectName(QStringLiteral("PmnTray"));
    PmnTray->addAction(actions[ECommand::ActRestoreSmall]);
    PmnTray->addSeparator();
    // FavoritesEnd marks where station entries are inserted. It is shown only while at least one
    // station is listed.
    FavoritesEnd = PmnTray->addSeparator();
    FavoritesEnd->setVisible(false);
    PmnTray->addAction(actions[ECommand::ActPlayPauseSmall]);
    PmnTray->addAction(actions[ECommand::ActStartRecord2]);
    PmnTray->addAction(actions[ECommand::ActStopRecord2]);
    PmnTray->addSeparator();
    MnuAddSongToPlayList = PmnTray->addMenu(Translate(QStringLiteral("Add current song to playlist")));
    MnuAddSongToPlayList->setObjectName(QStringLiteral("MnuAddSongToPlayList"));
    // The submenu stays hidden until RebuildSongPlaylists finds a song to offer.
    MnuAddSongToPlayList->menuAction()->setVisible(false);
    PmnTray->addAction(actions[ECommand::ActAddBookmarkMediaSimple]);
    PmnTray->addSeparator();
    QAction* exit = PmnTray->addAction(TShellIcons::Icon(QStringLiteral("window-close"), TShellIcons::Ink()),
                                       Translate(QStringLiteral("Exit")));
    connect(exit, &QAction::triggered, this, &TTrayController::ExitRequested);
    connect(PmnTray, &QMenu::aboutToShow, this, &TTrayController::RebuildFavorites);
    connect(PmnTray, &QMenu::aboutToShow, this, &TTrayController::RebuildSongPlaylists);
    connect(this, &QObject::destroyed, PmnTray, &QObject::deleteLater);

    // Without a tray the menu still exists and Menu returns it. Tray stays null, so IsAvailable is
    // false and ShowBalloon and SetToolTip do nothing.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    Tray = new QSystemTrayIcon(TShellIcons::AppIcon(), this);
    Tray->setContextMenu(PmnTray);
    Tray->setToolTip(QStringLiteral("Ploxa"));
    // A double click restores the window and a single click emits ClickedOnce. Other activation
    // reasons are ignored.
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT RestoreRequested();
        else if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT ClickedOnce();
    });
    Tray->show();
}

void TTrayController::RebuildFavorites()
{
    // The old entries are detached and deleted later, so only the new ones stand above
    // FavoritesEnd.
    for (QAction* entry : FavoriteEntries) {
        PmnTray->removeAction(entry);
        entry->deleteLater();
    }
    FavoriteEntries.clear();
    // A missing callback, or a callback that returns null, gives an empty list, and the separator
    // is hidden.
    const TPloxaItemsList* source = FavoriteSource ? FavoriteSource() : nullptr;
    const QList<TPloxaCustomItem*> stations =
        source ? TrayFavoriteStations(*source) : QList<TPloxaCustomItem*>();
    FavoritesEnd->setVisible(!stations.isEmpty());
    for (TPloxaCustomItem* station : stations) {
        auto* entry = new QAction(station->GetDisplayName(), PmnTray);
        // The lambda captures the id rather than the pointer, so the window looks the station up
        // again when the entry is clicked.
        const int id = station->Id;
        connect(entry, &QAction::triggered, this, [this, id] { Q_EMIT StationChosen(id); });
        // Inserting each entry before FavoritesEnd keeps the snapshot's order from top to bottom.
        PmnTray->insertAction(FavoritesEnd, entry);
        FavoriteEntries.append(entry);
    }
}

void TTrayController::RebuildSongPlaylists()
{
    // Deletes the playlist entries (the submenu owns them), not the "New" command's action.
    MnuAddSongToPlayList->clear();
    TPloxaCustomItem* song = CurrentItem ? CurrentItem() : nullptr;
    // The submenu is offered only when the current item is a media file and both playlist commands
    // have handlers.
    const bool offered = song && song->Kind() == EItemKind::MediaFile &&
                         Actions.HasHandler(ECommand::ActAddSongToNewPlayList) &&
                         Actions.HasHandler(ECommand::ActAddSongToPlayList);
    MnuAddSongToPlayList->menuAction()->setVisible(offered);
    if (!offered)
        return;
    // Every "%s" in the translated title is replaced by the song's caption.
    MnuAddSongToPlayList->setTitle(Translate(QStringLiteral("Add \"%s\" to playlist"))
                                       .replace(QStringLiteral("%s"), song->GetCaption()));
    // The "New" command is made visible so that it shows in the submenu.
    Actions.SetVisible(ECommand::ActAddSongToNewPlayList, true);
    MnuAddSongToPlayList->addAction(Actions[ECommand::ActAddSongToNewPlayList]);
    MnuAddSongToPlayList->addSeparator();
    // Without the item registry, the submenu holds only "New" and a separator.
    TPloxaObjects* registry = ItemRegistry;
    if (!registry)
        return;
    // Sorting changes the registry's shared playlist list itself, before the snapshot is taken.
    registry->PlaylistList.Sort();
    for (TPloxaCustomItem* playlist : registry->PlaylistList.Snapshot()) {
        auto* entry = new QAction(playlist->GetDisplayName(), MnuAddSongToPlayList);
        const int id = playlist->Id;
        // The command reads the chosen playlist from its data.
        connect(entry, &QAction::triggered, this, [this, id] {
            QAction* add = Actions[ECommand::ActAddSongToPlayList];
            add->setData(id);
            add->trigger();
        });
        MnuAddSongToPlayList->addAction(entry);
    }
}

void TTrayController::ShowBalloon(const QString& title, const QString& text)
{
    // The balloon stays up for 10000 ms, that is 10 seconds.
    if (Tray)
        Tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void TTrayController::SetToolTip(const QString& text)
{
    if (Tray)
        Tray->setToolTip(text);
}
