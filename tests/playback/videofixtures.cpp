/*
 * Makes test video by running GStreamer pipelines into a temporary folder and reading the files
 * back, and serves byte arrays over loopback HTTP. EncodedPicture builds the shared start of each
 * pipeline: a ball pattern at 25 pictures per second, H.264 with a key picture at least every 25,
 * ending in a parser so the caller appends a muxer or an HLS sink. VideoTs and VideoHls read their
 * results before QTemporaryDir removes the folder on return.
 */
#include "videofixtures.h"
#include "gstpipeline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>

#include <gst/gst.h>

namespace {

QString EncodedPicture(int seconds, int width, int height)
{
    // num-buffers is seconds*25, so 3 seconds gives 75 pictures.
    return QStringLiteral(
               "videotestsrc num-buffers=%1 pattern=ball ! video/x-raw,width=%2,height=%3,framerate=25/1 ! "
               "x264enc tune=zerolatency key-int-max=25 speed-preset=ultrafast ! h264parse ! ")
        .arg(seconds * 25)
        .arg(width)
        .arg(height);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QByteArray VideoTs(int seconds, int width, int height)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video.ts"));
    // When the pipeline does not finish, the result is an empty array, and VideoHls returns an
    // empty playlist in the same way.
    if (!RunPipelineToEnd(EncodedPicture(seconds, width, height) +
                          QStringLiteral("mpegtsmux ! filesink location=\"%1\"").arg(path)))
        return {};
    return ReadAll(path);
}

THlsVideo VideoHls(int seconds, int width, int height)
{
    QTemporaryDir dir;
    THlsVideo video;
    if (!RunPipelineToEnd(
            EncodedPicture(seconds, width, height) +
            QStringLiteral("hlssink2 target-duration=1 playlist-length=0 max-files=0 location=\"%1\" "
                           "playlist-location=\"%2\"")
                .arg(dir.filePath(QStringLiteral("seg%05d.ts")), dir.filePath(QStringLiteral("index.m3u8")))))
        return video;
    video.Playlist = ReadAll(dir.filePath(QStringLiteral("index.m3u8")));
    // Every segment is read back under its file name, the name the playlist refers to.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("seg*.ts")}))
        video.Segments.insert(name, ReadAll(dir.filePath(name)));
    return video;
}

std::unique_ptr<TTestHttpServer> ServeFiles(const QMap<QString, TServedFile>& files)
{
    return std::make_unique<TTestHttpServer>(
        TTestHttpServer::EScheme::Http, [files](httplib::Server& server) {
            server.Get("/(.*)", [files](const httplib::Request& request, httplib::Response& response) {
                const auto found = files.find(QString::fromStdString(request.path));
                // Only exact path matches are served; any other path gets 404 with no body.
                if (found == files.end()) {
                    response.status = 404;
                    return;
                }
                response.set_content(found->Body.toStdString(), found->ContentType.toStdString());
            });
        });
}
