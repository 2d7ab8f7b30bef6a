/*
 * Drives the GlobalShortcuts portal exchange over D-Bus. Start saves the shortcuts, watches a
 * request path built from a fresh token and sends CreateSession. OnSessionResponse keeps the
 * session handle, subscribes to Activated and calls Bind. Bind watches a second request and sends
 * BindShortcuts, and OnBindResponse reports the outcome through Bound; a failed call from either
 * method also ends in Bound(false). SessionRequest and BindRequest hold the watched paths until
 * their answer arrives, and the destructor drops any still held and closes the session.
 * Activations of the session are turned back into numeric ids and emitted as HotKeyPressed.
 */
#include "platform/portalshortcuts.h"

#include "platform/platformlog.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>
#include <QRandomGenerator>

namespace {
// Interface of the request objects whose Response signal carries each call's answer.
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of BindShortcuts' a(sa{sv}).
struct TShortcutEntry
{
    QString Id;
    QVariantMap Properties;
};

// Marshals one entry as the (sa{sv}) structure: the id, then its property map. The reverse
// operator below reads the same layout.
QDBusArgument& operator<<(QDBusArgument& argument, const TShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.Id << entry.Properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.Id >> entry.Properties;
    argument.endStructure();
    return argument;
}

QString NewToken()
{
    // A "ploxa" prefix followed by a random 32-bit number, so each call gets its own token and
    // request path.
    return QStringLiteral("ploxa%1").arg(QRandomGenerator::global()->generate());
}

// The session handle comes as an object path or, from older portals, as a string.
QString PathOf(const QVariant& value)
{
    // Object paths are tried first; any other value falls back to toString.
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}
} // namespace

Q_DECLARE_METATYPE(TShortcutEntry)

TPortalShortcuts::TPortalShortcuts(QDBusConnection connection, QObject* parent)
    : QObject(parent), Connection(std::move(connection))
{
    // Registered before any call, so that QVariant::fromValue(entries) in Bind marshals as
    // a(sa{sv}).
    qDBusRegisterMetaType<TShortcutEntry>();
    qDBusRegisterMetaType<QList<TShortcutEntry>>();
}

TPortalShortcuts::~TPortalShortcuts()
{
    // Requests still pending stop being watched, so no Response reaches a destroyed object.
    Unwatch(SessionRequest, SLOT(OnSessionResponse(uint, QVariantMap)));
    Unwatch(BindRequest, SLOT(OnBindResponse(uint, QVariantMap)));
    // Activated was subscribed only once a session existed, and only then is there a session to
    // close.
    if (!SessionHandle.isEmpty()) {
        Connection.disconnect(QLatin1String(ServiceName), QLatin1String(ObjectPath),
                              QLatin1String(InterfaceName), QStringLiteral("Activated"), this,
                              SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        // Closing the session releases the bindings at once rather than when the bus notices.
        Connection.call(QDBusMessage::createMethodCall(QLatin1String(ServiceName), SessionHandle,
                                                       QStringLiteral("org.freedesktop.portal.Session"),
                                                       QStringLiteral("Close")),
                        QDBus::NoBlock);
    }
}

bool TPortalShortcuts::Available() const
{
    // Checks only that the portal service name is registered, with a blocking bus call. Whether
    // the portal offers GlobalShortcuts shows only in CreateSession's answer.
    return Connection.isConnected() && Connection.interface() &&
           Connection.interface()->isServiceRegistered(QLatin1String(ServiceName)).value();
}

QString TPortalShortcuts::TriggerFor(int key)
{
    QString name;
    switch (key) {
    // Arrows are spelt out here; the default branch would lower-case them to "left".
    case Qt::Key_Left:
        name = QStringLiteral("Left");
        break;
    case Qt::Key_Right:
        name = QStringLiteral("Right");
        break;
    default:
        // Example: Qt::Key_P gives "P", which is lowered to "p", so the result is "CTRL+ALT+p".
        name = QKeySequence(key).toString(QKeySequence::PortableText).toLower();
        break;
    }
    return QStringLiteral("CTRL+ALT+") + name;
}

QString TPortalShortcuts::WatchRequest(const QString& token, const char* slot)
{
    // The portal names the request after our unique bus name and the token we give; watching
    // it before the call means a fast answer is never missed.
    QString sender = Connection.baseService().mid(1);
    // Example: a unique name ":1.42" becomes "1_42", giving .../request/1_42/<token>.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    Connection.connect(QLatin1String(ServiceName), path, RequestInterface, QStringLiteral("Response"), this,
                       slot);
    return path;
}

