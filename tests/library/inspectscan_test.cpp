// ploxa-inspect scan and tags: the JSON of a first scan, of a rescan after changes, and of a
// tag record.
#include "libraryfixtures.h"

#include "support/temphome.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
QJsonObject Inspect(const QStringList& args)
{
    QProcess process;
    process.setProgram(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"));
    process.setArguments(args);
    process.start();
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QJsonObject Expected(int folders, int added, int removed, int errors)
{
    return {{"folders", folders}, {"added", added}, {"removed", removed}, {"errors", errors}};
}
} // namespace

TEST(InspectScan, ScanThenRescanAndTags)
{
    TempHome home;
    const QString music = home.Path() + QStringLiteral("music/");
    QDir().mkpath(music + QStringLiteral("sub"));
    TMP3Tag tag;
    tag.Title = QStringLiteral("Кукушка");
    tag.Artist = QStringLiteral("Кино");
    tag.Year = QStringLiteral("1990");
    tag.Track = 2;
    ASSERT_TRUE(WriteTaggedFile(music + QStringLiteral("one.mp3"), QStringLiteral("mp3"), tag,
                                QStringLiteral("Rock")));
    ASSERT_TRUE(WriteAudioFile(music + QStringLiteral("sub/two.flac"), QStringLiteral("flac")));
    QFile broken(music + QStringLiteral("broken.ogg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.close();

    EXPECT_EQ(Inspect({QStringLiteral("scan"), home.Path(), music}), Expected(2, 3, 0, 1));
    QFile::remove(music + QStringLiteral("sub/two.flac"));
    ASSERT_TRUE(WriteAudioFile(music + QStringLiteral("three.wav"), QStringLiteral("wav")));
    EXPECT_EQ(Inspect({QStringLiteral("scan"), home.Path(), music}), Expected(2, 1, 1, 0));

    const QJsonObject read = Inspect({QStringLiteral("tags"), music + QStringLiteral("one.mp3")});
    EXPECT_EQ(read, QJsonObject({{"ok", true},
                                 {"title", QStringLiteral("Кукушка")},
                                 {"artist", QStringLiteral("Кино")},
                                 {"album", ""},
                                 {"year", "1990"},
                                 {"comment", ""},
                                 {"track", 2},
                                 {"genre", 18}}));
}
