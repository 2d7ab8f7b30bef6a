#pragma once
// Internet TV's place in the window: the TV-out window, created hidden at start, shown when a
// TV station starts and hidden when playback stops; an address from outside whose stream
// turns out to carry sound only is handed back to be played as radio. UI thread.
#include "shell/common/shellfeature.h"

#include <functional>

class TFrmTVOut;
class TPlayerController;
class TPloxaMediaItem;
struct TShellContext;

// Lets the player show, hide and write to the window.
void ConnectTvOut(TPlayerController& controller, TFrmTVOut& window);

class TTvFeature : public TShellFeature
{
    Q_OBJECT
public:
    // playAsRadio: plays an address item without picture through the radio player; true when
    // it took the item.
    TTvFeature(const TShellContext& context, TPlayerController& controller,
               std::function<bool(TPloxaMediaItem* item)> playAsRadio, QObject* parent);
    ~TTvFeature() override;

    void RegisterCommands(TShellActions& actions) override;
    void Shutdown() override;

    TFrmTVOut* Window() const { return TvOut; }

private:
    TPlayerController& Controller;
    TFrmTVOut* TvOut = nullptr;
};
