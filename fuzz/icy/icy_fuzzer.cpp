// libFuzzer target: a shoutcast body through the ICY splitter and the stream-title reader.
// Two bytes give the metadata interval, one byte the size of the pieces the network hands
// over; the rest is the body. Fed in pieces or at once, the audio and metadata must be the
// same, and the audio never holds more than the body.
#include "common/fuzzinput.h"
#include "playback/sound/icyparser.h"
#include "playback/streamtitle.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const qint64 interval = (data[0] << 8 | data[1]) % 2049; // 0: audio only
    const qsizetype piece = 1 + data[2] % 97;
    const char* body = reinterpret_cast<const char*>(data + 3);
    const qsizetype length = qsizetype(size - 3);

    TIcyParser whole(interval);
    const TIcyParser::TResult all = whole.Feed(body, length);
    TIcyParser pieces(interval);
    QByteArray audio;
    QByteArrayList metadata;
    for (qsizetype at = 0; at < length; at += piece) {
        TIcyParser::TResult part = pieces.Feed(body + at, std::min(piece, length - at));
        audio += part.Audio;
        metadata += part.Metadata;
    }
    FUZZ_EXPECT(audio == all.Audio);
    FUZZ_EXPECT(metadata == all.Metadata);
    FUZZ_EXPECT(all.Audio.size() <= length);
    for (const QByteArray& text : all.Metadata) {
        const TStreamTitle title = ParseStreamTitle(text);
        if (!title.Title.contains(QLatin1Char('-')))
            FUZZ_EXPECT(title.Artist.isEmpty() && title.Song.isEmpty());
    }
    const QByteArray raw(body, length);
    (void)ParseStreamTitle(raw);
    (void)BitrateFromHeaders(raw.split('\n'));
    (void)BitrateFromVariant(raw);
    return 0;
}
