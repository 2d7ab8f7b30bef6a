#pragma once
// Where album covers and song texts come from, in one place.
//
// Covers: MusicBrainz's release search finds the release of an album and artist; the Cover
// Art Archive serves its front image. Song texts: LRCLIB's exact lookup by artist, title and
// album. MusicBrainz asks every client to name itself: LookupUserAgent is sent on both.
// Environment overrides (tests and ploxa-inspect point them at loopback servers):
// PLOXA_COVER_URL (release search base), PLOXA_COVER_ART_URL (cover image base) and
// PLOXA_LYRICS_URL (lyrics base), each "scheme://host[:port]".
#include <QString>

struct TLookupEndpoints
{
    QString ReleaseSearchBase; // without a trailing "/"
    QString CoverArtBase;
    QString LyricsBase;

    // "<base>/ws/2/release?query=release:"<album>" AND artist:"<artist>"&fmt=json&limit=10".
    QString ReleaseSearchUrl(const QString& album, const QString& artist) const;
    // "<base>/release/<release id>/front-250"; the id is a MusicBrainz identifier.
    QString CoverImageUrl(const QString& releaseId) const;
    // "<base>/api/get?artist_name=..&track_name=..[&album_name=..]".
    QString LyricsUrl(const QString& title, const QString& artist, const QString& album) const;
};

// The public services, unless the environment names others.
TLookupEndpoints LookupEndpointsFromEnvironment();

// "Ploxa/<version> ( https://ploxa.org )", as MusicBrainz wants a client to introduce itself.
QString LookupUserAgent();
