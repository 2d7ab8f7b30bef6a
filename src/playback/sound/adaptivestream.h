#pragma once
// Adaptive streams (HLS, DASH): recognising one in the first answer of a server, and what the
// sound layer reads out of an HLS master playlist. GStreamer's HTTP source and adaptive
// demuxer fetch the segments; these helpers only decide and describe. Pure, any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace AdaptiveStream {

// Whether an answer is an adaptive playlist rather than audio: an HLS or DASH content type,
// or an ".m3u8" address whose body is an extended M3U. The ambiguous "mpegurl" types are also
// used by plain M3U lists, so there the body must carry HLS tags ("#EXT-X-").
bool IsAdaptiveAnswer(const QUrl& url, const QByteArray& contentType, const QByteArray& bodyStart);

// Playlists are small; a longer "playlist" is refused rather than kept in memory.
constexpr qsizetype MaxPlaylistBytes = 1024 * 1024;

struct TVariant
{
    QUrl Uri;
    // The attribute list of its #EXT-X-STREAM-INF line, as written.
    QByteArray Attributes;
    qint64 Bandwidth = 0;
};

// The variant streams of a master playlist, with addresses made absolute against base;
// empty for a media playlist.
QList<TVariant> ParseVariants(const QByteArray& playlist, const QUrl& base);

// The variant a segment address belongs to: among the variants whose folder holds the segment,
// the one sharing the longest leading part with it; -1 when none or several stand out.
int VariantOfSegment(const QList<TVariant>& variants, const QString& segmentUri);

// A timed ID3 title in the shoutcast form the player reads ("StreamTitle='Artist - Title';").
// A title that already holds a "StreamTitle=" text is passed on as it is.
QByteArray TitleMetadata(const QString& artist, const QString& title);

} // namespace AdaptiveStream
