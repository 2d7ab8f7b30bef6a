#pragma once
// A session bus of the test's own (dbus-daemon), so desktop services can be played by the
// test without meeting the user's real ones.
#include <QProcess>
#include <QString>

class TPrivateSessionBus
{
public:
    TPrivateSessionBus() = default;
    ~TPrivateSessionBus();
    TPrivateSessionBus(const TPrivateSessionBus&) = delete;
    TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

    // False when dbus-daemon is not installed or does not start.
    bool Start();
    // Drops the named connections the test opened, then ends the daemon.
    void Stop(const QStringList& connectionNames);
    const QString& Address() const { return BusAddress; }

private:
    QProcess Daemon;
    QString BusAddress;
};
