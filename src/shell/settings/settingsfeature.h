#pragma once
// The settings window's place in the main window: the caption bar's gear opens it; OK stores
// what changed, writes or removes the autostart entry, switches the interface language (after
// a restart the user agrees to) and has the window apply the rest. UI thread.
#include "shell/common/shellfeature.h"
#include "shell/settings/settingsvalues.h"

#include <QStringList>
#include <functional>

class TCaptionBar;
class TFrmSettings;
struct TShellContext;

class TSettingsFeature : public TShellFeature
{
    Q_OBJECT
public:
    struct TWindowHooks
    {
        // "code=name" of every language with translations.
        std::function<QStringList()> Languages;
        // The stored settings changed: the window applies them.
        std::function<void()> Applied;
        // Start the program again and close this one.
        std::function<void()> Restart;
        // Whether the Ctrl+Alt hot keys reach the program from anywhere on the desktop (an X11
        // grab or the desktop portal) or only while its window has focus.
        std::function<bool()> HotKeysEverywhere;
    };

    TSettingsFeature(const TShellContext& context, TCaptionBar& caption, TWindowHooks hooks, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;
    void OpenSettings();

    // Shows the window and answers whether it closed with OK (tests fill it instead).
    std::function<bool(TFrmSettings& window)> RunWindow;
    // The executable the autostart entry starts.
    QString Executable;

private:
    void Save(const TSettingsValues& before, const TSettingsValues& after);

    const TShellContext& Ctx;
    TCaptionBar& Caption;
    TWindowHooks Hooks;
};
