/*
 * Builds the request URLs for the release search, the cover image and the lyrics lookup from three
 * base addresses. Each base is taken from an environment variable or a built-in default. Every
 * caller-supplied part is percent-encoded, and search terms are first wrapped as quoted phrases of
 * the search syntax.
 */
#include "library/lookupendpoints.h"

#include <QUrl>

namespace {

const char* const MusicBrainz = "https://musicbrainz.org";
const char* const CoverArtArchive = "https://coverartarchive.org";
const char* const Lrclib = "https://lrclib.net";

QString BaseFrom(const char* variable, const char* fallback)
{
    // A blank or whitespace-only variable counts as unset.
    QString base = qEnvironmentVariable(variable).trimmed();
    if (base.isEmpty())
        base = QString::fromLatin1(fallback);
    // Trailing slashes are stripped because every path appended below begins with "/".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString Encoded(const QString& text)
{
    // toPercentEncoding keeps only unreserved ASCII characters, so the Latin-1 conversion loses
    // nothing; "&" becomes %26, so a name cannot split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A phrase of the search syntax: quoted, with its own quotes and backslashes escaped.
QString Phrase(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // Example: Say "Hi" becomes "Say \"Hi\"", so a quote inside a title cannot end the phrase
    // early.
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString TLookupEndpoints::ReleaseSearchUrl(const QString& album, const QString& artist) const
{
    const QString query =
        QStringLiteral("release:") + Phrase(album) + QStringLiteral(" AND artist:") + Phrase(artist);
    // The whole query, quotes and operator included, is encoded as a single parameter value.
    return ReleaseSearchBase + QStringLiteral("/ws/2/release?query=") + Encoded(query) +
           QStringLiteral("&fmt=json&limit=10");
}

QString TLookupEndpoints::CoverImageUrl(const QString& releaseId) const
{
    return CoverArtBase + QStringLiteral("/release/") + Encoded(releaseId) + QStringLiteral("/front-250");
}

QString TLookupEndpoints::LyricsUrl(const QString& title, const QString& artist, const QString& album) const
{
    QString url = LyricsBase + QStringLiteral("/api/get?artist_name=") + Encoded(artist) +
                  QStringLiteral("&track_name=") + Encoded(title);
    // An empty album leaves the parameter out rather than sending an empty value.
    if (!album.isEmpty())
        url += QStringLiteral("&album_name=") + Encoded(album);
    return url;
}

TLookupEndpoints LookupEndpointsFromEnvironment()
{
    TLookupEndpoints endpoints;
    endpoints.ReleaseSearchBase = BaseFrom("PLOXA_COVER_URL", MusicBrainz);
    endpoints.CoverArtBase = BaseFrom("PLOXA_COVER_ART_URL", CoverArtArchive);
    endpoints.LyricsBase = BaseFrom("PLOXA_LYRICS_URL", Lrclib);
    return endpoints;
}

QString LookupUserAgent()
{
    // PLOXA_VERSION has to expand to a string literal, since QStringLiteral accepts only literals.
    return QStringLiteral("Ploxa/%1 ( https://ploxa.org )").arg(QStringLiteral(PLOXA_VERSION));
}
