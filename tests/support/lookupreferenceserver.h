#pragma once
// TLookupReferenceServer: loopback stand-ins for the cover and lyrics services, for the tests
// of the media lookup and ploxa-inspect's media-lookup. One TTestHttpServer answers:
//
//   GET /ws/2/release?query=release:"A" AND artist:"R"&fmt=json&...
//        a MusicBrainz-style release search: a decoy release by another artist first, then
//        every added release whose album contains A and whose artist equals R (case ignored)
//   GET /release/<id>/front-250       a small PNG for an added release, 404 for others
//   GET /api/get?artist_name=R&track_name=T[&album_name=A]
//        an LRCLIB-style record of the added song (artist and title equal, case ignored),
//        404 with a JSON error for others
//
// SetFault spoils the answers until reset: NotImage sends an HTML page as the cover, Html an
// HTML page as every JSON answer, BrokenJson cuts JSON in half, Huge pads every answer to
// 6 MB. Safe to change from the test thread while the server runs.
#include "support/testhttpserver.h"

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class TLookupReferenceServer
{
public:
    enum class EFault
    {
        None,
        NotImage,
        Html,
        BrokenJson,
        Huge,
    };

    TLookupReferenceServer();

    QString BaseUrl() const { return Http->BaseUrl(); }
    TTestHttpServer& Server() { return *Http; }

    // A release of the album by the artist; returns its id.
    QString AddRelease(const QString& album, const QString& artist);
    void AddSong(const QString& artist, const QString& title, const QString& plainLyrics);
    void SetFault(EFault fault) { Fault = fault; }

    // The answers' requests so far.
    int ReleaseSearches() const { return int(Http->RequestsTo("/ws/2/release").size()); }
    int CoverRequests() const { return int(Http->RequestsTo("/release/").size()); }
    int LyricsRequests() const { return int(Http->RequestsTo("/api/get").size()); }

    // The bytes of the PNG served as every cover.
    static QByteArray CoverPng();

private:
    struct TRelease
    {
        QString Id, Album, Artist;
    };
    struct TSong
    {
        QString Artist, Title, Lyrics;
    };

    std::atomic<EFault> Fault{EFault::None};
    mutable std::mutex Lock;
    QList<TRelease> Releases;
    QList<TSong> Songs;
    std::unique_ptr<TTestHttpServer> Http;
};
