// The autostart entry in a temporary configuration folder: written, recognised only for our
// own executable, removed.
#include "platform/autostart.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AutostartTest, TheEntryIsOursOnlyForOurExecutableAndGoesAway)
{
    // Points XDG_CONFIG_HOME at a temporary folder so the entry is written there; the scope guard
    // restores the old value even when an assertion returns early.
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", previous); });
    // A path containing a space checks the quoting of the Exec line.
    const QString program = QStringLiteral("/opt/ploxa dir/bin/ploxa");
    ASSERT_TRUE(AutostartEntryPath().startsWith(config.path()));

    EXPECT_FALSE(IsAutoStart(program));
    ASSERT_TRUE(SetAutoStart(true, program));
    EXPECT_TRUE(IsAutoStart(program));
    // The entry counts as on only when its Exec line names this same executable.
    EXPECT_FALSE(IsAutoStart(QStringLiteral("/usr/bin/ploxa"))) << "another copy's entry reads as off";
    QFile entry(AutostartEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/ploxa dir/bin/ploxa\"\n"));
    entry.close();

    ASSERT_TRUE(SetAutoStart(false, program));
    EXPECT_FALSE(QFile::exists(AutostartEntryPath()));
    EXPECT_FALSE(IsAutoStart(program));
    // Removing an entry that is not there still reports success.
    EXPECT_TRUE(SetAutoStart(false, program)) << "removing a missing entry is no failure";
}
