/*
 * Answers three loopback HTTP routes (release search, cover image and lyrics lookup) from lists of
 * releases and songs that tests add through AddRelease and AddSong. The handlers run on server
 * threads and read the lists under Lock. Fault is an atomic read on each request, so a test can
 * switch faults while the server runs. Each JSON answer goes through SendJson, which applies the
 * current fault to the body. The cover route applies NotImage and Huge itself.
 */
#include "support/lookupreferenceserver.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <httplib.h>

namespace {

// Padding size for the Huge fault: 6 MiB added to a JSON or PNG body.
constexpr size_t HugeSize = 6 * 1024 * 1024;
const char* const HtmlPage = "<!DOCTYPE html><html><body><h1>Service unavailable</h1></body></html>";

// A missing parameter gives an empty QString rather than an error.
QString Param(const httplib::Request& request, const char* name)
{
    return request.has_param(name) ? QString::fromStdString(request.get_param_value(name)) : QString();
}

// The quoted phrase after "field:" in a search query, unescaped.
QString Phrase(const QString& query, const QString& field)
{
    // The capture accepts any character except a quote or backslash, or a backslash followed by
    // any character, so escaped quotes stay inside the phrase. Example: release:"Say \"Hi\""
    // yields Say "Hi" after the replacements. When nothing matches, the result is an empty string.
    const QRegularExpression pattern(field + QStringLiteral(":\"((?:[^\"\\\\]|\\\\.)*)\""));
    QString value = pattern.match(query).captured(1);
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return value;
}

std::string Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Builds one search hit with a fixed score of 100 and a single artist-credit entry, whose name is
// repeated in a nested artist object.
QJsonObject Release(const QString& id, const QString& title, const QString& artist)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("score"), 100},
        {QStringLiteral("title"), title},
        {QStringLiteral("artist-credit"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), artist},
                                {QStringLiteral("artist"), QJsonObject{{QStringLiteral("name"), artist}}}}}}};
}

// The status is set first, so every fault keeps the route's status. Html discards the body in
// favour of an HTML page, BrokenJson halves it and Huge appends 6 MiB of spaces. None and NotImage
// leave the body unchanged.
void SendJson(TLookupReferenceServer::EFault fault, std::string body, int status, httplib::Response& response)
{
    using EFault = TLookupReferenceServer::EFault;
    response.status = status;
    switch (fault) {
    case EFault::Html:
        response.set_content(HtmlPage, "text/html");
        return;
    case EFault::BrokenJson:
        body.resize(body.size() / 2);
        break;
    case EFault::Huge:
        body.append(HugeSize, ' ');
        break;
    default:
        break;
    }
    response.set_content(body, "application/json");
}

} // namespace

// Encodes an 8 by 8 single-color image as PNG in memory. Both the cover route and the tests call
// this, so a test can compare the served bytes with it.
QByteArray TLookupReferenceServer::CoverPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TLookupReferenceServer::TLookupReferenceServer()
{
    Http = std::make_unique<TTestHttpServer>(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
        server.Get("/ws/2/release", [this](const httplib::Request& request, httplib::Response& response) {
            const QString query = Param(request, "query");
            const QString album = Phrase(query, QStringLiteral("release"));
            const QString artist = Phrase(query, QStringLiteral("artist"));
            // A release of the same name by someone else comes first, as real searches do.
            QJsonArray releases{Release(QStringLiteral("00000000-0000-4000-8000-000000000000"), album,
                                        QStringLiteral("Somebody Else"))};
            {
                // The lock covers only the scan of Releases. Because the decoy always comes first,
                // count is the number of matches plus one. Album matching is a substring test, so
                // an empty album phrase matches every release by that artist.
                std::lock_guard guard(Lock);
                for (const TRelease& release : Releases)
                    if (release.Album.contains(album, Qt::CaseInsensitive) &&
                        release.Artist.compare(artist, Qt::CaseInsensitive) == 0)
                        releases.append(Release(release.Id, release.Album, release.Artist));
            }
            SendJson(
                Fault,
                Json({{QStringLiteral("count"), releases.size()}, {QStringLiteral("releases"), releases}}),
                200, response);
        });
        // The id pattern admits only lowercase hex digits and dashes, which ids from AddRelease
        // satisfy.
        server.Get(R"(/release/([0-9a-f-]+)/front-250)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const QString id = QString::fromStdString(request.matches[1]);
                       bool known = false;
                       {
                           std::lock_guard guard(Lock);
                           for (const TRelease& release : Releases)
                               known = known || release.Id == id;
                       }
                       // Unknown ids get 404 under every fault, because the fault checks come
                       // after this one.
                       if (!known) {
                           response.status = 404;
                           response.set_content("Not Found", "text/plain");
                           return;
                       }
                       // NotImage sends the HTML page under an image/png type. Html and BrokenJson
                       // leave covers intact.
                       if (Fault == EFault::NotImage) {
                           response.set_content(HtmlPage, "image/png");
                           return;
                       }
                       std::string body = CoverPng().toStdString();
                       // Huge appends 6 MiB of zero bytes after a valid PNG.
                       if (Fault == EFault::Huge)
                           body.append(HugeSize, '\0');
                       response.set_content(body, "image/png");
                   });
        server.Get("/api/get", [this](const httplib::Request& request, httplib::Response& response) {
            const QString artist = Param(request, "artist_name");
            const QString title = Param(request, "track_name");
            // The lock is held while answering. The first song whose artist and title both match,
            // ignoring case, is sent; albumName echoes the request's album_name and duration is
            // always 180.
            std::lock_guard guard(Lock);
            for (const TSong& song : Songs)
                if (song.Artist.compare(artist, Qt::CaseInsensitive) == 0 &&
                    song.Title.compare(title, Qt::CaseInsensitive) == 0) {
                    SendJson(Fault,
                             Json({{QStringLiteral("id"), 1},
                                   {QStringLiteral("trackName"), song.Title},
                                   {QStringLiteral("artistName"), song.Artist},
                                   {QStringLiteral("albumName"), Param(request, "album_name")},
                                   {QStringLiteral("duration"), 180},
                                   {QStringLiteral("instrumental"), false},
                                   {QStringLiteral("plainLyrics"), song.Lyrics},
                                   {QStringLiteral("syncedLyrics"), QJsonValue()}}),
                             200, response);
                    return;
                }
            // With no match, the route sends a JSON error with status 404, which the current fault
            // spoils as well.
            SendJson(Fault,
                     Json({{QStringLiteral("code"), 404},
                           {QStringLiteral("name"), QStringLiteral("TrackNotFound")},
                           {QStringLiteral("message"), QStringLiteral("Failed to find specified track")}}),
                     404, response);
        });
    });
}

QString TLookupReferenceServer::AddRelease(const QString& album, const QString& artist)
{
    // Lowercase and without braces, so the id fits the cover route's pattern.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    std::lock_guard guard(Lock);
    Releases.append({id, album, artist});
    return id;
}

void TLookupReferenceServer::AddSong(const QString& artist, const QString& title, const QString& plainLyrics)
{
    std::lock_guard guard(Lock);
    Songs.append({artist, title, plainLyrics});
}
