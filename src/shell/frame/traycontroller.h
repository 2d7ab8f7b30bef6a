#pragma once
// The tray icon with its menu: restore, the favourite radio stations (rebuilt each time the
// menu opens), play/pause, recording, "Add current song to playlist", bookmark and "Exit";
// balloons for notifications. Absent (IsAvailable false) where the desktop has no tray.
// UI thread.
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TPloxaCustomItem;
class TPloxaItemsList;
class TShellActions;

// The stations the tray menu lists: the last `limit` children of the favourite "Radio"
// category, in list order.
QList<TPloxaCustomItem*> TrayFavoriteStations(const TPloxaItemsList& favorites, int limit = 19);

class TTrayController : public QObject
{
    Q_OBJECT
public:
    TTrayController(TShellActions& actions, QObject* parent = nullptr);

    bool IsAvailable() const { return Tray != nullptr; }
    QMenu* Menu() const { return PmnTray; }
    // Rebuilds the favourite entries (normally when the menu is about to show).
    void RebuildFavorites();
    // Rebuilds "Add current song to playlist": "New" and one entry per playlist, when a song
    // plays (normally when the menu is about to show).
    void RebuildSongPlaylists();
    QMenu* SongPlaylistMenu() const { return MnuAddSongToPlayList; }
    void ShowBalloon(const QString& title, const QString& text);
    void SetToolTip(const QString& text);

    // Where the favourite stations come from (the favourite "Radio" category's children).
    std::function<const TPloxaItemsList*()> FavoriteSource;
    // The item being played: a song offers "Add current song to playlist".
    std::function<TPloxaCustomItem*()> CurrentItem;

Q_SIGNALS:
    void RestoreRequested();
    void ClickedOnce();
    void StationChosen(int stationId);
    void ExitRequested();

private:
    QSystemTrayIcon* Tray = nullptr;
    QMenu* PmnTray = nullptr;
    TShellActions& Actions;
    QMenu* MnuAddSongToPlayList = nullptr;
    QAction* FavoritesEnd = nullptr; // separator below the stations
    QList<QAction*> FavoriteEntries;
};
