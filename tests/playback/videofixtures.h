#pragma once
// Video the TV tests make for themselves with GStreamer: a moving test picture (a ball on
// black) encoded to H.264 in MPEG-TS, as one progressive file or cut into HLS segments, and
// a loopback server that hands out such files by path.
#include "support/testhttpserver.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

// seconds of 25 pictures a second at width x height; empty on failure.
QByteArray VideoTs(int seconds, int width, int height);

struct THlsVideo
{
    QByteArray Playlist; // refers to the segments by name ("seg00000.ts")
    QMap<QString, QByteArray> Segments;
};
// Segments of one second with an end-of-list mark; an empty playlist on failure.
THlsVideo VideoHls(int seconds, int width, int height);

struct TServedFile
{
    QByteArray Body;
    QByteArray ContentType;
};
// A loopback server answering each path of files ("/tv.ts") with its body; 404 otherwise.
std::unique_ptr<TTestHttpServer> ServeFiles(const QMap<QString, TServedFile>& files);
