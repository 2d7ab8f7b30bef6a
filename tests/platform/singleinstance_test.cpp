// A second start finds the first through the local socket and hands it messages.
#include "platform/globalhotkeys.h"
#include "platform/singleinstance.h"
#include "support/waitfor.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A fresh name per test keeps runs from finding each other's sockets.
QString UniqueName()
{
    return QStringLiteral("ploxa-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstance, TheFirstListensAndTheSecondIsTurnedAway)
{
    const QString name = UniqueName();
    // Before anyone listens, the name finds no running instance.
    EXPECT_FALSE(TSingleInstance::IsRunning(name));
    TSingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    EXPECT_TRUE(TSingleInstance::IsRunning(name));
    TSingleInstance second(name);
    // A second Listen on a name that is already taken fails.
    EXPECT_FALSE(second.Listen());
}

TEST(SingleInstance, MessagesReachTheRunningInstanceAndUnknownCodesAreDropped)
{
    const QString name = UniqueName();
    TSingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    int activations = 0;
    QList<QPair<quint32, QByteArray>> received;
    QObject::connect(&first, &TSingleInstance::ActivateRequested, [&] { ++activations; });
    QObject::connect(&first, &TSingleInstance::CopyDataReceived, [&](quint32 code, const QByteArray& data) {
        received.append({code, data});
    });

    // 52 bytes repeated 2000 times, a message of 104000 bytes, checks that a large payload arrives
    // whole.
    const QByteArray page = QByteArray("<link rel=alternate type=application/rss+xml href=x>").repeated(2000);
    ASSERT_TRUE(TSingleInstance::Send(TSingleInstance::CopyDataActivate, {}, name));
    // 13 is no known code: Send still succeeds, but the receiver drops the message.
    ASSERT_TRUE(TSingleInstance::Send(13, "ignored", name));
    ASSERT_TRUE(TSingleInstance::Send(TSingleInstance::CopyDataAddFeed, page, name));
    ASSERT_TRUE(TSingleInstance::Send(TSingleInstance::CopyDataAddFolder, "/music/Новая папка", name));
    ASSERT_TRUE(TSingleInstance::Send(TSingleInstance::CopyDataOpen, "http://radio/live.pls", name));
    // Activate raises ActivateRequested rather than CopyDataReceived, so three data messages and
    // one activation are expected. The data messages arrive in the order sent, carrying codes 10,
    // 11 and 12.
    ASSERT_TRUE(WaitFor([&] { return received.size() == 3 && activations == 1; }, 10000));
    EXPECT_EQ(received[0].first, 10u);
    EXPECT_EQ(received[0].second, page);
    EXPECT_EQ(received[1].first, 11u);
    EXPECT_EQ(QString::fromUtf8(received[1].second), QStringLiteral("/music/Новая папка"));
    EXPECT_EQ(received[2].first, 12u);
}

TEST(SingleInstance, WaitReturnsOnceTheRunningInstanceHasGone)
{
    const QString name = UniqueName();
    auto* first = new TSingleInstance(name);
    ASSERT_TRUE(first->Listen());
    // While the first instance lives, a 50 ms wait ends with false.
    EXPECT_FALSE(TSingleInstance::WaitWhileRunning(name, 50));
    delete first;
    // Deleting the instance frees the name, so the wait ends with true and a later Send finds no
    // one.
    EXPECT_TRUE(TSingleInstance::WaitWhileRunning(name, 5000));
    EXPECT_FALSE(TSingleInstance::Send(TSingleInstance::CopyDataActivate, {}, name));
}

TEST(GlobalHotKeys, WithoutAnX11DisplayNothingIsGrabbed)
{
    // The suite runs on the offscreen platform, which offers no key grabs.
    TGlobalHotKeys keys;
    EXPECT_FALSE(TGlobalHotKeys::Available());
    EXPECT_FALSE(keys.Register(1, Qt::Key_P));
}

} // namespace
