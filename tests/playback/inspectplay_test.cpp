// Every kind of address the shipped catalogue holds plays through ploxa-inspect play against a
// loopback stand-in of that kind: shoutcast MP3, PLS, M3U and ASX lists, AAC and HE-AAC, and
// HLS (live, packed audio with titles, a master playlist).
#include "hlsfixtures.h"
#include "support/audiofixtures.h"
#include "support/hlsstandin.h"
#include "support/icystreamserver.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

// The last state the command printed, and whether the position ever passed a second while
// the channel played.
struct TPlayed
{
    // Output joins stdout and stderr for failure messages; only stdout is parsed as states.
    bool Advanced = false;
    QJsonObject Last;
    QString Output;
};

// Runs ploxa-inspect play for 6 seconds, waiting up to two minutes for it to exit. Each stdout
// line that parses as a non-empty JSON object is a state; other lines are skipped.
TPlayed InspectPlay(const QString& address)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // fakesink drops the decoded sound, so no audio device takes part.
    environment.insert(QStringLiteral("PLOXA_AUDIO_SINK"), QStringLiteral("fakesink"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"),
                  {QStringLiteral("play"), address, QStringLiteral("--seconds"), QStringLiteral("6")});
    EXPECT_TRUE(process.waitForFinished(120000));
    TPlayed played;
    const QByteArray out = process.readAllStandardOutput();
    played.Output = QString::fromUtf8(out + process.readAllStandardError());
    for (const QByteArray& line : out.split('\n')) {
        const QJsonObject state = QJsonDocument::fromJson(line).object();
        if (state.isEmpty())
            continue;
        // Overwritten on each state, so after the loop it holds the last one printed.
        played.Last = state;
        // Only a state that says playing and has passed one second counts as progress; an open
        // that ends in error never does.
        if (state.value("channel").toString() == "playing" &&
            state.value("position_seconds").toDouble() >= 1.0)
            played.Advanced = true;
    }
    return played;
}

} // namespace

TEST(InspectPlayTest, EveryKindOfCatalogueAddressPlays)
{
    TIcyStreamServer radio(StreamMp3(4.0));
    THlsStandIn::TSegments segments;
    // Twelve one-second segments of each kind. The packed ones all carry "Band - Song", which the
    // packed address must bring to the output.
    segments.Ts = TsSegments(12);
    segments.Packed = PackedAacSegments(12, {"Band - Song"});
    ASSERT_EQ(segments.Ts.size(), 12);
    THlsStandIn hls(segments);
    const QByteArray adts = AdtsTone(8);
    ASSERT_FALSE(adts.isEmpty());
    // The /aac route serves the whole ADTS tone with the content type given in its "type" query
    // parameter. One route thus stands in for both an AAC and an HE-AAC server.
    TTestHttpServer aac(TTestHttpServer::EScheme::Http, [&adts](httplib::Server& http) {
        http.Get("/aac", [&adts](const httplib::Request& request, httplib::Response& response) {
            response.set_content(adts.toStdString(), request.get_param_value("type"));
        });
    });
    const QString addresses[] = {
        radio.Url("/stream"),
        radio.Url("/list.pls"),
        radio.Url("/list.m3u"),
        radio.Url("/list.asx"),
        aac.Url("/aac?type=audio/aac"),
        aac.Url("/aac?type=audio/aacp"),
        hls.Url("/hls/live/index.m3u8"),
        hls.Url("/hls/packed/index.m3u8"),
        hls.Url("/hls/master.m3u8"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const TPlayed played = InspectPlay(address);
        // On failure, the last 2000 characters of output go into the message.
        EXPECT_TRUE(played.Advanced) << played.Output.right(2000).toStdString();
        // A state without an "error" key also reads as empty here.
        EXPECT_TRUE(played.Last.value("error").toString().isEmpty());
        if (address.contains("packed")) {
            EXPECT_TRUE(played.Output.contains("Band - Song")) << "timed ID3 titles reach the station";
        }
    }
}

// The server changes title every two seconds among three titles during a 12-second split
// recording. This expects at least three files, with exactly the first and last partial: the first
// started mid-song and the last was cut off by the end.
TEST(InspectRecordTest, SplitRecordingPrintsOneFilePerSong)
{
    TIcyStreamServer::TOptions options;
    // The first title holds '/', which cannot stand in a file name, yet its file must still exist.
    options.Titles = {QStringLiteral("AC/DC - Back: In Black"), QStringLiteral("Band Two - Second Song"),
                      QStringLiteral("Band Three - Third Song")};
    options.TitleIntervalMs = 2000;
    TIcyStreamServer radio(StreamMp3(4.0), options);
    TempHome home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOXA_AUDIO_SINK"), QStringLiteral("fakesink"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"),
                  {QStringLiteral("record"), home.Path(), radio.Url(QStringLiteral("/stream")),
                   QStringLiteral("--seconds"), QStringLiteral("12"), QStringLiteral("--name"),
                   QStringLiteral("Rock FM"), QStringLiteral("--split")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString() << process.readAllStandardError().toStdString();
    // Unlike play, record prints one JSON report on stdout, not a line per state.
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    const QJsonArray files = report.value("files").toArray();
    ASSERT_GE(files.size(), 3) << out.toStdString();
    EXPECT_EQ(report.value("dropped").toInt(), 0);
    for (qsizetype at = 0; at < files.size(); ++at) {
        const QJsonObject file = files.at(at).toObject();
        const QString path = file.value("path").toString();
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFileInfo(path).isFile());
        // The "(partial)" mark in the path must agree with the report's flag.
        EXPECT_EQ(file.value("partial").toBool(), at == 0 || at + 1 == files.size());
        EXPECT_EQ(path.contains(QStringLiteral("(partial)")), file.value("partial").toBool());
        // Named and tagged after its song (the first may have begun before any title came).
        if (at > 0) {
            // The artist and title tags, joined again with " - ", must give one of the served
            // titles.
            EXPECT_TRUE(options.Titles.contains(file.value("artist").toString() + QStringLiteral(" - ") +
                                                file.value("title").toString()));
        }
        EXPECT_GT(file.value("seconds").toDouble(), 0.0);
    }
    EXPECT_EQ(report.value("error").toString(), QString());
}
