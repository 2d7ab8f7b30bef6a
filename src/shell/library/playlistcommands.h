#pragma once
// The playlist commands of the media library: create a playlist from the selected files, add
// the selected files to a playlist, rename a playlist, remove files from it, add the playing
// song to a playlist or a new one (the tray menu), export a playlist as M3U and import an M3U
// or PLS file as a playlist, and move songs up or down in a playlist. Deleting a playlist is the library's
// delete command in the playlist view. UI thread; the links are written by the storage
// operations, several at once inside one transaction.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TPloxaCustomItem;
class TPloxaMediaFile;
class TPloxaMediaPlayList;
class TShellActions;
struct TShellContext;

class TPlaylistCommands : public QObject
{
    Q_OBJECT
public:
    TPlaylistCommands(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions);

    void ActCreatePlayListExecute();
    void ActAddToPlayListExecute();
    void ActRenamePlaylistExecute();
    void ActDeleteFromPlayListExecute();
    // The playlist is the id the tray entry put into the command's data.
    void ActAddSongToPlayListExecute();
    void ActAddSongToNewPlayListExecute();
    // The selected playlist as an M3U file; an M3U or PLS file as a new playlist of the
    // library's songs it lists.
    void ActExportPlayListExecute();
    void ActImportPlayListExecute();
    // The selected files one place up or down in the selected playlist, stored at once.
    void ActMoveUpInPlayListExecute() { MoveSelected(true); }
    void ActMoveDownInPlayListExecute() { MoveSelected(false); }

    // A line of text from the user: the answer, or nothing when cancelled (tests answer it).
    std::function<std::optional<QString>(const QString& title, const QString& prompt, const QString& text)>
        AskText;
    // The playlist chosen from the menu of all playlists, or null (tests answer it).
    std::function<TPloxaMediaPlayList*(const QList<TPloxaMediaPlayList*>& playlists)> ChoosePlaylist;
    // The file dialogs: the chosen path, or empty when cancelled (tests answer them).
    std::function<QString(const QString& suggestedName)> ChooseExportFile;
    std::function<QString()> ChooseImportFile;

private:
    // Asks for a name and stores the playlist; null when cancelled or refused.
    TPloxaMediaPlayList* CreatePlaylist();
    // Stores a playlist of that name; null (with the message shown) when it failed.
    TPloxaMediaPlayList* StorePlaylist(const QString& name);
    // Links the files to the playlist in one transaction; the ones linked join its list.
    void AddFiles(TPloxaMediaPlayList* playlist, const QList<TPloxaMediaFile*>& files);
    QList<TPloxaMediaFile*> SelectedFiles() const;
    TPloxaMediaFile* PlayingFile() const;
    // The playlist's changes reach the window: its row, and its files when it is shown.
    void ShowChanged(TPloxaMediaPlayList* playlist);
    void MoveSelected(bool up);

    const TShellContext& Ctx;
};

// The name proposed for a new playlist: "Playlist #n", n being one more than the playlists.
QString NewPlaylistName(int existingPlaylists);
