#pragma once
// TPlayerController: the main window's player. It owns the player thread, carries out the
// play commands (play, pause and resume, next and prior, random station), keeps the current
// item and the playlist it was started from, the volume with mute (INI "MediaPlayer"/"Volume")
// and the remembered last played item ("last_played_class", "last_played_item"), writes the
// song line with its marquee every 750 ms, refreshes the panel every 100 ms and reopens a
// station that stayed silent for ten seconds.
//
// Owned by the main window; lives on the user-interface thread. As the player thread's host it
// is called from the player thread and the sound callbacks: those calls touch only atomics and
// the sound layer directly and reach everything else through the UI thread, StopPlayback,
// SetPlayedItem and RefreshPlayerState synchronously (the caller waits, holding no lock; the
// wait is abandoned once Shutdown began), the others queued.
#include "platform/uihandover.h"
#include "playback/playerhost.h"
#include "shell/common/playercontrol.h"
#include "shell/common/workmode.h"
#include "shell/lists/listfilter.h"
#include "shell/player/marquee.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class TDataManager;
class TIniFile;
class TMediaPlayerThread;
class TShellActions;
class TTvPlayer;

// What the panel shows after a refresh tick.
struct TPlayerPanelState
{
    bool Visible = false;         // PanelPlayer
    bool ProgressVisible = false; // ProgressPanel (files only)
    int Percent = 0;
    QString PlayedTime;
    bool PlayPauseVisible = false;
    bool Playing = false; // "Pause" while playing, "Resume" while paused
    bool PriorNextVisible = false;
    bool RecordVisible = false;
    bool BookmarkVisible = false;
};

// The window's side: everything the player asks of the lists, the tray and the status bar.
// Unset hooks do nothing.
struct TPlayerWindowHooks
{
    std::function<TPloxaCustomItem*()> SelectedCategory;
    std::function<ELibraryView()> LibraryView;
    std::function<void()> RepaintItems;
    // Recomputes the other commands' states (may be deferred).
    std::function<void()> UpdateActions;
    std::function<void(const QString& hint)> SetTrayHint;
    std::function<void(const QString& text)> SetStatusBar;
    // A station announced a new song: shown as a tray balloon and in the status bar.
    std::function<void(const QString& stationName, const QString& song, TPloxaMediaItem* item)> SongChanged;
    std::function<void(TPloxaCustomItem* item)> ShowItemInLists;
    std::function<void(TPloxaMediaItem* station)> RegisterListener;
    // Whether a song line fits the song label unscrolled (the panel sets it).
    std::function<bool(const QString& line)> FitsSongLabel;
    // The TV-out window: shown when a TV station starts, hidden by StopPlayback unless kept;
    // its status label gets the TV station's line.
    std::function<void()> ShowTvOut;
    std::function<void()> HideTvOut;
    std::function<void(const QString& line)> TvStatusLine;
    // A TV opening found sound only; true when the hook plays the item otherwise.
    std::function<bool(TPloxaMediaItem* item)> TvWithoutPicture;
};

class TPlayerController : public QObject, public TPlayerControl, public TPlayerHost
{
    Q_OBJECT
public:
    // The thread is created idle; Start resumes it. Reads the volume from the INI file and
    // "remember_last_played" from the configuration store.
    TPlayerController(TDataManager& db, TIniFile& ini, const QString& applicationTitle,
                      QObject* parent = nullptr);
    ~TPlayerController() override;

    TPlayerWindowHooks Hooks;

    // Connects the window's timers: the 100 ms tick, the 750 ms status, the 50 ms
    // visualisation (stall watch) and the one-shot TimerStalled.
    void AttachTimers(QTimer* tick, QTimer* playStatus, QTimer* visualisation, QTimer* stalled);
    // Reads "remember_last_played" again (the settings changed it).
    void ReadRememberSetting();
    // Initialises the sound layer, resumes the thread and replays the remembered item.
    void Start();
    // Stops playback and ends the thread; later calls from the thread no longer wait.
    void Shutdown();

