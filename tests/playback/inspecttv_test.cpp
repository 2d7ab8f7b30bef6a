// ploxa-inspect tv plays loopback video as the window does and reports pictures, their size
// and nothing left running; a dead address ends as "failed" with the error text.
#include "support/temphome.h"
#include "videofixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {
// Runs ploxa-inspect tv with both sinks set to fakesink and waits up to two minutes. It returns,
// in printed order, each stdout line that parses as a non-empty JSON object.
QList<QJsonObject> InspectTv(const QString& home, const QString& address, int seconds)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOXA_VIDEO_SINK"), QStringLiteral("fakesink"));
    environment.insert(QStringLiteral("PLOXA_AUDIO_SINK"), QStringLiteral("fakesink"));
    process.setProcessEnvironment(environment);
    process.start(
        qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"),
        {QStringLiteral("tv"), home, address, QStringLiteral("--seconds"), QString::number(seconds)});
    EXPECT_TRUE(process.waitForFinished(120000));
    QList<QJsonObject> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (const QJsonObject object = QJsonDocument::fromJson(line).object(); !object.isEmpty())
            lines.append(object);
    return lines;
}

TEST(InspectTvTest, PicturesAreCountedAndNothingIsLeftRunning)
{
    QMap<QString, TServedFile> files;
    // Six seconds of 320 x 240 video are served as video/mp2t, while the command plays only four
    // of them.
    files.insert(QStringLiteral("/tv.ts"), {VideoTs(6, 320, 240), "video/mp2t"});
    const auto server = ServeFiles(files);
    TempHome home;
    const QList<QJsonObject> lines = InspectTv(home.Path(), server->Url(QStringLiteral("/tv.ts")), 4);
    ASSERT_GE(lines.size(), 3);
    bool playing = false;
    // Every state line saying playing must report the picture size, not just one of them.
    for (const QJsonObject& line : lines)
        if (line.value("state").toString() == QLatin1String("playing")) {
            playing = true;
            EXPECT_EQ(line.value("width").toInt(), 320);
            EXPECT_EQ(line.value("height").toInt(), 240);
        }
    EXPECT_TRUE(playing);
    const QJsonObject end = lines.last();
    EXPECT_TRUE(end.value("finished").toBool());
    EXPECT_TRUE(end.value("played").toBool());
    // Over 25 pictures in four seconds shows the video kept coming rather than stopping after the
    // first frames.
    EXPECT_GT(end.value("frames").toInteger(), 25);
    EXPECT_EQ(end.value("left_running").toInt(), 0);
}

TEST(InspectTvTest, ADeadAddressEndsFailedWithTheErrorText)
{
    TempHome home;
    const QList<QJsonObject> lines = InspectTv(
        home.Path(), QStringLiteral("http://127.0.0.1:%1/tv.ts").arg(TTestHttpServer::UnusedPort()), 2);
    ASSERT_GE(lines.size(), 2);
    // The last line is the closing summary (played, left_running), so the final state is the one
    // before it.
    const QJsonObject state = lines[lines.size() - 2];
    EXPECT_EQ(state.value("state").toString(), QStringLiteral("failed"));
    EXPECT_EQ(state.value("status").toString(), QStringLiteral("Error opening stream"));
    EXPECT_FALSE(lines.last().value("played").toBool());
    EXPECT_EQ(lines.last().value("left_running").toInt(), 0);
}
} // namespace
