// libFuzzer target: playlist bodies as the stream resolution reads them. The first byte picks
// the content type the server claimed; the rest is the body. Every address comes with its
// label, none twice (ignoring case), and making them absolute keeps their number.
#include "common/fuzzinput.h"
#include "playback/streamresolver.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const Types[] = {"audio/x-scpls", "audio/x-mpegurl", "video/x-ms-asf",
                                        "audio/x-ms-asf; charset=utf-8", "AUDIO/X-MPEGURL", "text/html"};
    if (size == 0)
        return 0;
    const QString type = QString::fromLatin1(Types[data[0] % (sizeof(Types) / sizeof(Types[0]))]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QStringList urls;
    QStringList labels;
    (void)IsPlaylistContentType(type);
    ParsePlaylist(type, body, urls, labels);
    FUZZ_EXPECT(urls.size() == labels.size());
    for (int i = 0; i < urls.size(); ++i)
        for (int j = i + 1; j < urls.size(); ++j)
            FUZZ_EXPECT(urls.at(i).compare(urls.at(j), Qt::CaseInsensitive) != 0);
    const qsizetype found = urls.size();
    MakeUrlsAbsolute(QStringLiteral("http://radio.example:8000/lists/station.pls"), urls);
    FUZZ_EXPECT(urls.size() == found);
    for (const QString& url : urls)
        (void)ContainsUrl(urls, url);
    return 0;
}
