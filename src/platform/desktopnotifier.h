#pragma once
// TDesktopNotifier: sends a notice to the desktop's notification service
// (org.freedesktop.Notifications on the session bus), where most Linux desktops collect
// them. Without a session bus or without the service it does nothing.
//
// Threads: the thread that owns the connection (the UI thread for the session bus). The call
// is asynchronous: Notify never waits for the service.
#include <QDBusConnection>
#include <QString>

class TDesktopNotifier
{
public:
    // The session bus, or another connection (tests run a private bus).
    explicit TDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                              QString applicationName = QStringLiteral("Ploxa"));

    // True when the bus is connected and the notification service is registered on it.
    bool IsAvailable() const;
    // Sends summary and body, both plain text (the body is escaped, because services may read
    // it as a subset of HTML); timeoutMs -1 leaves the time to the service. False when the
    // service is not available.
    bool Notify(const QString& summary, const QString& body, int timeoutMs = -1) const;

    static constexpr const char* ServiceName = "org.freedesktop.Notifications";

private:
    QDBusConnection Connection;
    QString ApplicationName;
};
