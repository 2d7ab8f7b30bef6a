#pragma once
// What the window and its features need of the player: the current item, playing, stopping
// and letting go of an item before it is destroyed. TPlayerController implements it.
class TPloxaCustomItem;

class TPlayerControl
{
public:
    virtual ~TPlayerControl() = default;
    // The item loaded into the player, or null.
    virtual TPloxaCustomItem* CurrentItem() const = 0;
    // The playlist the current song is played from, or null.
    virtual TPloxaCustomItem* CurrentPlaylist() const = 0;
    // Plays an item (makes it current).
    virtual void PlayItem(TPloxaCustomItem* item) = 0;
    // Stops playback and recording; the current item stays.
    virtual void StopPlayback() = 0;
    // Forgets the item (it is about to be destroyed); returns once the player no longer
    // touches it.
    virtual void ReleaseItem(TPloxaCustomItem* item) = 0;
};
