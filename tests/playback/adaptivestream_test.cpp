// Recognising an adaptive stream in a server's first answer, and reading an HLS master
// playlist: variants, their bandwidth, which variant a segment belongs to, timed titles.
#include "playback/sound/adaptivestream.h"

#include <gtest/gtest.h>

namespace {
using namespace AdaptiveStream;

// Expected outcomes: HLS or DASH content types count in any letter case and with parameters, but
// audio/x-mpegurl counts only when the body is a media playlist. An address ending in .m3u8 (any
// case, even with a query) counts under a neutral type and after a UTF-8 byte order mark. An HTML
// body or an audio content type keeps it plain. A playlist body at an address without .m3u8 and
// with a neutral type is not enough.
TEST(AdaptiveStreamTest, FirstAnswerDecidesWhetherAStreamIsAdaptive)
{
    // Only the #EXT-X-TARGETDURATION tag tells this body apart from plainM3u, and that alone
    // decides the two audio/x-mpegurl cases.
    const QByteArray hls = "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\nseg1.ts\n";
    const QByteArray plainM3u = "#EXTM3U\n#EXTINF:-1,Radio\nhttp://a.example/live\n";
    // Type is the raw Content-Type header value and Body the start of the server's answer.
    const struct
    {
        const char* Url;
        QByteArray Type;
        QByteArray Body;
        bool Adaptive;
    } cases[] = {
        {"http://a/live", "application/vnd.apple.mpegurl", hls, true},
        {"http://a/live", "Application/X-MpegURL; charset=utf-8", hls, true},
        {"http://a/live", "audio/x-mpegurl", hls, true},
        {"http://a/live", "audio/x-mpegurl", plainM3u, false},
        {"http://a/manifest", "application/dash+xml", "<?xml version=\"1.0\"?><MPD/>", true},
        {"http://a/live.m3u8?token=1", "text/plain", hls, true},
        {"http://a/live.M3U8", "application/octet-stream", "\xEF\xBB\xBF" + hls, true},
        {"http://a/live.m3u8", "text/html", "<html><body>Not found</body></html>", false},
        {"http://a/live.m3u8", "audio/aac", "#EXTM3U", false},
        {"http://a/stream", "audio/mpeg", "\xFF\xFB\x90\x00", false},
        {"http://a/stream", "audio/aacp", "\xFF\xF1\x50\x80", false},
        {"http://a/stream", "text/plain", hls, false},
    };
    for (const auto& test : cases) {
        // Several cases share an address, so the trace names both address and type.
        SCOPED_TRACE(std::string(test.Url) + " " + test.Type.toStdString());
        EXPECT_EQ(IsAdaptiveAnswer(QUrl(test.Url), test.Type, test.Body), test.Adaptive);
    }
}

TEST(AdaptiveStreamTest, MasterPlaylistGivesVariantsAndTheirSegments)
{
    // CRLF line ends, a blank line between a tag and its URI, attributes in any order, and a
    // trailing STREAM-INF with no URI after it: that last one must give no variant, hence the
    // expected count of two.
    const QByteArray master = "#EXTM3U\r\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=140800,CODECS=\"mp4a.40.2\"\r\n"
                              "hi/index.m3u8\r\n"
                              "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=50000,BANDWIDTH=64000\r\n"
                              "\r\n"
                              "https://cdn.example/lo/index.m3u8\r\n"
                              "#EXT-X-STREAM-INF:CODECS=\"mp4a.40.5\"\r\n";
    const QList<TVariant> variants = ParseVariants(master, QUrl("http://radio.example/live/master.m3u8"));
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].Uri, QUrl("http://radio.example/live/hi/index.m3u8"));
    EXPECT_EQ(variants[0].Bandwidth, 140800);
    // Attributes holds the raw text after the tag's colon, unparsed.
    EXPECT_EQ(variants[0].Attributes, QByteArray("BANDWIDTH=140800,CODECS=\"mp4a.40.2\""));
    EXPECT_EQ(variants[1].Uri, QUrl("https://cdn.example/lo/index.m3u8"));
    // Bandwidth is read from BANDWIDTH, not AVERAGE-BANDWIDTH, so 64000 rather than 50000 even
    // though the average comes first.
    EXPECT_EQ(variants[1].Bandwidth, 64000);
    // A media playlist, with segments and no STREAM-INF, yields no variants.
    EXPECT_TRUE(ParseVariants("#EXTM3U\n#EXTINF:6,\nseg1.ts\n", QUrl("http://a/")).isEmpty());

    // A segment belongs to the variant whose playlist directory holds it. /live/seg17.ts sits in
    // the master's directory but in no variant's, so it gives -1, as does another host.
    const struct
    {
        const char* Segment;
        int Variant;
    } segments[] = {
        {"http://radio.example/live/hi/seg17.ts", 0},
        {"https://cdn.example/lo/seg17.ts", 1},
        {"http://radio.example/live/seg17.ts", -1},
        {"http://elsewhere.example/seg17.ts", -1},
    };
    for (const auto& test : segments)
        EXPECT_EQ(VariantOfSegment(variants, test.Segment), test.Variant) << test.Segment;
}

// Both parts give "Artist - Title" and one part stands alone. Text already in StreamTitle form
// passes through unchanged, Cyrillic comes out as UTF-8, and two empty parts give no metadata at
// all.
TEST(AdaptiveStreamTest, TimedTitlesTakeTheShoutcastForm)
{
    EXPECT_EQ(TitleMetadata("Band", "Song"), QByteArray("StreamTitle='Band - Song';"));
    EXPECT_EQ(TitleMetadata("", "Jingle"), QByteArray("StreamTitle='Jingle';"));
    EXPECT_EQ(TitleMetadata("Band", ""), QByteArray("StreamTitle='Band';"));
    EXPECT_EQ(TitleMetadata("", "StreamTitle='A - B';StreamUrl='';"),
              QByteArray("StreamTitle='A - B';StreamUrl='';"));
    EXPECT_EQ(TitleMetadata("Группа", "Песня"), QString("StreamTitle='Группа - Песня';").toUtf8());
    EXPECT_TRUE(TitleMetadata("", "").isEmpty());
}
} // namespace
