/*
 * Coordinates playback between the UI, the media player thread, the TV player and the sound
 * library. Play requests go through StartItem, which records the item as recent and last played.
 * It then either hands a TV station to TTvPlayer or gives the item to TMediaPlayerThread and
 * raises OpenRequested for that thread to open it. The thread and sound callbacks report back
 * through SetLastSong, HandleStreamEnd and RegisterListener, which post to the UI thread; Current
 * changes only inside a UI-thread lambda. External timers drive panel refreshes, the scrolling
 * song line and the stall watchdog. Shutdown runs once, from the destructor at the latest, and
 * stops the thread and TV player before freeing sound and video.
 */
#include "shell/player/playercontroller.h"

#include "items/favorites.h"
#include "items/playeditem.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "platform/uihandover.h"
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/sound/sound.h"
#include "playback/sound/sounderror.h"
#include "playback/sound/video.h"
#include "playback/tvplayer.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/common/shelllog.h"
#include "shell/player/playerneighbours.h"
#include "shell/player/statusline.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

// Volume is stored under this section and key; a read default of -1 marks a volume that was never
// stored.
const QString IniSection = QStringLiteral("MediaPlayer");
const QString IniVolume = QStringLiteral("Volume");
// The sound error code after which HandleStreamEnd asks the player thread to retry the same item
// instead of moving on.
constexpr int UnknownSoundError = 4;

struct TClassName
{
    EItemKind Kind;
    const char* Name;
};
// The names written as last_played_class by RememberLastPlayed and read back by LoadPlayedItem; a
// kind missing from this table yields an empty name.
constexpr TClassName ClassNames[] = {
    {EItemKind::RadioStation, "TPloxaRadioStation"}, {EItemKind::TVStation, "TPloxaTVStation"},
    {EItemKind::RSSArticle, "TPloxaRSSArticle"},     {EItemKind::MediaFile, "TPloxaMediaFile"},
    {EItemKind::RSSChannel, "TPloxaRSSChannel"},     {EItemKind::MediaItem, "TPloxaMediaItem"},
};

QString ClassNameOf(EItemKind kind)
{
    for (const auto& entry : ClassNames)
        if (entry.Kind == kind)
            return QLatin1String(entry.Name);
    return {};
}

// A missing channel (handle 0) counts as Stopped, so callers need not check for it.
Sound::EChannelState ChannelState()
{
    const HSOUND channel = CurrentChannel();
    return channel == 0 ? Sound::EChannelState::Stopped : Sound::ChannelIsActive(channel);
}

// Items that are not live streams get a progress bar, a played time and a percentage in
// PanelState.
bool IsFileKind(const TPloxaMediaItem* item)
{
    return item && !item->IsLiveStream();
}

} // namespace

TPlayerController::TPlayerController(TDataManager& db, TIniFile& ini, const QString& applicationTitle,
                                     QObject* parent)
    : QObject(parent), Db(db), Ini(ini), AppTitle(applicationTitle),
      Player(std::make_unique<TMediaPlayerThread>(*this)), TvPlayer(std::make_unique<TTvPlayer>())
{
    // The TV player's callbacks lead back into this controller, so TV and audio share
    // StopPlayback, SetPlayedItem, panel refreshes and volume handling.
    TTvPlayer::THooks& tv = TvPlayer->Hooks;
    tv.StopPlayback = [this](bool keepTvWindow) { StopPlayback(keepTvWindow); };
    tv.SetPlayedItem = [this](TPloxaMediaItem* item) { SetPlayedItem(item); };
    tv.RefreshPlayerState = [this] { RefreshPlayerState(); };
    tv.SetVolume = [this](int volume) { SetVolume(volume); };
    tv.ShowTvOut = [this] {
        if (Hooks.ShowTvOut)
            Hooks.ShowTvOut();
    };
    // Reports false when the TvWithoutPicture hook is unset.
    tv.NoPicture = [this](TPloxaMediaItem* item) {
        return Hooks.TvWithoutPicture && Hooks.TvWithoutPicture(item);
    };
    // -1 when no volume has been stored; ApplyVolume then falls back to 50.
    StoredVolume = Ini.ReadInteger(IniSection, IniVolume, -1);
    ReadRememberSetting();
    // A default ten-second single-shot stall timer; AttachTimers can replace it.
    Stalled = new QTimer(this);
    Stalled->setSingleShot(true);
    Stalled->setInterval(10000);
    connect(Stalled, &QTimer::timeout, this, &TPlayerController::StalledFired);
}

