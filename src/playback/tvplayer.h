#pragma once
// TTvPlayer: internet TV playback. PlayTV opens a TV station's addresses one after the other
// on a thread of its own (opening can block for long), starts the picture on a short-lived
// second thread, and follows the buffering every 100 ms (BufferingTimer) and through the
// video events until the first picture shows (TvStarted, TvPlaying). Progress goes to the
// station's StatusText, failures to "Error opening stream".
//
// Lives on the UI thread; every public call is made there. The TV thread touches the station
// only in short steps while its opening is the latest (a generation number), and reaches the
// hooks through synchronised calls abandoned when a newer opening or Stop supersedes it, so
// two openings never both leave a stream behind. The TV lock only keeps openings apart; the
// UI thread never waits for it.
#include "playback/sound/video.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class QTimer;
class TPloxaMediaItem;
class TShutdownSignal;
class THttpClient;

class TTvPlayer : public QObject
{
    Q_OBJECT
public:
    // All run on the UI thread. Unset hooks do nothing.
    struct THooks
    {
        // The window's StopPlayback: stops radio and the player thread (and calls Stop).
        std::function<void(bool keepTvWindow)> StopPlayback;
        std::function<void(TPloxaMediaItem* item)> SetPlayedItem;
        std::function<void()> RefreshPlayerState;
        // Stores and applies a volume (0-100).
        std::function<void(int volume)> SetVolume;
        std::function<void()> ShowTvOut;
        // The stream opened but carries sound only. True when the hook took the item over
        // (played it as radio); else the sound plays on with "The stream has no picture".
        std::function<bool(TPloxaMediaItem* item)> NoPicture;
    };

    explicit TTvPlayer(QObject* parent = nullptr);
    ~TTvPlayer() override;

    THooks Hooks;

    // Stops what plays (keeping the TV-out window), shows the window and opens the station
    // on a new TV thread. showWindowAtOnce false: the window shows once a picture is known
    // to come (an address from outside that may carry sound only).
    void PlayTV(TPloxaMediaItem* station, bool showWindowAtOnce = true);
    // Supersedes any opening (its stream, if it comes, is freed), frees the current video
    // stream and clears TvStarted and TvPlaying. Part of the window's StopPlayback.
    void Stop();
    // Pause or resume; toggles TvPlaying.
    void PlayPause();
    // Stops and waits for the TV threads; later PlayTV calls do nothing.
    void Shutdown();

    bool TvStarted() const { return Started; }
    bool TvPlaying() const { return PlayingNow; }
    // Every address of the station failed ("Error opening stream" stays).
    bool Failed() const { return OpenFailed; }
    // The station being opened or played; nullptr after Stop.
    TPloxaMediaItem* Station() const { return Current; }
    // The video stream now playing, 0 = none.
    HVIDEO Channel() const;
    QTimer* BufferingTimer() const { return Buffering; }

    // Handlers; public so tests can drive them.
    void BufferingTick();
    void OnVideoEvent(HVIDEO handle, Video::EEvent kind, int flag);

Q_SIGNALS:
    // A stream opened (the window attaches its picture) or the playing state changed.
    void StreamOpened(HVIDEO handle);
    void StateChanged();

private:
    void OpenTV(TPloxaMediaItem* station, quint64 generation);
    void BuildStreamUrls(TPloxaMediaItem* station, quint64 generation);
    // The stream of generation opened (on the UI thread).
    void Opened(quint64 generation);
    void StartPicture(HVIDEO handle);
    void Refresh();
    bool IsLatest(quint64 generation) const;
    // Runs touch under ItemUse while generation is the latest; false once superseded.
    bool Touch(quint64 generation, const std::function<void()>& touch);
    // Synchronised call of the TV thread; false when superseded first.
    bool HandOver(quint64 generation, const std::function<void()>& call);
    void SetStatus(TPloxaMediaItem* station, const QString& status);
    void ReapThreads(bool all);
    void StartThread(std::function<void()> work);

    struct TWorker
    {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };

    QTimer* Buffering = nullptr;
    TPloxaMediaItem* Current = nullptr;
    bool Started = false;
    bool PlayingNow = false;
    bool Closing = false;
    bool ShowOnPicture = false;
    bool OpenFailed = false;

    // Guards Generation, the current channel's change and every touch of the TV thread.
    mutable std::mutex ItemUse;
    quint64 Generation = 0;
    std::shared_ptr<TShutdownSignal> OpenEnded;
    std::shared_ptr<THttpClient> Resolver;
    // Keeps openings apart (the TV lock).
    std::mutex TvLock;
    std::list<TWorker> Workers;
};
