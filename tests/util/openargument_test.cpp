// Command-line words: addresses, local files and folders, each with the kind it is routed to and
// the normalised target, resolved against a working folder that is not the current one.
#include "qtprinters.h"
#include "util/openargument.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Maps each kind to a name, so a failed comparison prints a readable kind. "?" is only reached for
// a value outside the enumeration.
const char* KindName(EOpenKind kind)
{
    switch (kind) {
    case EOpenKind::Stream:
        return "Stream";
    case EOpenKind::Feed:
        return "Feed";
    case EOpenKind::Opml:
        return "Opml";
    case EOpenKind::Folder:
        return "Folder";
    case EOpenKind::Book:
        return "Book";
    case EOpenKind::Unknown:
        return "Unknown";
    }
    return "?";
}

TEST(OpenArgument, ClassifiesAndNormalisesEachKindOfWord)
{
    // The working folder is a fresh temporary folder rather than the current one, so relative
    // words must be resolved against the argument passed in.
    QTemporaryDir dir;
    const QString work = dir.path();
    // "albums.mp3" is created as a folder to show that an existing folder wins over a playable
    // extension. "missing-folder" is not created, so it stays Unknown but keeps its resolved path.
    for (const char* folder : {"music", "My Music", "albums.mp3"})
        ASSERT_TRUE(QDir(work).mkpath(QString::fromUtf8(folder)));
    // "W" stands for the working folder in the expected targets.
    const std::tuple<QString, EOpenKind, QString> cases[] = {
        // Folders: only existing ones, whatever their name says.
        {"music", EOpenKind::Folder, "W/music"},
        {"./music/../music/", EOpenKind::Folder, "W/music"},
        {"albums.mp3", EOpenKind::Folder, "W/albums.mp3"},
        {"file://W/My%20Music", EOpenKind::Folder, "W/My Music"},
        {"missing-folder", EOpenKind::Unknown, "W/missing-folder"},
        // Local files by name, relative or absolute, file:// URLs included.
        {"Song.MP3", EOpenKind::Stream, "W/Song.MP3"},
        {"  padded.ogg  ", EOpenKind::Stream, "W/padded.ogg"},
        {"/radio/list.pls", EOpenKind::Stream, "/radio/list.pls"},
        {"a:b.m3u8", EOpenKind::Stream, "W/a:b.m3u8"},
        {"old.asx", EOpenKind::Stream, "W/old.asx"},
        {"old.asf", EOpenKind::Stream, "W/old.asf"},
        {"file:///radio/a%23b.wvx", EOpenKind::Stream, "/radio/a#b.wvx"},
        {"novel.fb2", EOpenKind::Book, "W/novel.fb2"},
        {"file://localhost/books/Novel.FB2.ZIP", EOpenKind::Book, "/books/Novel.FB2.ZIP"},
        {"subscriptions.opml", EOpenKind::Opml, "W/subscriptions.opml"},
        {"news.rss", EOpenKind::Feed, "W/news.rss"},
        {"news.atom", EOpenKind::Feed, "W/news.atom"},
        {"news.xml", EOpenKind::Feed, "W/news.xml"},
        {"photo.jpg", EOpenKind::Unknown, "W/photo.jpg"},
        {"notes.fb2.txt", EOpenKind::Unknown, "W/notes.fb2.txt"},
        // Web addresses: a playable path is a stream, anything else a feed or a page with one.
        {"http://example.org/news", EOpenKind::Feed, "http://example.org/news"},
        {"https://example.org/live/stream.PLS?sid=1", EOpenKind::Stream,
         "https://example.org/live/stream.PLS?sid=1"},
        {"http://example.org/a b.mp3", EOpenKind::Stream, "http://example.org/a%20b.mp3"},
        {"HTTP://Example.ORG/x.m3u", EOpenKind::Stream, "http://example.org/x.m3u"},
        {"http://tv.example.org/live/channel.ts", EOpenKind::Stream, "http://tv.example.org/live/channel.ts"},
        {"https://tv.example.org/hls/master.m3u8", EOpenKind::Stream,
         "https://tv.example.org/hls/master.m3u8"},
        {"https://tv.example.org/clip.WEBM", EOpenKind::Stream, "https://tv.example.org/clip.WEBM"},
        {"http://example.org/episode.mp3.html", EOpenKind::Feed, "http://example.org/episode.mp3.html"},
        {"http://example.org/play?file=x.mp3", EOpenKind::Feed, "http://example.org/play?file=x.mp3"},
        {"https://example.org/book.fb2", EOpenKind::Feed, "https://example.org/book.fb2"},
        {"feed://example.org/rss", EOpenKind::Feed, "http://example.org/rss"},
        {"FEED:https://example.org/rss", EOpenKind::Feed, "https://example.org/rss"},
        {"feed://example.org/episode.mp3", EOpenKind::Feed, "http://example.org/episode.mp3"},
        {"mms://media.example.org/live", EOpenKind::Stream, "mms://media.example.org/live"},
        {"rtsp://media.example.org:554/live", EOpenKind::Stream, "rtsp://media.example.org:554/live"},
        {"icy://radio.example.org:8000/", EOpenKind::Stream, "icy://radio.example.org:8000/"},
        // What Ploxa does not open.
        {"ftp://example.org/x.mp3", EOpenKind::Unknown, ""},
        {"file://otherhost/share/x.mp3", EOpenKind::Unknown, ""},
        {"file:relative.mp3", EOpenKind::Unknown, ""},
        {"feed:ftp://example.org/rss", EOpenKind::Unknown, ""},
        {"http://", EOpenKind::Unknown, ""},
        {"http:/news.rss", EOpenKind::Unknown, ""},
        {"mms:///live", EOpenKind::Unknown, ""},
        {"", EOpenKind::Unknown, ""},
        {"   ", EOpenKind::Unknown, ""},
    };
    for (const auto& [word, kind, target] : cases) {
        // W in a file URL must be replaced before classifying. Because work starts with a slash,
        // the result is a file URL with an empty host.
        const QString given =
            QString(word).replace(QLatin1String("file://W/"), QLatin1String("file://") + work + '/');
        const TOpenArgument result = ClassifyOpenArgument(given, work);
        EXPECT_STREQ(KindName(result.Kind), KindName(kind)) << word.toStdString();
        // Rows with an empty target show that rejected schemes and malformed addresses carry no
        // target. Unknown local files such as photo.jpg still carry their resolved path.
        EXPECT_EQ(result.Target, QString(target).replace(QLatin1String("W/"), work + '/'))
            << word.toStdString();
    }
}

} // namespace