void TPlayerController::ReadRememberSetting()
{
    // Any value above 0 turns remembering on; a missing key reads as 0 and leaves it off.
    Remember = Db.GetConfigInt(QStringLiteral("remember_last_played"), 0) > 0;
}

TPlayerController::~TPlayerController()
{
    // Closing makes this a no-op when Shutdown already ran.
    Shutdown();
}

// Each timer is optional and null ones are skipped. An external stalled timer replaces the own
// one, whose deletion also drops the connection made in the constructor.
void TPlayerController::AttachTimers(QTimer* tick, QTimer* playStatus, QTimer* visualisation, QTimer* stalled)
{
    if (tick)
        connect(tick, &QTimer::timeout, this, &TPlayerController::RefreshPanel);
    if (playStatus)
        connect(playStatus, &QTimer::timeout, this, &TPlayerController::PlayStatusTick);
    if (visualisation)
        connect(visualisation, &QTimer::timeout, this, &TPlayerController::WatchStall);
    if (stalled) {
        delete Stalled;
        Stalled = stalled;
        connect(Stalled, &QTimer::timeout, this, &TPlayerController::StalledFired);
    }
}

void TPlayerController::Start()
{
    // Sound and video are set up before the player thread resumes and before ReplayLastPlayed may
    // start an item.
    InitAudio();
    Video::Init();
    Player->Resume();
    ReplayLastPlayed();
}

void TPlayerController::Shutdown()
{
    // exchange returns the earlier value, so only the first call proceeds, even if Shutdown and
    // the destructor both run.
    if (Closing.exchange(true))
        return;
    // From here on, the work that StopPlayback queues through RunOnUiThread below is dropped.
    Ending.Begin();
    Player->Stopping = true;
    Player->SetItem(nullptr);
    // The thread is stopped with no item set, and the TV player is shut down, before
    // FlushCallbacks and the freeing of video and sound.
    Player->Terminate();
    StopPlayback(false);
    TvPlayer->Shutdown();
    Sound::FlushCallbacks();
    Video::Free();
    FreeAudio();
}

void TPlayerController::RunOnUiThread(const std::function<void()>& fn)
{
    // Abandoned once Shutdown began: the items fn names may be gone by then.
    RunOnUiThreadUnlessShutdown(fn, Ending);
}

TPloxaCustomItem* TPlayerController::CurrentItem() const
{
    return Current;
}

void TPlayerController::PlayItem(TPloxaCustomItem* item)
{
    // A non-media item casts to null, which StartItem ignores; this path asks for the TV window at
    // once, while PlayAddress does not.
    StartItem(dynamic_cast<TPloxaMediaItem*>(item), true);
}

void TPlayerController::PlayAddress(TPloxaMediaItem* station)
{
    StartItem(station, false);
}

void TPlayerController::StartItem(TPloxaMediaItem* media, bool showTvAtOnce)
{
    // Does nothing for null or unplayable items or once Shutdown has begun.
    if (!media || !media->CanPlay() || Closing)
        return;
    RememberLastPlayed(media);
    AddToRecent(media);
    if (Hooks.SetTrayHint)
        Hooks.SetTrayHint(AppTitle);
    if (Hooks.SetStatusBar)
        Hooks.SetStatusBar(QString());
    // TV stations bypass the player thread entirely; TTvPlayer sets the played item through its
    // hooks.
    if (media->Kind() == EItemKind::TVStation) {
        TvPlayer->PlayTV(media, showTvAtOnce);
        return;
    }
    // The item and a zeroed UrlSwitchCount are in place before OpenRequested is raised, so the
    // thread opens the new item from its first address.
    Player->SetItem(media);
    media->UrlSwitchCount = 0;
    Player->OpenRequested = true;
    RefreshPlayerState();
}

