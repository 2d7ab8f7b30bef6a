// TDesktopNotifier against a private session bus (dbus-daemon) with a notification service of
// our own: the notice arrives with its texts escaped; without the service nothing is sent.
#include "platform/desktopnotifier.h"

#include "support/privatebus.h"
#include "support/waitfor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

// Stands in for the desktop's notification service; the class info exports its slots under the
// freedesktop interface name.
class TFakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList Received;

public Q_SLOTS:
    // Records the application name, summary and body joined by '|', and answers the running count
    // as the notice id, so each id is distinct.
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        Received.append(appName + QLatin1Char('|') + summary + QLatin1Char('|') + body);
        return uint(Received.size());
    }
};

class DesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without dbus-daemon the test is skipped rather than failed.
        if (!Bus.Start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        Address = Bus.Address();
    }
    // Closes both named connections the tests open before the private bus goes away.
    void TearDown() override { Bus.Stop({QStringLiteral("service"), QStringLiteral("client")}); }

    TPrivateSessionBus Bus;
    QString Address;
};

TEST_F(DesktopNotifierTest, SendsToTheServiceWhenThereIsOne)
{
    QDBusConnection client = QDBusConnection::connectToBus(Address, QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
    const TDesktopNotifier notifier(client);
    // No one owns the service name yet, so the notifier reports itself unavailable and Notify
    // sends nothing.
    EXPECT_FALSE(notifier.IsAvailable());
    EXPECT_FALSE(notifier.Notify(QStringLiteral("nobody"), QStringLiteral("listens")));

    QDBusConnection service = QDBusConnection::connectToBus(Address, QStringLiteral("service"));
    TFakeNotifications fake;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
    // Once the name is registered, the same notifier sees the service; no new notifier is needed.
    ASSERT_TRUE(service.registerService(QString::fromLatin1(TDesktopNotifier::ServiceName)));

    EXPECT_TRUE(notifier.IsAvailable());
    EXPECT_TRUE(notifier.Notify(QStringLiteral("\"release\" in News"), QStringLiteral("A <b> & B")));
    ASSERT_TRUE(WaitFor([&] { return !fake.Received.isEmpty(); }));
    // The application name is fixed and the summary passes through unchanged; only the body has
    // its markup characters escaped.
    EXPECT_EQ(fake.Received.first(), QStringLiteral("Ploxa|\"release\" in News|A &lt;b&gt; &amp; B"));
}

#include "desktopnotifier_test.moc"
