/*
 * Serves generated HLS playlists and the test's segments from a TTestHttpServer. The constructor
 * starts a clock and registers the handlers. Media playlists are rebuilt on each request by
 * MediaPlaylist from the segment lists and the time since construction, so a live playlist moves
 * on with no further calls. The master playlist and the HTML page are fixed text, and segment
 * requests index Segments.Ts or Segments.Packed by the number in their address.
 */
#include "support/hlsstandin.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>

namespace {
// The number of segments a live playlist shows at once.
constexpr int WindowSegments = 3;
const char* const PlaylistType = "application/vnd.apple.mpegurl";
} // namespace

THlsStandIn::THlsStandIn(TSegments segments) : Segments(std::move(segments))
{
    // The live window counts from this moment.
    Clock.start();
    // The handlers capture this and read Segments and Clock. Http is declared after both, so it is
    // destroyed first and the server stops before they go.
    Http = std::make_unique<TTestHttpServer>(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
        // A "type" query replaces the content type, so tests can be served a playlist under
        // another type.
        auto playlistType = [](const httplib::Request& request) {
            return request.has_param("type") ? request.get_param_value("type") : std::string(PlaylistType);
        };
        server.Get(R"(/hls/(live|packed|vod|gap|hi|lo|nothing)/index\.m3u8)",
                   [this, playlistType](const httplib::Request& request, httplib::Response& response) {
                       const QString folder = QString::fromStdString(request.matches[1].str());
                       // Only vod, gap and nothing are finished lists; live, packed, hi and lo
                       // follow the clock.
                       const bool live = folder != QLatin1String("vod") && folder != QLatin1String("gap") &&
                                         folder != QLatin1String("nothing");
                       const QByteArray body = MediaPlaylist(folder, live);
                       response.set_content(body.toStdString(), playlistType(request));
                   });
        server.Get("/hls/master.m3u8",
                   [playlistType](const httplib::Request& request, httplib::Response& response) {
                       response.set_content("#EXTM3U\n"
                                            "#EXT-X-STREAM-INF:BANDWIDTH=140800,CODECS=\"mp4a.40.2\"\n"
                                            "hi/index.m3u8\n"
                                            "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\n"
                                            "lo/index.m3u8\n",
                                            playlistType(request));
                   });
        server.Get("/hls/page.m3u8", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<!DOCTYPE html><html><body><p>Not a playlist</p></body></html>",
                                 "text/html");
        });
        server.Get(R"(/hls/(\w+)/seg(\d+)\.(ts|aac))",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const std::string folder = request.matches[1].str();
                       const int number = std::stoi(request.matches[2].str());
                       const bool packed = request.matches[3].str() == "aac";
                       // The extension alone picks the list: .aac reads Packed and .ts reads Ts,
                       // whatever the folder.
                       const QByteArrayList& list = packed ? Segments.Packed : Segments.Ts;
                       // Numbers past the list answer 404, as do segment 2 under gap and every
                       // segment under nothing.
                       if (number >= list.size() || (folder == "gap" && number == 2) || folder == "nothing") {
                           response.status = 404;
                           response.set_content("no such segment", "text/plain");
                           return;
                       }
                       response.set_content(list[number].toStdString(), packed ? "audio/aac" : "video/mp2t");
                   });
    });
}

THlsStandIn::~THlsStandIn() = default;

QByteArray THlsStandIn::MediaPlaylist(const QString& folder, bool live) const
{
    // Only the packed folder lists .aac segments.
    const bool packed = folder == QLatin1String("packed");
    const int available = int((packed ? Segments.Packed : Segments.Ts).size());
    int first = 0;
    // A finished list offers the first VodSegments segments, or fewer when fewer exist.
    int count = std::min(Segments.VodSegments, available);
    bool ended = true;
    if (live) {
        // This is the number of whole segments elapsed; with SegmentSeconds 1.0 and 2.5 s gone,
        // now is 2.
        const int now = int(std::floor(double(Clock.elapsed()) / 1000.0 / Segments.SegmentSeconds));
        // Clamping keeps the window inside the list. With 10 segments, first stays between 0 and
        // 7; with 2 segments the upper bound is max(-1, 0) = 0.
        first = std::clamp(now, 0, std::max(available - WindowSegments, 0));
        count = std::min(WindowSegments, available - first);
        // With 10 segments the list ends once now reaches 7, and from then on the window stays on
        // segments 7 to 9. An empty list ends at once.
        ended = now + WindowSegments >= available;
    }
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n";
    // The target duration is the segment length rounded up; for example, 1.5 s gives 2.
    text += "#EXT-X-TARGETDURATION:" + QByteArray::number(int(std::ceil(Segments.SegmentSeconds))) + "\n";
    // The media sequence equals the first segment's number, so sequence numbers and segment names
    // agree.
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + "\n";
    for (int i = first; i < first + count; ++i) {
        text += "#EXTINF:" + QByteArray::number(Segments.SegmentSeconds, 'f', 3) + ",\n";
        text += "seg" + QByteArray::number(i) + (packed ? ".aac\n" : ".ts\n");
    }
    if (ended)
        text += "#EXT-X-ENDLIST\n";
    return text;
}
