#pragma once
// What the player thread needs from the main window. The main window implements it; tests
// implement it with a small fake.
//
// Threads: StopPlayback, SetPlayedItem and RefreshPlayerState are synchronised calls: the
// player thread hands them to the UI thread and waits, so they run on the UI thread (in a
// program without an application object, on the player thread). A call still waiting when
// its item is released or the thread terminates is abandoned and never runs. The other calls
// come straight from the player thread, except HandleStreamEnd (the sound layer's callback
// thread, at the end of a file) and SetLastSong and RegisterListener, which also come from
// the callback thread when a station's title changes; those must not wait for the UI
// thread. Items passed to them are for identity: one may be released by the time the UI
// thread looks at a call queued with it.
#include <QString>

class TPloxaMediaItem;

class TPlayerHost
{
public:
    virtual ~TPlayerHost() = default;

    // Frees the current channel, finishes a recording, stops the player thread's item
    // (sets Stopping and SetItem(nullptr)).
    virtual void StopPlayback(bool keepTvWindow) = 0;
    virtual void SetPlayedItem(TPloxaMediaItem* item) = 0;
    virtual void RefreshPlayerState() = 0;
    // Asks the item grid to repaint (it marks the played row).
    virtual void RepaintItems() = 0;
    // Initialise and release the sound layer, guarded by the main window's mark.
    virtual void InitAudio() = 0;
    virtual void FreeAudio() = 0;
    // Applies the stored volume to the current channel.
    virtual void ApplyVolume() = 0;
    virtual void SetLastSong(const QString& stationName, const QString& song, TPloxaMediaItem* item) = 0;
    virtual void HandleStreamEnd() = 0;
    virtual void RegisterListener(TPloxaMediaItem* station) = 0;
};
