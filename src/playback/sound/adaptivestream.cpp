/*
 * Implements the adaptive-stream checks and the reading of HLS master playlists, each working only
 * on bytes already fetched. IsAdaptiveAnswer trusts a clear media type first and falls back to the
 * body start. ParseVariants pairs each stream-info tag with the next address line.
 * VariantOfSegment maps a segment address back to one of those variants by shared leading text.
 */
#include "playback/sound/adaptivestream.h"

#include <QRegularExpression>

namespace AdaptiveStream {
namespace {
// Drops parameters and lowercases, so "Audio/MPEGURL; x=y" compares as "audio/mpegurl".
QByteArray MediaType(const QByteArray& contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

// Looks only at the first 64 bytes and skips a UTF-8 byte order mark and leading whitespace before
// checking for #EXTM3U.
bool IsExtendedM3u(const QByteArray& body)
{
    QByteArray start = body.left(64);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    return start.trimmed().startsWith("#EXTM3U");
}

bool HasHlsTags(const QByteArray& body)
{
    return IsExtendedM3u(body) && body.contains("#EXT-X-");
}

// Counts equal leading characters; "a/b/c" and "a/b/x" give 4.
qsizetype CommonPrefix(const QString& a, const QString& b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}
} // namespace

bool IsAdaptiveAnswer(const QUrl& url, const QByteArray& contentType, const QByteArray& bodyStart)
{
    const QByteArray type = MediaType(contentType);
    if (type == "application/vnd.apple.mpegurl" || type == "application/dash+xml" ||
        type == "video/vnd.mpeg.dash.mpd")
        return true;
    if (type == "application/x-mpegurl" || type == "audio/mpegurl" || type == "audio/x-mpegurl")
        return HasHlsTags(bodyStart);
    // Servers that answer with a generic type: the address and the body must both say HLS.
    return url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) && IsExtendedM3u(bodyStart) &&
           !type.startsWith("audio/") && !type.startsWith("video/");
}

QList<TVariant> ParseVariants(const QByteArray& playlist, const QUrl& base)
{
    // BANDWIDTH must open the attribute list or follow a comma, so AVERAGE-BANDWIDTH is not taken
    // for it.
    static const QRegularExpression bandwidth(QStringLiteral("(?:^|,)BANDWIDTH=(\\d+)"));
    QList<TVariant> variants;
    const QList<QByteArray> lines = playlist.split('\n');
    QByteArray pending;
    bool inStreamInf = false;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("#EXT-X-STREAM-INF:")) {
            // Skips the 18 characters of "#EXT-X-STREAM-INF:"; a second tag before any address
            // replaces the first.
            pending = line.mid(18);
            inStreamInf = true;
        } else if (inStreamInf && !line.isEmpty() && !line.startsWith('#')) {
            // The first non-blank, non-comment line after a tag is its address; address lines with
            // no tag before them, as in a media playlist, are ignored.
            TVariant variant;
            variant.Uri = base.resolved(QUrl(QString::fromUtf8(line)));
            variant.Attributes = pending;
            const QRegularExpressionMatch match = bandwidth.match(QString::fromLatin1(pending));
            if (match.hasMatch())
                variant.Bandwidth = match.captured(1).toLongLong();
            variants.append(variant);
            // Reset so that a second address line after one tag is not taken as another variant.
            inStreamInf = false;
        }
    }
    return variants;
}

int VariantOfSegment(const QList<TVariant>& variants, const QString& segmentUri)
{
    int best = -1;
    qsizetype bestLength = 0;
    bool tie = false;
    for (int i = 0; i < variants.size(); ++i) {
        const QString uri = variants[i].Uri.toString();
        // A segment lies in its variant's folder; what follows tells variants of one folder apart.
        const qsizetype folder = uri.lastIndexOf(QLatin1Char('/')) + 1;
        const qsizetype length = CommonPrefix(uri, segmentUri);
        // With variants ".../a_hi.m3u8" and ".../a_lo.m3u8" in one folder, segment ".../a_hi_1.ts"
        // matches "/a_hi" against "/a_", so the first wins.
        if (folder <= 0 || length < folder)
            continue;
        if (length > bestLength) {
            best = i;
            bestLength = length;
            tie = false;
        } else if (length == bestLength) {
            // Another variant reaching the best length marks a tie; only a longer match later
            // clears it.
            tie = true;
        }
    }
    return tie ? -1 : best;
}

QByteArray TitleMetadata(const QString& artist, const QString& title)
{
    if (title.contains(QLatin1String("StreamTitle=")))
        return title.toUtf8();
    // Uses " - " only when both parts are present: ("A","T") gives "A - T", ("","T") gives "T".
    const QString text = artist.isEmpty() || title.isEmpty() ? artist + title : artist + " - " + title;
    if (text.isEmpty())
        return {};
    return "StreamTitle='" + text.toUtf8() + "';";
}

} // namespace AdaptiveStream
