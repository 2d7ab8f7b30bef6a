#pragma once
// The player's place in the window: the panel above the status bar, the play commands, the
// media keys inside the window, the desktop's media controls (MPRIS), the tray's volume
// pop-up and random play. The player itself is TPlayerController, which the window creates
// early (the other features stop and release items through it). UI thread.
#include "shell/common/shellfeature.h"

#include <functional>
#include <memory>

class QBoxLayout;
class QWidget;
class TMprisService;
class TPloxaMediaItem;
class TPlayerController;
class TShellTimers;
class TTrayController;
struct TShellContext;

class TPlayerFeature : public TShellFeature
{
    Q_OBJECT
public:
    struct TWindowParts
    {
        TShellTimers& Timers;
        TTrayController* Tray = nullptr; // none without a tray
        // The panel goes into this layout just before the status bar.
        QBoxLayout* PanelLayout = nullptr;
        QWidget* StatusBar = nullptr;
        std::function<void()> RestoreWindow;
    };

    TPlayerFeature(const TShellContext& context, TPlayerController& controller, const TWindowParts& parts,
                   QObject* parent);
    ~TPlayerFeature() override;

    void RegisterCommands(TShellActions& actions) override;
    // Starts the thread and replays the remembered item.
    void FirstShow() override;
    void SettingsChanged() override;
    void Shutdown() override;
    // A stream or playlist address, or a playable file, from outside the lists plays at once.
    bool Open(const TOpenArgument& argument) override;

    // Plays the item, remembers it among the recent ones and redraws the lists.
    void PlayItem(TPloxaCustomItem* item);
    void ActRandomPlayExecute();
    // The address item Open played as TV carries sound only: it plays again as radio. True
    // when item was that address.
    bool PlayOpenedAsRadio(TPloxaMediaItem* item);

private:
    void ToggleVolumePopup();

    const TShellContext& Ctx;
    TPlayerController& Controller;
    TWindowParts Parts;
    TMprisService* Mpris = nullptr;
    // What Open played: an item of its own, kept until the next one replaces it.
    std::unique_ptr<TPloxaMediaItem> Opened;
};
