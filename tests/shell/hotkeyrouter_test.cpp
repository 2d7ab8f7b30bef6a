// The main window's hot keys where the desktop grants no global keys (the offscreen platform,
// no portal on the bus): they still work while the window has focus, and stop on Unregister.
#include "shell/frame/hotkeyrouter.h"

#include <QDBusConnection>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

TEST(HotKeyRouterTest, WithoutGlobalKeysTheWindowKeepsThemWhileFocused)
{
    QWidget window;
    int plays = 0;
    int minimized = 0;
    THotKeyRouter router(window,
                         {{Qt::Key_P, QStringLiteral("Play"), [&] { ++plays; }},
                          {Qt::Key_M, QStringLiteral("Minimize"), [&] { ++minimized; }}},
                         QDBusConnection(QStringLiteral("no bus")));
    EXPECT_FALSE(router.Everywhere());

    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 2);
    EXPECT_EQ(shortcuts[0]->key(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_EQ(shortcuts[1]->key(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    EXPECT_EQ(shortcuts[0]->context(), Qt::ApplicationShortcut);
    Q_EMIT shortcuts[1]->activated();
    Q_EMIT shortcuts[0]->activated();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(minimized, 1);

    router.Unregister();
    for (const QShortcut* shortcut : shortcuts)
        EXPECT_FALSE(shortcut->isEnabled());
}
