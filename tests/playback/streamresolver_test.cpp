// Stream resolution: playlist bodies of each kind, relative addresses, the loopback server's
// playlists, song titles and bitrates, and the rotation of a station's addresses.
#include "items/ploxaradiostation.h"
#include "playback/streamresolver.h"
#include "playback/streamtitle.h"
#include "support/audiofixtures.h"
#include "support/icystreamserver.h"

#include <gtest/gtest.h>

namespace {
TEST(StreamResolverTest, PlaylistBodiesGiveTheirAddressesOnce)
{
    const struct
    {
        const char* Type;
        QByteArray Body;
        QStringList Urls;
        // One label per address, in step with Urls. In the ASX case the first author of an entry
        // (One, not Two) labels each of that entry's refs, and the entry inside repeat has no
        // author, so its label is "".
        QStringList Labels;
    } cases[] = {
        {"audio/x-scpls",
         "[playlist]\nFile1=http://a.example/live\nFile2=http://a.example/live\nFile3=no-address\n"
         "File4=https://b.example/tls\n",
         {"http://a.example/live", "https://b.example/tls"},
         {"", ""}},
        {"audio/x-mpegurl; charset=utf-8",
         "#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttp://a.example/1\r\nmms://c.example/2\r\nHTTP://upper.example/"
         "\r\n",
         {"http://a.example/1", "mms://c.example/2"},
         {"", ""}},
        {"video/x-ms-asf",
         "<ASX version=\"3.0\"><Entry><Author>One</Author><Author>Two</Author><Ref href=\"http://a/1\"/>"
         "<ref href=\"http://a/2\"/></Entry><repeat><entry><ref href=\"http://a/3\"/></entry></repeat>"
         "<entry><author>Dup</author><ref href=\"HTTP://A/1\"/></entry></ASX>",
         {"http://a/1", "http://a/2", "http://a/3"},
         {"One", "One", ""}},
        {"audio/x-ms-asf", "[Reference]\nref1=http://a/old\nRef2=http://a/ignored\n", {"http://a/old"}, {""}},
        {"video/x-ms-asf", "<asx><entry><ref href=\"http://a/\"></broken", {}, {}},
        {"audio/x-scpls", "", {}, {}},
        {"text/html", "<a href=\"http://a/\">", {}, {}},
        // HLS served as M3U: its absolute segment and variant lines are not stations.
        {"audio/x-mpegurl",
         "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\nhttp://cdn.example/seg1.ts\n",
         {},
         {}},
        {"audio/x-mpegurl",
         "\n#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=96000\nhttp://cdn.example/96k.m3u8\n",
         {},
         {}},
    };
    for (const auto& test : cases) {
        // Puts the body into any failure message, so the failing case can be told apart.
        SCOPED_TRACE(test.Body.constData());
        QStringList urls;
        QStringList labels;
        // The results come back through the two out-parameters, which start empty here.
        ParsePlaylist(test.Type, test.Body, urls, labels);
        EXPECT_EQ(urls, test.Urls);
        EXPECT_EQ(labels, test.Labels);
    }
}

// A leading slash resolves from the host root and keeps the port. A bare name or "./" resolves
// from the playlist's folder, dir/sub/. Addresses that already have a scheme, mms included, stay
// as they are.
TEST(StreamResolverTest, RelativeAddressesFollowThePlaylistAddress)
{
    QStringList urls = {"/root/stream", "bare", "./dot", "http://x/abs", "mms://y/abs"};
    MakeUrlsAbsolute("http://host:8000/dir/sub/list.asx", urls);
    EXPECT_EQ(urls, QStringList({"http://host:8000/root/stream", "http://host:8000/dir/sub/bare",
                                 "http://host:8000/dir/sub/dot", "http://x/abs", "mms://y/abs"}));
}

// Index 1 ("b") is the address that worked. The addresses after it ("c") move to the front and
// those up to it follow, so "b" ends last. UrlIndex keeps 1, and the labels move the same way.
TEST(StreamResolverTest, RotateMovesTheWorkingAddressToTheEnd)
{
    TPloxaRadioStation station;
    station.StreamUrls = {"a", "b", "c"};
    station.StreamLabels = {"la", "lb", "lc"};
    RotateUrls(station, 1);
    EXPECT_EQ(station.UrlIndex, 1);
    EXPECT_EQ(station.StreamUrls, QStringList({"c", "a", "b"}));
    EXPECT_EQ(station.StreamLabels, QStringList({"lc", "la", "lb"}));
}

// The title is read from between the quotes after StreamTitle=, and the order of fields does not
// matter. The "; " inside 'AC; DC' stays part of the title. " - " splits it into artist and song;
// with no separator the title is kept and both halves stay empty. An empty, cut-off or missing
// field gives all three empty.
TEST(StreamResolverTest, StreamTitlesSplitIntoArtistAndSong)
{
    const struct
    {
        QByteArray Meta;
        QString Title, Artist, Song;
    } cases[] = {
        {"StreamTitle='Band - Song';StreamUrl='';", "Band - Song", "Band", "Song"},
        {"StreamTitle='Just a jingle';", "Just a jingle", "", ""},
        {"StreamTitle='AC; DC - Thunder';StreamUrl='';", "AC; DC - Thunder", "AC; DC", "Thunder"},
        {"StreamUrl='http://x';StreamTitle='A - B';", "A - B", "A", "B"},
        {"StreamTitle='Группа - Песня';", "Группа - Песня", "Группа", "Песня"},
        {"StreamTitle='';", "", "", ""},
        {"StreamTitle=", "", "", ""},
        {"Nothing here", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Meta.constData());
        const TStreamTitle title = ParseStreamTitle(test.Meta);
        EXPECT_EQ(title.Title, test.Title);
        EXPECT_EQ(title.Artist, test.Artist);
        EXPECT_EQ(title.Song, test.Song);
    }
    // Bytes that are not UTF-8 come from the old 8-bit code page; they never get lost.
    EXPECT_FALSE(ParseStreamTitle("StreamTitle='\xcf\xe5\xf1\xed\xff';").Title.isEmpty());
    // The first icy-br header wins, so 128 is returned rather than 64. The status line and other
    // headers are passed over.
    EXPECT_EQ(BitrateFromHeaders({"HTTP/1.0 200 OK", "icy-name: x", "icy-br: 128", "icy-br:64"}),
              QString("128"));
    // The header name is matched case-sensitively: ICY-BR is not found and gives an empty string.
    EXPECT_EQ(BitrateFromHeaders({"ICY-BR: 128"}), QString());
    // BANDWIDTH is in bits per second and comes back in kilobits, rounded: 140800 is 140.8 and
    // gives "141". AVERAGE-BANDWIDTH never counts as BANDWIDTH, so with only that attribute the
    // result is empty. A number too large to read also gives empty.
    const struct
    {
        QByteArray Attributes;
        QString Bitrate;
    } variants[] = {
        {"BANDWIDTH=140800,CODECS=\"mp4a.40.2\"", "141"},
        {"AVERAGE-BANDWIDTH=1000,BANDWIDTH=64000", "64"},
        {"AVERAGE-BANDWIDTH=1000", ""},
        {"BANDWIDTH=99999999999999999999", ""},
        {"", ""},
    };
    for (const auto& test : variants)
        EXPECT_EQ(BitrateFromVariant(test.Attributes), test.Bitrate) << test.Attributes.constData();
}

// A single IcyStreamServer serves the whole suite. It is built once before the first test and
// deleted once after the last, so all cases share one port.
class StreamResolverServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Server = new TIcyStreamServer(StreamMp3(2.0)); }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    // Declared inline, so it needs no definition outside the class. It is null outside the suite.
    static inline TIcyStreamServer* Server = nullptr;
};

