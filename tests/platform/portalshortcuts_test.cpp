// TPortalShortcuts against a private session bus (dbus-daemon) carrying a global-shortcuts
// portal of our own: the session and the binding go through their request objects, a press
// reported by the desktop becomes HotKeyPressed, and a desktop without the portal, or with a
// portal that refuses, binds nothing.
#include "platform/portalshortcuts.h"

#include "support/privatebus.h"
#include "support/waitfor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// The desktop side: answers CreateSession and BindShortcuts as the portal does and can report
// a press. refuse: the user declines the binding.
class TFakePortal : public QDBusVirtualObject
{
public:
    // When true, BindShortcuts is answered with response code 1, a refusal; CreateSession is never
    // refused.
    bool Refuse = false;
    QStringList Bound; // "id|description|trigger"
    // The session path handed out by the last CreateSession; tests pass it to Press.
    QString Session;

    QString introspect(const QString&) const override { return {}; }

    // Answers as the portal does: a reply carrying the request object path, then a Response signal
    // on that path with a code and results. Other interfaces and members are left unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(TPortalShortcuts::InterfaceName))
            return false;
        // The request path uses the caller's unique name without its colon and with dots turned
        // into underscores, so ":1.42" becomes "1_42".
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QList<QVariant> arguments = message.arguments();
        // The options map is the last argument of both methods; its handle_token names the request
        // object whose Response the client waits for.
        QVariantMap options = qdbus_cast<QVariantMap>(arguments.last());
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results;
        if (message.member() == QLatin1String("CreateSession")) {
            // The session path is built the same way from session_handle_token and returned in the
            // results as session_handle.
            Session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            results.insert(QStringLiteral("session_handle"), Session);
        } else if (message.member() == QLatin1String("BindShortcuts")) {
            // The second argument is an array of (id, properties) structures; each one is read in
            // order and stored as "id|description|trigger".
            const QDBusArgument list = arguments.at(1).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap properties;
                list.beginStructure();
                list >> id >> properties;
                list.endStructure();
                Bound.append(id + QLatin1Char('|') +
                             properties.value(QStringLiteral("description")).toString() + QLatin1Char('|') +
                             properties.value(QStringLiteral("preferred_trigger")).toString());
            }
            list.endArray();
        } else {
            return false;
        }
        // The reply goes out before the Response signal, so the client learns the request path
        // before the answer on it arrives.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Code 1 only for a refused BindShortcuts; every other answer carries 0 with the results
        // built above, which stay empty for BindShortcuts.
        const bool refused = Refuse && message.member() == QLatin1String("BindShortcuts");
        response << uint(refused ? 1 : 0) << results;
        connection.send(response);
        return true;
    }

    // Emits Activated on the portal object as the desktop would, with the given session, the
    // shortcut id, a timestamp of 1 and no options.
    void Press(const QDBusConnection& connection, const QString& session, const QString& id)
    {
        QDBusMessage activated = QDBusMessage::createSignal(QLatin1String(TPortalShortcuts::ObjectPath),
                                                            QLatin1String(TPortalShortcuts::InterfaceName),
                                                            QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        connection.send(activated);
    }
};

class PortalShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Bus.Start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        Address = Bus.Address();
    }
    void TearDown() override { Bus.Stop({QStringLiteral("desktop"), QStringLiteral("client")}); }
    // Connects the desktop side, exports the fake under the portal's object path and claims the
    // portal's service name; the test keeps the returned connection open for Press.
    QDBusConnection Desktop(TFakePortal& portal)
    {
        QDBusConnection desktop = QDBusConnection::connectToBus(Address, QStringLiteral("desktop"));
        EXPECT_TRUE(desktop.registerVirtualObject(QLatin1String(TPortalShortcuts::ObjectPath), &portal));
        EXPECT_TRUE(desktop.registerService(QLatin1String(TPortalShortcuts::ServiceName)));
        return desktop;
    }
    QDBusConnection Client() { return QDBusConnection::connectToBus(Address, QStringLiteral("client")); }

    // Ids 1 and 3, which the press test expects back from HotKeyPressed.
    const QList<TPortalShortcut> Keys = {
        {1, QStringLiteral("Play/Pause"), TPortalShortcuts::TriggerFor(Qt::Key_P)},
        {3, QStringLiteral("Next"), TPortalShortcuts::TriggerFor(Qt::Key_Right)}};
    TPrivateSessionBus Bus;
    QString Address;
};

TEST_F(PortalShortcutsTest, BindsTheKeysAndReportsTheirPresses)
{
    TFakePortal portal;
    const QDBusConnection desktop = Desktop(portal);
    TPortalShortcuts shortcuts(Client());
    QList<bool> bound;
    QList<int> pressed;
    QObject::connect(&shortcuts, &TPortalShortcuts::Bound, [&](bool ok) { bound.append(ok); });
    QObject::connect(&shortcuts, &TPortalShortcuts::HotKeyPressed, [&](int id) { pressed.append(id); });

    // Start only sends the requests; the outcome arrives later through Bound.
    ASSERT_TRUE(shortcuts.Start(Keys));
    ASSERT_TRUE(WaitFor([&] { return !bound.isEmpty(); }));
    EXPECT_EQ(bound, QList<bool>{true});
    // The preferred triggers that TriggerFor produced for P and Right, as the fake received them.
    EXPECT_EQ(portal.Bound, QStringList({"1|Play/Pause|CTRL+ALT+p", "3|Next|CTRL+ALT+Right"}));

    portal.Press(desktop, portal.Session, QStringLiteral("3"));
    // Presses of another session or of a shortcut we never bound are not ours.
    portal.Press(desktop, portal.Session + QStringLiteral("x"), QStringLiteral("1"));
    portal.Press(desktop, portal.Session, QStringLiteral("7"));
    portal.Press(desktop, portal.Session, QStringLiteral("1"));
    // Of the four presses, only those in our session with bound ids count, so 3 and then 1 arrive,
    // in that order.
    ASSERT_TRUE(WaitFor([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed, QList<int>({3, 1}));
}

TEST_F(PortalShortcutsTest, NoPortalOrARefusalBindsNothing)
{
    {
        TPortalShortcuts shortcuts(Client());
        // No portal is on the bus yet, so it is unavailable and Start fails at once.
        EXPECT_FALSE(shortcuts.Available());
        EXPECT_FALSE(shortcuts.Start(Keys));
    }
    TFakePortal portal;
    // The portal accepts the session but refuses the binding, which Bound reports as false.
    portal.Refuse = true;
    const QDBusConnection desktop = Desktop(portal);
    TPortalShortcuts shortcuts(Client());
    QList<bool> bound;
    QObject::connect(&shortcuts, &TPortalShortcuts::Bound, [&](bool ok) { bound.append(ok); });
    ASSERT_TRUE(shortcuts.Start(Keys));
    ASSERT_TRUE(WaitFor([&] { return !bound.isEmpty(); }));
    EXPECT_EQ(bound, QList<bool>{false});
}

} // namespace
