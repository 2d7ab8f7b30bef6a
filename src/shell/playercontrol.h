#pragma once
// What the shell needs of the player until the player control joins: the current item and
// stopping playback. The main window holds one; the player-control work replaces the idle
// one below with the real player (and the window then implements the player's callbacks).
class TPloxaCustomItem;

class TPlayerControl
{
public:
    virtual ~TPlayerControl() = default;
    // The item loaded into the player, or null.
    virtual TPloxaCustomItem* CurrentItem() const = 0;
    // Plays an item (makes it current).
    virtual void PlayItem(TPloxaCustomItem* item) = 0;
    // Stops playback and recording; the current item stays.
    virtual void StopPlayback() = 0;
    // Forgets the current item (it is about to be destroyed).
    virtual void ReleaseItem(TPloxaCustomItem* item) = 0;
};

// No sound yet: playing only records the current item.
class TIdlePlayer final : public TPlayerControl
{
public:
    TPloxaCustomItem* CurrentItem() const override { return Current; }
    void PlayItem(TPloxaCustomItem* item) override { Current = item; }
    void StopPlayback() override {}
    void ReleaseItem(TPloxaCustomItem* item) override
    {
        if (Current == item)
            Current = nullptr;
    }

private:
    TPloxaCustomItem* Current = nullptr;
};