void TPlayerController::StopPlayback()
{
    StopPlayback(false);
}

void TPlayerController::ReleaseItem(TPloxaCustomItem* item)
{
    if (!item)
        return;
    // The thread lets go first: it may be opening the item right now.
    if (auto* media = dynamic_cast<TPloxaMediaItem*>(item))
        Player->ReleaseItem(media);
    // Stops when the item is the thread's item, the current item or the TV station; the playlist
    // reference is dropped as well.
    if (Player->Item.load() == item || Current == item || TvPlayer->Station() == item)
        StopPlayback(false);
    if (Playlist == item)
        Playlist = nullptr;
}

void TPlayerController::StopPlayback(bool keepTvWindow)
{
    // The video goes first: it clears the current channel when it holds a video stream.
    RunOnUiThread([this, keepTvWindow] {
        TvPlayer->Stop();
        if (!keepTvWindow && Hooks.HideTvOut)
            Hooks.HideTvOut();
    });
    // The channel is freed on the calling thread right away, while clearing Current and the stall
    // timer is queued to the UI thread behind the TV stop.
    Player->Stopping = true;
    Player->SetItem(nullptr);
    const HSOUND channel = CurrentChannel();
    if (channel != 0) {
        // Any recording on the channel is ended before the stream is freed.
        Sound::EncodeStop(channel);
        Sound::StreamFree(channel);
        SetCurrentChannel(0);
    }
    RunOnUiThread([this] {
        if (Stalled)
            Stalled->stop();
        SetPlayedItem(nullptr);
    });
}

void TPlayerController::SetPlayedItem(TPloxaMediaItem* item)
{
    // Runs on the UI thread; setting the same item again returns early, with no signal and no
    // reset of the marquee.
    RunOnUiThread([this, item] {
        if (item == Current)
            return;
        // Playlist is reset and set again only when the selected category is a media playlist that
        // contains the item, so PlayNeighbour walks that playlist.
        Current = item;
        Playlist = nullptr;
        if (item && Hooks.SelectedCategory) {
            TPloxaCustomItem* category = Hooks.SelectedCategory();
            if (category && category->Kind() == EItemKind::MediaPlayList && category->Children.Contains(item))
                Playlist = category;
        }
        Marquee.Reset();
        // -1 differs from every real percentage, so the next RefreshPanel treats the new item's
        // progress as changed.
        LastPercent = -1;
        RepaintItems();
        Q_EMIT PlayerChanged();
    });
}

void TPlayerController::RefreshPlayerState()
{
    RunOnUiThread([this] {
        // The actions are updated before PanelRefreshed, so listeners see the new command states.
        if (Hooks.UpdateActions)
            Hooks.UpdateActions();
        Q_EMIT PanelRefreshed(PanelState());
        Q_EMIT PlayerChanged();
    });
}

void TPlayerController::RepaintItems()
{
    // Called from other threads too; it re-posts itself so the hook always runs on the UI thread.
    if (QThread::currentThread() != thread()) {
        PostToUiThread(this, [this] { RepaintItems(); });
        return;
    }
    if (Hooks.RepaintItems)
        Hooks.RepaintItems();
}

void TPlayerController::InitAudio()
{
    // The exchange pairs with FreeAudio, so the library is initialised once and freed once however
    // often these run.
    if (!AudioReady.exchange(true))
        Sound::Init();
}

void TPlayerController::FreeAudio()
{
    if (AudioReady.exchange(false))
        Sound::Free();
}

void TPlayerController::ApplyVolume()
{
    const int stored = StoredVolume;
    // Example: a stored -1 applies 50 to the channel and posts SetVolume(50), which writes 50 to
    // the INI; a stored 120 is out of range, is not applied, and posts nothing.
    const int v = stored == -1 ? 50 : stored;
    if (v >= 0 && v <= 100)
        Sound::ChannelSetAttribute(CurrentChannel(), Sound::EAttribute::Volume, float(v) / 100.0f);
    if (v != stored)
        PostToUiThread(this, [this, v] { SetVolume(v); });
}

