// Test entry: a Qt application on the offscreen platform, so core and widget suites share it.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("PLOXA_AUDIO_SINK"))
        qputenv("PLOXA_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("PLOXA_TEST_DATA"))
        qputenv("PLOXA_TEST_DATA", PLOXA_TEST_DATA_DIR);
    if (qEnvironmentVariableIsEmpty("PLOXA_PROGRAM_DIR"))
        qputenv("PLOXA_PROGRAM_DIR", PLOXA_TEST_PROGRAM_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
