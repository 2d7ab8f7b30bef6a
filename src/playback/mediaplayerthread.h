#pragma once
// TMediaPlayerThread: the one background thread that opens all audio playback. It takes the
// item the user chose (a station, a downloaded podcast episode, a library file), resolves a
// station's playlists into stream addresses, connects, waits for the network buffer, reads
// the station's headers and titles, installs the sound callbacks (title changes, stalls, lost
// connections, end of a file) and retries on failure. It reports only through texts on the
// item (StatusText, ErrorText, the stream texts), which the main window shows.
//
// Owned by the main window: created before it is shown, Resume()d when it is first shown,
// Terminate()d at shutdown. The flags and Item are shared with the user-interface thread and
// the sound callbacks (atomics); the item texts are written under the item's PlayerTextLock.
// Pausing, seeking and volume act on CurrentChannel() directly, not through this thread.
//
// The host's StopPlayback, SetPlayedItem and RefreshPlayerState are synchronised calls: the
// thread hands them to the UI thread and waits (platform/uihandover.h), abandoned when the
// item being opened is released or the thread terminates. So the host gets them on the UI
// thread, and the UI thread must process events while the player opens something.
//
// Items are freed on the UI thread; before freeing one the owner calls ReleaseItem. The open
// sequence and the sound callbacks touch an item only in short steps under ItemUse, never
// across a blocking call (network, sound layer, UI hand-over), so ReleaseItem waits at most
// for one such step.
#include "net/http/httpclient.h"
#include "platform/uihandover.h"
#include "playback/sound/sound.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TPlayerHost;
class TPloxaMediaItem;

class TMediaPlayerThread : public QThread
{
public:
    explicit TMediaPlayerThread(TPlayerHost& host);
    ~TMediaPlayerThread() override;

    // Starts the loop (the thread is created idle).
    void Resume();
    // Ends the loop and waits for it; the open in progress finishes its current step first
    // (a stream being connected may take up to the sound layer's network time-out).
    void Terminate();

    // The thread lets go of item: when it is Item, Item becomes null; an open of it is
    // aborted (its pending hand-overs abandoned, its playlist look-up cancelled, the channel
    // it made freed when it had not started yet). Once this returns, neither the thread nor
    // its sound callbacks touch item again, so it may be freed. UI thread (or any thread but
    // the player's and the sound callbacks'); it never waits for the UI thread, and at most
    // for one short step of the open. The current channel is the host's: StopPlayback it.
    void ReleaseItem(TPloxaMediaItem* item);

    // A new item to open; nothing when it is the current one. nullptr = idle.
    void SetItem(TPloxaMediaItem* item);

    std::atomic<TPloxaMediaItem*> Item{nullptr};
    // A fresh open of Item is wanted.
    std::atomic<bool> OpenRequested{false};
    // An open is in progress; others leave the player alone meanwhile.
    std::atomic<bool> Opening{false};
    // Reopen Item as a retry (keeps the resolved addresses and counts attempts).
    std::atomic<bool> RetryRequested{false};
    // Set by StopPlayback: a closed connection is then not reported.
    std::atomic<bool> Stopping{false};

    // Attempts of the current open (0 on a fresh open and once a file started).
    int Attempt() const { return AttemptCounter; }

protected:
    void run() override;

private:
    void OpenSequence();
    void OpenFile(TPloxaMediaItem& item);
    void OpenStation(TPloxaMediaItem& item);
    void BuildStreamUrls(TPloxaMediaItem& item);
    HSOUND ConnectStation(TPloxaMediaItem& item);
    bool WaitForBuffer(TPloxaMediaItem& item, HSOUND channel);
    void ReadStreamTags(TPloxaMediaItem& item, HSOUND channel, bool first);
    void OnConnectionEnded(TPloxaMediaItem* item);
    void OnStall(TPloxaMediaItem* item, std::uint32_t data);
    // Whether the sound layer's trouble calls for releasing and initialising it again.
    bool Recover(int code, int recoverableCode);
    bool SleepInterruptibly(int milliseconds);

    // Runs touch() under ItemUse while item is still the one being opened; false (touch not
    // run) once it was released.
    bool Touch(const TPloxaMediaItem& item, const std::function<void()>& touch);
    bool StillOpening(const TPloxaMediaItem& item);
    // A synchronised call of the open: false when abandoned (release or termination).
    bool HandOver(const std::function<void()>& call);
    // Frees a channel the open made for an item released meanwhile.
    static void DropChannel(HSOUND channel);

    TPlayerHost& Host;
    std::atomic<int> AttemptCounter{0};

    // Guards OpenItem and OpenEnded, and is held while the thread or a sound callback touches
    // an item; never across a blocking call.
    std::mutex ItemUse;
    const TPloxaMediaItem* OpenItem = nullptr;
    std::shared_ptr<TShutdownSignal> OpenEnded = std::make_shared<TShutdownSignal>();
    // Playlist look-ups of the open; cancelled by ReleaseItem and Terminate.
    THttpClient Resolver;
};

// "Error #%d: %s" (translated) with the code and its SoundErrorText.
QString SoundErrorMessage(int code);
