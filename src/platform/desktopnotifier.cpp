/*
 * Sends desktop notices over D-Bus by calling the notification service's Notify method. Each send
 * first asks the bus whether the service is registered. The body is HTML-escaped while the summary
 * is passed unchanged. The message is queued without waiting for a reply.
 */
#include "platform/desktopnotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const char* const NotificationsPath = "/org/freedesktop/Notifications";

// Bodies may be read as a subset of HTML; summaries are plain text.
QString EscapedMarkup(const QString& text)
{
    return text.toHtmlEscaped();
}
} // namespace

TDesktopNotifier::TDesktopNotifier(QDBusConnection connection, QString applicationName)
    : Connection(std::move(connection)), ApplicationName(std::move(applicationName))
{
}

bool TDesktopNotifier::IsAvailable() const
{
    if (!Connection.isConnected() || !Connection.interface())
        return false;
    // This question to the bus daemon waits for its answer, and a failed reply counts as not
    // registered.
    return Connection.interface()->isServiceRegistered(QString::fromLatin1(ServiceName)).value();
}

bool TDesktopNotifier::Notify(const QString& summary, const QString& body, int timeoutMs) const
{
    if (!IsAvailable())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(ServiceName), QString::fromLatin1(NotificationsPath),
        QString::fromLatin1(ServiceName), QStringLiteral("Notify"));
    // The arguments follow the Notify signature: replaces id 0 asks for a new notice, with no
    // icon, no actions and no hints.
    call << ApplicationName << uint(0) << QString() << summary << EscapedMarkup(body) << QStringList()
         << QVariantMap() << timeoutMs;
    return Connection.send(call);
}