// SetLastSong, HandleStreamEnd and RegisterListener come from the player and sound threads:
// the hand-over queue orders their calls after what those threads did, for every observer.
void TPlayerController::SetLastSong(const QString& stationName, const QString& song, TPloxaMediaItem* item)
{
    // Posted to keep the order of the thread's calls; a song for an item that is no longer current
    // is dropped.
    PostToUiThread(this, [this, stationName, song, item] {
        if (item != Current)
            return;
        if (Hooks.SongChanged)
            Hooks.SongChanged(stationName, song, item);
        else if (Hooks.SetStatusBar)
            Hooks.SetStatusBar(stationName + QStringLiteral(" - ") + song);
        // PlayerChanged lets the MPRIS service announce the new title.
        Q_EMIT PlayerChanged();
    });
}

void TPlayerController::HandleStreamEnd()
{
    if (Hooks.SetTrayHint)
        PostToUiThread(this, [this] { Hooks.SetTrayHint(AppTitle); });
    // This error leaves the item's error text set and makes the player thread retry instead of
    // moving to the next item.
    if (Sound::ErrorGetCode() == UnknownSoundError) {
        if (TPloxaMediaItem* item = Player->Item) {
            // ErrorText is written under PlayerTextLock.
            std::lock_guard lock(item->PlayerTextLock);
            item->ErrorText = SoundErrorText(UnknownSoundError);
        }
        Player->RetryRequested = true;
        return;
    }
    // The next item is looked up and opened on the UI thread, where the lists are read.
    PostToUiThread(this, [this] { PlayNext(); });
}

void TPlayerController::RegisterListener(TPloxaMediaItem* station)
{
    if (Hooks.RegisterListener)
        PostToUiThread(this, [this, station] { Hooks.RegisterListener(station); });
}

void TPlayerController::ActPlayExecute(TPloxaCustomItem* selected)
{
    auto* media = dynamic_cast<TPloxaMediaItem*>(selected);
    if (!media)
        return;
    // StartItem, reached through PlayItem, also calls AddToRecent.
    AddToRecent(media);
    PlayItem(media);
}

void TPlayerController::PlayPause()
{
    const HSOUND channel = CurrentChannel();
    // Nothing happens without a current item and an open channel, for TV as for audio.
    if (!Current || channel == 0)
        return;
    if (PlaysTv()) {
        TvPlayer->PlayPause();
        // The last played item is remembered only while playback runs: a pause clears it and a
        // resume sets it again.
        RememberLastPlayed(TvPlayer->TvPlaying() ? Current : nullptr);
        RefreshPlayerState();
        return;
    }
    if (Sound::ChannelIsActive(channel) == Sound::EChannelState::Playing) {
        Sound::ChannelPause(channel);
        RememberLastPlayed(nullptr);
    } else {
        Sound::ChannelPlay(channel);
        RememberLastPlayed(Current);
    }
    RefreshPlayerState();
}

void TPlayerController::PlayNext()
{
    PlayNeighbour(true);
}

void TPlayerController::PlayPrior()
{
    PlayNeighbour(false);
}

void TPlayerController::PlayNeighbour(bool forward)
{
    TPloxaMediaItem* current = Current;
    if (!current || Closing)
        return;
    // An article being left has its play position set to its full duration first.
    if (current->Kind() == EItemKind::RSSArticle)
        current->SetPlayPosition(current->Duration);
    // Without a LibraryView hook the tree view's order is used.
    const ELibraryView view = Hooks.LibraryView ? Hooks.LibraryView() : ELibraryView::Tree;
    if (TPloxaMediaItem* next = FindNeighbour(current, Playlist, view, forward)) {
        // Playlist is saved before PlayItem and restored afterwards, so the next step keeps
        // walking the same playlist.
        TPloxaCustomItem* playlist = Playlist;
        PlayItem(next);
        // The new file comes from the same playlist.
        Playlist = playlist;
    } else {
        // At either end of the list playback stops.
        StopPlayback(false);
    }
    RepaintItems();
}

