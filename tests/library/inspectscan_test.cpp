// ploxa-inspect scan, tags and edit-tags: the JSON of a first scan, of a rescan after changes,
// of a tag record, and of a file row after a tag edit (and the refusals of bad edits).
#include "libraryfixtures.h"

#include "library/audiotags.h"

#include "support/temphome.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// Holds the outcome of one ploxa-inspect run; ExitCode stays at -1 unless the run sets it.
struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Starts ploxa-inspect from the folder named by PLOXA_PROGRAM_DIR and waits up to 120 seconds. It
// returns the exit code and both outputs without judging them, so the refusal cases can expect
// non-zero codes.
TRun RunInspect(const QStringList& args)
{
    QProcess process;
    process.setProgram(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"));
    process.setArguments(args);
    process.start();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Makes the same launch but requires exit code 0, printing stderr if not, and parses stdout as
// JSON. Output that is not a JSON object gives an empty object, so the later comparison fails
// instead of crashing.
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

// Builds the summary a scan prints, e.g. Expected(2, 3, 0, 1) gives
// {"folders":2,"added":3,"removed":0,"errors":1}.
QJsonObject Expected(int folders, int added, int removed, int errors)
{
    return {{"folders", folders}, {"added", added}, {"removed", removed}, {"errors", errors}};
}
} // namespace

TEST(InspectScan, ScanThenRescanAndTags)
{
    TempHome home;
    // The trailing slash lets file names be appended directly.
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
    // An empty .ogg file, which the scanner counts as a tag error.
    QFile broken(music + QStringLiteral("broken.ogg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.close();

    // First scan: the root and "sub" give two folders; one.mp3, two.flac and broken.ogg give three
    // added files; the empty file gives one error.
    EXPECT_EQ(Inspect({QStringLiteral("scan"), home.Path(), music}), Expected(2, 3, 0, 1));
    QFile::remove(music + QStringLiteral("sub/two.flac"));
    ASSERT_TRUE(WriteAudioFile(music + QStringLiteral("three.wav"), QStringLiteral("wav")));
    // Rescan: two.flac is removed and three.wav is added. The empty file, already listed, adds no
    // error this time.
    EXPECT_EQ(Inspect({QStringLiteral("scan"), home.Path(), music}), Expected(2, 1, 1, 0));

    // The tags command takes only a file path, no home folder.
    const QJsonObject read = Inspect({QStringLiteral("tags"), music + QStringLiteral("one.mp3")});
    // Album and comment were never set, so they come back as empty strings. "Rock" maps to genre
    // 18, as in the tag reader tests.
    EXPECT_EQ(read, QJsonObject({{"ok", true},
                                 {"title", QStringLiteral("Кукушка")},
                                 {"artist", QStringLiteral("Кино")},
                                 {"album", ""},
                                 {"year", "1990"},
                                 {"comment", ""},
                                 {"track", 2},
                                 {"genre", 18}}));
}

TEST(InspectEditTags, EditsTheRowAndRefusesBadEdits)
{
    TempHome home;
    const QString music = home.Path() + QStringLiteral("music/");
    QDir().mkpath(music);
    TMP3Tag tag;
    tag.Title = QStringLiteral("Old");
    tag.Artist = QStringLiteral("Band");
    tag.Year = QStringLiteral("1990");
    ASSERT_TRUE(WriteTaggedFile(music + QStringLiteral("one.mp3"), QStringLiteral("mp3"), tag,
                                QStringLiteral("Rock")));
    // Keeps the original bytes to prove that an edit without --write-file leaves the audio file
    // alone; this is empty if the file cannot be opened.
    const QByteArray before = [&] {
        QFile file(music + QStringLiteral("one.mp3"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_EQ(Inspect({QStringLiteral("scan"), home.Path(), music}).value("added").toInt(), 1);
    const QString song = music + QStringLiteral("one.mp3");

    // The apostrophe and double quotes check that quoting survives into the stored row. The genre
    // is given as a numeric id.
    const QJsonObject row =
        Inspect({QStringLiteral("edit-tags"), home.Path(), song, QStringLiteral("--title"),
                 QStringLiteral("Don't \"go\""), QStringLiteral("--year"), QStringLiteral("2001"),
                 QStringLiteral("--genre"), QStringLiteral("9")});
    EXPECT_EQ(row.value("title").toString(), QStringLiteral("Don't \"go\""));
    EXPECT_EQ(row.value("year").toString(), QStringLiteral("2001"));
    EXPECT_EQ(row.value("genre").toInt(), 9);
    EXPECT_EQ(row.value("artist").toString(), QStringLiteral("Band")) << "fields not given stay";
    EXPECT_EQ(row.value("file").toString(), song);
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the audio file is not written";
    // Without --write-file the JSON has no file_written key at all.
    EXPECT_FALSE(row.contains("file_written"));

    // With --write-file the file takes the edit too; a read-only one keeps its bytes, the row
    // still takes the edit, and the JSON says why the file was not written.
    QJsonObject written = Inspect({QStringLiteral("edit-tags"), home.Path(), song, QStringLiteral("--artist"),
                                   QStringLiteral("Crew"), QStringLiteral("--write-file")});
    EXPECT_EQ(written.value("file_written").toBool(), true);
    TMP3Tag read;
    ASSERT_TRUE(ReadAudioTag(song, read));
    EXPECT_EQ(read.Artist, QStringLiteral("Crew"));
    EXPECT_EQ(read.Title, QStringLiteral("Old")) << "only the given fields";
    QFile::setPermissions(song, QFile::ReadOwner);
    written = Inspect({QStringLiteral("edit-tags"), home.Path(), song, QStringLiteral("--write-file"),
                       QStringLiteral("--artist"), QStringLiteral("Solo")});
    // Write permission comes back right after the run, before any check can stop the test.
    QFile::setPermissions(song, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(written.value("artist").toString(), QStringLiteral("Solo"));
    EXPECT_EQ(written.value("file_written").toBool(), false);
    EXPECT_TRUE(written.value("file_error").toString().endsWith("the file is read-only"));
    ASSERT_TRUE(ReadAudioTag(song, read));
    // Still "Crew" from the earlier write, so the read-only file kept its bytes.
    EXPECT_EQ(read.Artist, QStringLiteral("Crew"));

    struct TCase
    {
        QStringList Args;
        int ExitCode;
        const char* Message;
    };
    // As these cases show, exit code 2 marks bad usage (a non-numeric genre, an unknown option).
    // Exit code 1 marks a refused value or a file that is not in the library.
    const TCase cases[] = {
        {{song, "--year", "20011"}, 1, "The year is longer than 4 characters."},
        {{song, "--genre", "rock"}, 2, "The genre must be a genre id"},
        {{song, "--genre", "4000"}, 1, "Unknown genre id: 4000"},
        {{song, "--title", ""}, 1, "The title must not be empty"},
        {{song, "--bpm", "120"}, 2, "Unknown option --bpm"},
        {{music + "none.mp3", "--title", "x"}, 1, "Not a file of the library"},
    };
    for (const TCase& c : cases) {
        // Each case's arguments follow the command name and the home folder.
        const TRun run = RunInspect(QStringList{QStringLiteral("edit-tags"), home.Path()} + c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Message;
        EXPECT_TRUE(run.Err.contains(c.Message)) << run.Err.toStdString();
        // A refusal writes only to stderr, so stdout holds no partial JSON.
        EXPECT_TRUE(run.Out.isEmpty());
    }
}
