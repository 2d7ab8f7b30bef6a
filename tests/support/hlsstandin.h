#pragma once
// THlsStandIn: loopback stand-ins of HLS radio stations on a TTestHttpServer, for the sound
// and player tests. The segments come from the test (AAC in MPEG-TS, and packed ADTS audio
// led by ID3 tags); this class only serves them the way HLS servers do. Segments are
// SegmentSeconds long; a live playlist shows a window of three segments that moves on with
// the clock from the server's start and ends (#EXT-X-ENDLIST) when the segments run out.
//
// Routes ("?type=T" on a playlist replaces its content type, application/vnd.apple.mpegurl):
//   /hls/live/index.m3u8     live, MPEG-TS segments
//   /hls/packed/index.m3u8   live, packed ADTS segments (their ID3 tags carry the titles)
//   /hls/vod/index.m3u8      the first VodSegments MPEG-TS segments and #EXT-X-ENDLIST
//   /hls/gap/index.m3u8      as vod, but its segment 2 answers 404
//   /hls/nothing/index.m3u8  as vod, but every segment answers 404
//   /hls/master.m3u8         master playlist: BANDWIDTH=140800 hi/index.m3u8, then
//                            BANDWIDTH=64000 lo/index.m3u8 (both live MPEG-TS)
//   /hls/page.m3u8           an HTML page (text/html)
//   /hls/<folder>/seg<N>.ts|.aac  the segments
// Any other address answers 404.
#include "support/testhttpserver.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QString>

#include <memory>

class THlsStandIn
{
public:
    struct TSegments
    {
        QByteArrayList Ts;
        QByteArrayList Packed;
        double SegmentSeconds = 1.0;
        int VodSegments = 4;
    };

    explicit THlsStandIn(TSegments segments);
    ~THlsStandIn();
    THlsStandIn(const THlsStandIn&) = delete;
    THlsStandIn& operator=(const THlsStandIn&) = delete;

    QString Url(const QString& path) const { return Http->Url(path); }
    // Requests whose target starts with the prefix.
    int Hits(const QByteArray& targetPrefix) const { return int(Http->RequestsTo(targetPrefix).size()); }

private:
    QByteArray MediaPlaylist(const QString& folder, bool live) const;

    const TSegments Segments;
    QElapsedTimer Clock;
    std::unique_ptr<TTestHttpServer> Http;
};