void TPlayerController::RandomPlay(EWorkMode mode, const TItemFilter& filter)
{
    // Only radio and TV modes pick at random, and only once ItemRegistry is set.
    if (!ItemRegistry || (mode != EWorkMode::Radio && mode != EWorkMode::TV))
        return;
    const TPloxaItemsList& list =
        mode == EWorkMode::TV ? ItemRegistry->TVStationList : ItemRegistry->RadioStationList;
    QList<TPloxaCustomItem*> candidates;
    {
        // Candidates are gathered under the list's lock, and PlayItem runs only after the lock is
        // released.
        TItemsListLock lock(list);
        for (TPloxaCustomItem* station : list.Items())
            if (ItemPassesFilters(station, filter))
                candidates.append(station);
    }
    if (candidates.isEmpty())
        return;
    // bounded(n) returns 0..n-1; with 3 candidates the index is 0, 1 or 2.
    PlayItem(candidates.at(int(QRandomGenerator::global()->bounded(qsizetype(candidates.size())))));
}

void TPlayerController::SongLabelClicked()
{
    if (Current && Hooks.ShowItemInLists)
        Hooks.ShowItemInLists(Current);
}

void TPlayerController::SeekTo(qint64 position)
{
    const HSOUND channel = CurrentChannel();
    if (!Current || channel == 0)
        return;
    const qint64 length = Sound::ChannelGetLength(channel);
    if (length <= 0)
        return;
    // Positions are channel bytes, clamped to the stream: -5 becomes 0, and length + 100 becomes
    // length.
    Sound::ChannelSetPosition(channel, std::clamp<qint64>(position, 0, length));
    RepaintItems();
}

void TPlayerController::SeekPercent(int percent)
{
    const HSOUND channel = CurrentChannel();
    if (!Current || channel == 0)
        return;
    const qint64 length = Sound::ChannelGetLength(channel);
    // Example: a length of 1000000 bytes at 25 percent seeks to byte 250000.
    Sound::ChannelSetPosition(channel, qint64(std::nearbyint(double(length) * percent / 100.0)));
    RepaintItems();
}

int TPlayerController::CurrentPercent() const
{
    const HSOUND channel = CurrentChannel();
    if (!Current || channel == 0)
        return 0;
    const qint64 length = Sound::ChannelGetLength(channel);
    if (length <= 0)
        return 0;
    // Example: position 1 of length 3 gives 33.33, rounded by RoundEven to 33.
    return RoundEven(double(Sound::ChannelGetPosition(channel)) * 100.0 / double(length));
}

QString TPlayerController::PlayStatusText() const
{
    const HSOUND channel = CurrentChannel();
    // Without a channel both times are 0; the first argument still tells whether an item is
    // current.
    if (!Current || channel == 0)
        return ::PlayStatusText(Current != nullptr, 0, 0);
    return ::PlayStatusText(true, Sound::ChannelBytes2Seconds(channel, Sound::ChannelGetLength(channel)),
                            Sound::ChannelBytes2Seconds(channel, Sound::ChannelGetPosition(channel)));
}

void TPlayerController::SetVolume(int v)
{
    // Values outside 0..100 reach no channel, but are still stored and announced.
    if (v >= 0 && v <= 100) {
        if (PlaysTv())
            Video::SetVolume(CurrentChannel(), v);
        else
            Sound::ChannelSetAttribute(CurrentChannel(), Sound::EAttribute::Volume, float(v) / 100.0f);
    }
    // The INI is written only on change; VolumeChanged is emitted every time and drives the MPRIS
    // announcement.
    if (v != StoredVolume) {
        Ini.WriteInteger(IniSection, IniVolume, v);
        StoredVolume = v;
    }
    Q_EMIT VolumeChanged(v);
}

void TPlayerController::Mute()
{
    // Keeps the volume from before muting so that Unmute restores it.
    SavedVolume = StoredVolume;
    SetVolume(0);
}

void TPlayerController::Unmute()
{
    SetVolume(SavedVolume);
}

bool TPlayerController::PlaysTv() const
{
    return Current && Current->Kind() == EItemKind::TVStation;
}

void TPlayerController::TvOutClosed()
{
    // Closing the TV output window stops playback and forgets the last played item.
    StopPlayback(false);
    RememberLastPlayed(nullptr);
}

