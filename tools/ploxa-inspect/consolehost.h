#pragma once
// The main window's part of playback, reduced to a console: the player thread's host for the
// play and record commands. Stopping playback stops the channel's encoders first, as the
// window does, so a recording ends through its notification.
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/playerhost.h"
#include "playback/sound/sound.h"

#include <atomic>
#include <functional>

class TConsoleHost : public TPlayerHost
{
public:
    TMediaPlayerThread* Player = nullptr;
    std::atomic<bool> Ended{false};
    // A station announced a new song (player thread).
    std::function<void(const QString& station, const QString& song)> SongChanged;

    void StopPlayback(bool) override
    {
        Player->Stopping = true;
        Player->SetItem(nullptr);
        const HSOUND channel = CurrentChannel();
        if (channel != 0) {
            Sound::EncodeStop(channel);
            Sound::StreamFree(channel);
            SetCurrentChannel(0);
        }
    }
    void SetPlayedItem(TPloxaMediaItem*) override {}
    void RefreshPlayerState() override {}
    void RepaintItems() override {}
    void InitAudio() override
    {
        if (!Sound::IsInitialised())
            Sound::Init();
    }
    void FreeAudio() override
    {
        if (Sound::IsInitialised())
            Sound::Free();
    }
    void ApplyVolume() override
    {
        Sound::ChannelSetAttribute(CurrentChannel(), Sound::EAttribute::Volume, 0.5f);
    }
    void SetLastSong(const QString& station, const QString& song, TPloxaMediaItem*) override
    {
        if (SongChanged)
            SongChanged(station, song);
    }
    void HandleStreamEnd() override { Ended = true; }
    void RegisterListener(TPloxaMediaItem*) override {}
};
