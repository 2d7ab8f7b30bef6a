/*
 * Starts a private dbus-daemon and takes its bus address from the first line it prints. Stop
 * disconnects the named Qt connections before killing the daemon; the destructor only kills the
 * daemon.
 */
#include "support/privatebus.h"

#include "support/waitfor.h"

#include <QDBusConnection>
#include <QStandardPaths>

TPrivateSessionBus::~TPrivateSessionBus()
{
    Stop({});
}

bool TPrivateSessionBus::Start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return false;
    Daemon.start(
        daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // Start fails if the process does not start or if no address line becomes readable while
    // WaitFor waits.
    if (!Daemon.waitForStarted() || !WaitFor([this] { return Daemon.canReadLine(); }))
        return false;
    BusAddress = QString::fromUtf8(Daemon.readLine()).trimmed();
    return !BusAddress.isEmpty();
}

void TPrivateSessionBus::Stop(const QStringList& connectionNames)
{
    for (const QString& name : connectionNames)
        QDBusConnection::disconnectFromBus(name);
    if (Daemon.state() != QProcess::NotRunning) {
        Daemon.kill();
        Daemon.waitForFinished();
    }
}