bool TPlayerController::IsPlaying() const
{
    // TV counts as playing or paused only once TvStarted; audio is judged by the channel, and only
    // while an item is current.
    if (PlaysTv())
        return TvPlayer->TvStarted() && TvPlayer->TvPlaying();
    return Current && ChannelState() == Sound::EChannelState::Playing;
}

bool TPlayerController::IsPaused() const
{
    if (PlaysTv())
        return TvPlayer->TvStarted() && !TvPlayer->TvPlaying();
    return Current && ChannelState() == Sound::EChannelState::Paused;
}

TPlayerPanelState TPlayerController::PanelState() const
{
    TPlayerPanelState state;
    // Without an item every field keeps its default, which RefreshPanel also emits.
    if (!Current)
        return state;
    state.Visible = Current->Kind() != EItemKind::TVStation;
    // For TV the panel is hidden and only the play/pause state is filled in.
    if (!state.Visible) {
        state.PlayPauseVisible = CurrentChannel() != 0 && TvPlayer->TvStarted();
        state.Playing = TvPlayer->TvPlaying();
        return state;
    }
    const Sound::EChannelState channel = ChannelState();
    state.PlayPauseVisible = CurrentChannel() != 0 && (channel == Sound::EChannelState::Playing ||
                                                       channel == Sound::EChannelState::Paused);
    state.Playing = channel == Sound::EChannelState::Playing;
    // Prior/next only for files and articles, bookmarks only while an article plays, recording
    // only for a radio station that is playing or paused.
    state.PriorNextVisible =
        Current->Kind() == EItemKind::MediaFile || Current->Kind() == EItemKind::RSSArticle;
    state.BookmarkVisible = Current->Kind() == EItemKind::RSSArticle && state.Playing;
    state.RecordVisible = state.PlayPauseVisible && Current->Kind() == EItemKind::RadioStation;
    if (IsFileKind(Current)) {
        state.ProgressVisible = true;
        state.PlayedTime = PlayStatusText();
        state.Percent = CurrentPercent();
    }
    return state;
}

void TPlayerController::ApplyCommandStates(TShellActions& actions) const
{
    const TPlayerPanelState state = PanelState();
    // Both play/pause actions share visibility and enabled state; while playing they offer Pause,
    // otherwise Resume.
    for (ECommand command : {ECommand::ActPlayPause, ECommand::ActPlayPauseSmall}) {
        actions.SetVisible(command, state.PlayPauseVisible);
        actions[command]->setEnabled(state.PlayPauseVisible);
    }
    if (state.PlayPauseVisible) {
        const QString text = Translate(state.Playing ? QStringLiteral("Pause") : QStringLiteral("Resume"));
        actions[ECommand::ActPlayPause]->setToolTip(text);
        actions[ECommand::ActPlayPauseSmall]->setText(text);
        const QIcon icon(state.Playing ? QStringLiteral(":/icons/pause-16.png")
                                       : QStringLiteral(":/icons/play-16.png"));
        actions[ECommand::ActPlayPause]->setIcon(icon);
        actions[ECommand::ActPlayPauseSmall]->setIcon(icon);
    }
    actions.SetVisible(ECommand::ActPlayNext, state.PriorNextVisible);
    actions.SetVisible(ECommand::ActPlayPrior, state.PriorNextVisible);
    actions.SetVisible(ECommand::ActAddBookmarkMedia, state.BookmarkVisible);
    actions.SetVisible(ECommand::ActAddBookmarkMediaSimple, state.BookmarkVisible);
    actions.SetVisible(ECommand::ActStartRecord2, state.RecordVisible);
    // Stop-record shows only while the channel is encoding.
    actions.SetVisible(ECommand::ActStopRecord2,
                       state.RecordVisible && CurrentChannel() != 0 &&
                           Sound::EncodeIsActive(CurrentChannel()) != Sound::EChannelState::Stopped);
}

