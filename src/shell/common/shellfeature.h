#pragma once
// A work mode's controller. It owns its commands' handlers, its windows, its timers' work and
// its wiring; the main window creates it with the shared parts (TShellContext), asks it to
// register its commands, and tells it what happens to the whole window. UI thread.
#include <QObject>

class TPloxaCustomItem;
class TShellActions;
struct TOpenArgument;

class TShellFeature : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Gives the feature's commands their handlers (once, before the window shows).
    virtual void RegisterCommands(TShellActions& actions) = 0;
    // The window shows for the first time: the lists are filled, the loaders run.
    virtual void FirstShow() {}
    // A details loader finished with an item.
    virtual void OnDetailsLoaded(TPloxaCustomItem* item) { Q_UNUSED(item); }
    // The item is about to be destroyed: drop every reference to it.
    virtual void ReleaseItem(TPloxaCustomItem* item) { Q_UNUSED(item); }
    // The settings window stored new values: read what the feature keeps of them.
    virtual void SettingsChanged() {}
    // The window closes: stop timers and windows before the workers stop.
    virtual void Shutdown() {}
    // A word of the command line or of another start; true when this feature took it.
    virtual bool Open(const TOpenArgument& argument)
    {
        Q_UNUSED(argument);
        return false;
    }
};
