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
#include "playback/sound/sound.h"

#include <QString>
#include <QThread>

#include <atomic>

class TPlayerHost;
class TPloxaMediaItem;

class TMediaPlayerThread : public QThread
{
public:
    explicit TMediaPlayerThread(TPlayerHost& host);
    ~TMediaPlayerThread() override;

    // Starts the loop (the thread is created idle).
    void Resume();
    // Ends the loop and waits for it; the open in progress finishes its current step first.
    void Terminate();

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

    TPlayerHost& Host;
    std::atomic<int> AttemptCounter{0};
};

// "Error #%d: %s" (translated) with the code and its SoundErrorText.
QString SoundErrorMessage(int code);
