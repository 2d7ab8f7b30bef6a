#pragma once
// The Ctrl+Alt hot keys of the main window, by whatever the desktop offers: an X11 grab
// (everywhere), else the desktop portal's global shortcuts (everywhere, once the user agreed),
// and meanwhile or otherwise shortcuts that work while the window has focus. UI thread.
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QShortcut;
class QWidget;
class TGlobalHotKeys;
class TPortalShortcuts;

struct THotKey
{
    int Key = 0; // a Qt::Key, pressed with Ctrl+Alt
    QString Description;
    std::function<void()> Run;
};

class THotKeyRouter : public QObject
{
    Q_OBJECT
public:
    // window: where the focus shortcuts live; bus: where the portal is looked for.
    THotKeyRouter(QWidget& window, QList<THotKey> keys, QDBusConnection bus = QDBusConnection::sessionBus());
    ~THotKeyRouter() override;

    // True when the keys reach the program from any window.
    bool Everywhere() const { return GrabbedEverywhere || PortalBound; }
    void Unregister();

private:
    void Run(int id);

    QList<THotKey> Keys;
    TGlobalHotKeys* Grabs = nullptr;
    TPortalShortcuts* Portal = nullptr;
    QList<QShortcut*> FocusShortcuts;
    bool GrabbedEverywhere = false;
    bool PortalBound = false;
};