// The order of the expected addresses matters. In /broken.pls the dead address stays first, so
// entries are not probed here. /dir/relative.asx resolves from /dir/. /self.m3u gives its own
// address, while a plain stream, an HTML page and a missing path give nothing.
TEST_F(StreamResolverServerTest, ServerPlaylistsResolveAndStreamsAreLeftAlone)
{
    const QString stream = Server->Url("/stream");
    const struct
    {
        QString Path;
        QStringList Urls;
        QStringList Labels;
    } cases[] = {
        {"/list.pls", {stream}, {""}},
        {"/list.m3u", {stream}, {""}}, // the relative line is ignored
        {"/list.asx", {stream, Server->Url("/stall")}, {"First", "Second"}},
        {"/dir/relative.asx", {stream, Server->Url("/dir/stall")}, {"", ""}},
        {"/broken.pls", {TIcyStreamServer::DeadUrl(), stream}, {"", ""}},
        {"/self.m3u", {Server->Url("/self.m3u")}, {""}},
        {"/ref.asx", {stream}, {""}},
        {"/endless.pls", {stream}, {""}},
        {"/garbage.asx", {}, {}},
        {"/stream", {}, {}},
        {"/page.html", {}, {}},
        {"/missing", {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Path.toStdString());
        QStringList urls;
        QStringList labels;
        // The return value must be true exactly when at least one address is expected.
        EXPECT_EQ(ResolveStreamUrl(Server->Url(test.Path), urls, labels), !test.Urls.isEmpty());
        EXPECT_EQ(urls, test.Urls);
        EXPECT_EQ(labels, test.Labels);
    }
    // An address that cannot be reached still returns true and leaves the caller's lists as they
    // were.
    QStringList urls{"keep"};
    QStringList labels{""};
    EXPECT_TRUE(ResolveStreamUrl(TIcyStreamServer::DeadUrl(), urls, labels));
    EXPECT_EQ(urls, QStringList{"keep"});
    // The lists are emptied inside the call's arguments; an empty address then returns false.
    EXPECT_FALSE(ResolveStreamUrl(QString(), urls = {}, labels = {}));
}
} // namespace