    // TPlayerControl
    TPloxaCustomItem* CurrentItem() const override;
    void PlayItem(TPloxaCustomItem* item) override;
    // An address from outside the lists as a TV station: its window shows only once a picture
    // is known to come (Hooks.TvWithoutPicture gets it otherwise).
    void PlayAddress(TPloxaMediaItem* station);
    void StopPlayback() override;
    void ReleaseItem(TPloxaCustomItem* item) override;

    // TPlayerHost (see the contract above for the threads)
    void StopPlayback(bool keepTvWindow) override;
    void SetPlayedItem(TPloxaMediaItem* item) override;
    void RefreshPlayerState() override;
    void RepaintItems() override;
    void InitAudio() override;
    void FreeAudio() override;
    void ApplyVolume() override;
    void SetLastSong(const QString& stationName, const QString& song, TPloxaMediaItem* item) override;
    void HandleStreamEnd() override;
    void RegisterListener(TPloxaMediaItem* station) override;

    // The commands.
    void ActPlayExecute(TPloxaCustomItem* selected);
    void PlayPause();
    void PlayNext();
    void PlayPrior();
    // A random station of the mode's list among those that pass the filter; none: nothing.
    void RandomPlay(EWorkMode mode, const TItemFilter& filter);
    void SongLabelClicked();

    // Seeking and volume.
    void SeekPercent(int percent);
    // Moves what plays to a position in decoded bytes (a bookmark), within its length.
    void SeekTo(qint64 position);
    int CurrentPercent() const;
    QString PlayStatusText() const;
    // v in 0..100 is applied to the channel; any new value is stored in the INI file.
    void SetVolume(int v);
    int Volume() const { return StoredVolume; }
    int MutedVolume() const { return SavedVolume; }
    void Mute();
    void Unmute();

    bool IsPlaying() const;
    bool IsPaused() const;
    TPloxaCustomItem* CurrentPlaylist() const override { return Playlist; }
    // The line shown in the song label last (scrolled).
    QString ShownLine() const { return Shown; }
    TMediaPlayerThread& Thread() const { return *Player; }
    TTvPlayer& Tv() const { return *TvPlayer; }
    // A TV station is the current item.
    bool PlaysTv() const;
    // The TV-out window was closed: stop and forget the last played item.
    void TvOutClosed();
    // Sets the command states of the player commands (part of every command refresh).
    void ApplyCommandStates(TShellActions& actions) const;
    TPlayerPanelState PanelState() const;

    // The timer handlers; public so tests drive the ticks.
    void RefreshPanel();
    void PlayStatusTick();
    void WatchStall();
    void StalledFired();

    QTimer* StalledTimer() const { return Stalled; }

Q_SIGNALS:
    void PanelRefreshed(const TPlayerPanelState& state);
    void SongLineShown(const QString& line);
    void VolumeChanged(int volume);
    // The current item, its playing state or its stream title changed.
    void PlayerChanged();

private:
    void StartItem(TPloxaMediaItem* media, bool showTvAtOnce);
    void RememberLastPlayed(TPloxaMediaItem* item);
    void ReplayLastPlayed();
    // The remembered item may load after the first showing: the tick looks for it a while.
    void PlayNeighbour(bool forward);
    // Runs fn on the UI thread: directly there, else waits for it unless shutting down.
    void RunOnUiThread(const std::function<void()>& fn);
    // Begun by Shutdown: calls still waiting for the UI thread are abandoned.
    TShutdownSignal Ending;

    TDataManager& Db;
    TIniFile& Ini;
    QString AppTitle;
    std::unique_ptr<TMediaPlayerThread> Player;
    std::unique_ptr<TTvPlayer> TvPlayer;
    TPloxaMediaItem* Current = nullptr;
    TPloxaCustomItem* Playlist = nullptr;
    std::atomic<int> StoredVolume{-1};
    int SavedVolume = 0;
    bool Remember = false;
    TMarquee Marquee;
    QString Shown;
    QString ShownTitle;
    int LastPercent = -1;
    QTimer* Stalled = nullptr;
    std::atomic<bool> Closing{false};
    std::atomic<bool> AudioReady{false};
    bool OwnsStalled = true;
};
