#include "shell/frame/hotkeyrouter.h"

#include "platform/globalhotkeys.h"
#include "platform/portalshortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

THotKeyRouter::THotKeyRouter(QWidget& window, QList<THotKey> keys, QDBusConnection bus)
    : QObject(&window), Keys(std::move(keys))
{
    Grabs = new TGlobalHotKeys(this);
    GrabbedEverywhere = TGlobalHotKeys::Available();
    for (int id = 1; id <= Keys.size(); ++id)
        GrabbedEverywhere = Grabs->Register(id, Keys[id - 1].Key) && GrabbedEverywhere;
    connect(Grabs, &TGlobalHotKeys::HotKeyPressed, this, &THotKeyRouter::Run);
    if (GrabbedEverywhere)
        return;

    // No grabs (a Wayland session, or another program holds a key): the keys work while the
    // window has focus, and everywhere once the desktop portal binds them.
    for (int id = 1; id <= Keys.size(); ++id) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Keys[id - 1].Key)), &window);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id] { Run(id); });
        FocusShortcuts.append(shortcut);
    }
    Portal = new TPortalShortcuts(std::move(bus), this);
    connect(Portal, &TPortalShortcuts::HotKeyPressed, this, &THotKeyRouter::Run);
    connect(Portal, &TPortalShortcuts::Bound, this, [this](bool ok) {
        PortalBound = ok;
        // The desktop delivers the bound keys itself; the window's copies would run them twice.
        for (QShortcut* shortcut : std::as_const(FocusShortcuts))
            shortcut->setEnabled(!ok);
    });
    QList<TPortalShortcut> shortcuts;
    for (int id = 1; id <= Keys.size(); ++id)
        shortcuts.append({id, Keys[id - 1].Description, TPortalShortcuts::TriggerFor(Keys[id - 1].Key)});
    Portal->Start(shortcuts);
}

THotKeyRouter::~THotKeyRouter() = default;

void THotKeyRouter::Unregister()
{
    Grabs->UnregisterAll();
    for (QShortcut* shortcut : std::as_const(FocusShortcuts))
        shortcut->setEnabled(false);
    delete Portal;
    Portal = nullptr;
    PortalBound = false;
}

void THotKeyRouter::Run(int id)
{
    if (id >= 1 && id <= Keys.size() && Keys[id - 1].Run)
        Keys[id - 1].Run();
}
