// Command-line switches, checked in a child run of this test program with real arguments.
#include "qtprinters.h"
#include "util/commandline.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(HasCommandLineSwitch, MatchesArgumentsIgnoringCaseButNotTheProgram)
{
    // The test runs twice. The parent starts this same program with real switches and this
    // variable set, and that child takes this branch to check them against its own command line.
    if (qEnvironmentVariableIsSet("PLOXA_SWITCH_CHILD")) {
        EXPECT_TRUE(HasCommandLineSwitch(QStringLiteral("/translate")));
        EXPECT_TRUE(HasCommandLineSwitch(QStringLiteral("/WAIT")));
        EXPECT_FALSE(HasCommandLineSwitch(QStringLiteral("/trans")));
        // Argument zero is the program path and must never count as a switch.
        EXPECT_FALSE(HasCommandLineSwitch(QCoreApplication::arguments().constFirst()));
        return;
    }
    // The parent itself was started without /translate.
    EXPECT_FALSE(HasCommandLineSwitch(QStringLiteral("/translate")));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOXA_SWITCH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter runs only this test in the child; the switches differ in case from the ones asked
    // for.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HasCommandLineSwitch.*"), QStringLiteral("/Translate"),
                 QStringLiteral("/wait")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // The child's output is merged into one channel, so its failures show here.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