void TPlayerController::RefreshPanel()
{
    if (!Current) {
        // -2 marks the absence of an item, so the tray hint is reset only on the change to no
        // item, not on every tick.
        if (LastPercent != -2 && Hooks.SetTrayHint)
            Hooks.SetTrayHint(AppTitle);
        LastPercent = -2;
        Q_EMIT PanelRefreshed(TPlayerPanelState{});
        return;
    }
    const TPlayerPanelState state = PanelState();
    if (state.ProgressVisible) {
        const HSOUND channel = CurrentChannel();
        if (Current->Kind() == EItemKind::RSSArticle && channel != 0)
            Current->SetPlayPosition(Sound::ChannelGetPosition(channel));
        if (state.Percent != LastPercent) {
            LastPercent = state.Percent;
            // Item lists are repainted only when the percentage changes and the article's channel
            // is the selected category.
            if (Current->Kind() == EItemKind::RSSArticle && Hooks.SelectedCategory &&
                Hooks.SelectedCategory() == static_cast<TPloxaRSSArticle*>(Current)->Channel())
                RepaintItems();
        }
    }
    Q_EMIT PanelRefreshed(state);
}

void TPlayerController::PlayStatusTick()
{
    if (!Current)
        return;
    const QString line = SongLine(*Current);
    // TV skips the marquee: the whole line goes to the TV status line and the tray hint.
    if (PlaysTv()) {
        if (Hooks.TvStatusLine)
            Hooks.TvStatusLine(line);
        Shown = line;
        if (Hooks.SetTrayHint)
            Hooks.SetTrayHint(TrayHintText(AppTitle, line));
        if (line != ShownTitle) {
            ShownTitle = line;
            Q_EMIT PlayerChanged();
        }
        return;
    }
    // Without a FitsSongLabel hook the line counts as fitting and never scrolls.
    const bool fits = Hooks.FitsSongLabel ? Hooks.FitsSongLabel(line) : true;
    Shown = Marquee.Next(line, fits);
    Q_EMIT SongLineShown(Shown);
    if (Hooks.SetTrayHint)
        Hooks.SetTrayHint(TrayHintText(AppTitle, Shown));
    // The desktop's media controls show the title: tell them when it changes.
    if (line != ShownTitle) {
        // Compared with the unscrolled line, so the marquee's steps alone emit nothing.
        ShownTitle = line;
        Q_EMIT PlayerChanged();
    }
}

void TPlayerController::WatchStall()
{
    // TV has no sound channel to watch: its buffering display tells of stalls.
    if (!Current || !Stalled || PlaysTv())
        return;
    // Stopped or stalled while not opening starts the ten-second timer once; playing stops it; a
    // pause leaves it as it is.
    const Sound::EChannelState state = ChannelState();
    if ((state == Sound::EChannelState::Stopped || state == Sound::EChannelState::Stalled) &&
        !Player->Opening) {
        if (!Stalled->isActive())
            Stalled->start();
    } else if (state == Sound::EChannelState::Playing) {
        Stalled->stop();
    }
}

void TPlayerController::StalledFired()
{
    Stalled->stop();
    TPloxaMediaItem* item = Current;
    // No reopening while the thread is already opening, for TV, or with nothing current.
    if (!item || Player->Opening || PlaysTv())
        return;
    // A station silent for ten seconds is opened again from scratch.
    Player->SetItem(item);
    item->UrlSwitchCount = 0;
    Player->OpenRequested = true;
}

void TPlayerController::RememberLastPlayed(TPloxaMediaItem* item)
{
    // Without the remember setting nothing is stored; a null item stores an empty class and id 0.
    if (!Remember)
        return;
    Db.SetConfigStr(QStringLiteral("last_played_class"), item ? ClassNameOf(item->Kind()) : QString());
    Db.SetConfigInt(QStringLiteral("last_played_item"), item ? item->Id : 0);
}

void TPlayerController::ReplayLastPlayed()
{
    if (!Remember || !ItemRegistry)
        return;
    // Read by id: an article or a file plays at once, before its channel or folder has loaded.
    try {
        // A reading error is logged rather than thrown, so Start still completes.
        if (TPloxaMediaItem* item =
                LoadPlayedItem(*ItemRegistry, Db.GetConfigStr(QStringLiteral("last_played_class")),
                               Db.GetConfigInt(QStringLiteral("last_played_item"))))
            PlayItem(item);
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "the last played item could not be read:" << error.what();
    }
}
