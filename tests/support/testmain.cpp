// Test entry: a Qt application on the offscreen platform, so core and widget suites share it.
#include "support/threadsanitizer.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    ShareThreadSanitizerOptions();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("PLOXA_AUDIO_SINK"))
        qputenv("PLOXA_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("PLOXA_VIDEO_SINK"))
        qputenv("PLOXA_VIDEO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("PLOXA_TEST_DATA"))
        qputenv("PLOXA_TEST_DATA", PLOXA_TEST_DATA_DIR);
    if (qEnvironmentVariableIsEmpty("PLOXA_PROGRAM_DIR"))
        qputenv("PLOXA_PROGRAM_DIR", PLOXA_TEST_PROGRAM_DIR);
#ifdef PLOXA_TEST_WAIT_SCALE
    if (qEnvironmentVariableIsEmpty("PLOXA_WAIT_SCALE"))
        qputenv("PLOXA_WAIT_SCALE", PLOXA_TEST_WAIT_SCALE);
#endif
    // Windows that visit the weather mode refresh at once: without a service of their own
    // they talk to a closed loopback port, never to the public one.
    for (const char* service : {"PLOXA_WEATHER_URL", "PLOXA_GEOCODING_URL"})
        if (qEnvironmentVariableIsEmpty(service))
            qputenv(service, "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; CI shells often have none.
        const QByteArray runtime =
            QDir::tempPath().toUtf8() + "/ploxa-test-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(QString::fromUtf8(runtime),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