void TPortalShortcuts::Unwatch(QString& requestPath, const char* slot)
{
    if (requestPath.isEmpty())
        return;
    Connection.disconnect(QLatin1String(ServiceName), requestPath, RequestInterface,
                          QStringLiteral("Response"), this, slot);
    // Cleared, so a second Unwatch from the destructor or an error path does nothing.
    requestPath.clear();
}

bool TPortalShortcuts::Start(const QList<TPortalShortcut>& shortcuts)
{
    // False means nothing was sent. True only means CreateSession is on its way; Bound reports the
    // result.
    if (shortcuts.isEmpty() || !Available())
        return false;
    // Kept for Bind and for checking ids in OnActivated.
    Shortcuts = shortcuts;
    const QString token = NewToken();
    SessionRequest = WatchRequest(token, SLOT(OnSessionResponse(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(ServiceName), QLatin1String(ObjectPath),
                                       QLatin1String(InterfaceName), QStringLiteral("CreateSession"));
    // handle_token names the request watched above; session_handle_token names the session.
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), NewToken()}};
    auto* watcher = new QDBusPendingCallWatcher(Connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // The watcher belongs to this object and is deleted after the answer, whether it succeeded
        // or failed.
        finished->deleteLater();
        if (finished->isError()) {
            // A portal without this interface (older desktops) answers with an error.
            qCInfo(lcPlatform) << "global shortcuts portal:" << finished->error().message();
            Unwatch(SessionRequest, SLOT(OnSessionResponse(uint, QVariantMap)));
            Q_EMIT Bound(false);
        }
    });
    return true;
}

void TPortalShortcuts::OnSessionResponse(uint response, const QVariantMap& results)
{
    // The request answers once, so its watch is dropped before anything else happens.
    Unwatch(SessionRequest, SLOT(OnSessionResponse(uint, QVariantMap)));
    // 0 is the portal's success code. Any other code, or a missing handle, leaves SessionHandle
    // empty.
    SessionHandle = response == 0 ? PathOf(results.value(QStringLiteral("session_handle"))) : QString();
    if (SessionHandle.isEmpty()) {
        Q_EMIT Bound(false);
        return;
    }
    // Activated is subscribed before binding, so a press that comes right after the binding is not
    // missed.
    Connection.connect(QLatin1String(ServiceName), QLatin1String(ObjectPath), QLatin1String(InterfaceName),
                       QStringLiteral("Activated"), this,
                       SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    Bind();
}

void TPortalShortcuts::Bind()
{
    QList<TShortcutEntry> entries;
    // Ids travel as decimal strings: Id 3 becomes "3", which OnActivated converts back.
    for (const TPortalShortcut& shortcut : std::as_const(Shortcuts))
        entries.append({QString::number(shortcut.Id),
                        {{QStringLiteral("description"), shortcut.Description},
                         {QStringLiteral("preferred_trigger"), shortcut.PreferredTrigger}}});
    const QString token = NewToken();
    BindRequest = WatchRequest(token, SLOT(OnBindResponse(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(ServiceName), QLatin1String(ObjectPath),
                                       QLatin1String(InterfaceName), QStringLiteral("BindShortcuts"));
    // Arguments follow BindShortcuts' order: the session path, the entries, an empty parent
    // window, and options carrying the request token.
    call << QVariant::fromValue(QDBusObjectPath(SessionHandle)) << QVariant::fromValue(entries) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(Connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError()) {
            qCInfo(lcPlatform) << "global shortcuts portal:" << finished->error().message();
            Unwatch(BindRequest, SLOT(OnBindResponse(uint, QVariantMap)));
            Q_EMIT Bound(false);
        }
    });
}

// The results are not read: Bound(true) says only that the portal answered with code 0.
void TPortalShortcuts::OnBindResponse(uint response, const QVariantMap&)
{
    Unwatch(BindRequest, SLOT(OnBindResponse(uint, QVariantMap)));
    Q_EMIT Bound(response == 0);
}

void TPortalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                   const QVariantMap&)
{
    // Activations that belong to other sessions on the same interface are ignored.
    if (session.path() != SessionHandle)
        return;
    // An id that is not a number, or not among Shortcuts, emits nothing: for example "abc", or
    // "99" when no shortcut has Id 99.
    bool numeric = false;
    const int id = shortcutId.toInt(&numeric);
    for (const TPortalShortcut& shortcut : std::as_const(Shortcuts))
        if (numeric && shortcut.Id == id) {
            Q_EMIT HotKeyPressed(id);
            return;
        }
}
