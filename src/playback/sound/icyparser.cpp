/*
 * Splits each piece of a shoutcast body with a three-state machine whose position (Part,
 * AudioLeft, MetaLeft, Meta) survives between Feed calls, so a block cut across pieces is joined
 * up on a later call.
 */
#include "playback/sound/icyparser.h"

#include <algorithm>

// A negative interval is taken as 0, which passes everything through as audio.
TIcyParser::TIcyParser(qint64 metaInterval) : Interval(std::max<qint64>(metaInterval, 0)), AudioLeft(Interval)
{
}

TIcyParser::TResult TIcyParser::Feed(const char* data, qsizetype length)
{
    TResult result;
    if (Interval == 0) {
        result.Audio = QByteArray(data, length);
        return result;
    }
    qsizetype at = 0;
    while (at < length) {
        switch (Part) {
        case EPart::Audio: {
            const qsizetype take = qsizetype(std::min<qint64>(AudioLeft, length - at));
            result.Audio.append(data + at, take);
            at += take;
            AudioLeft -= take;
            if (AudioLeft == 0)
                Part = EPart::Length;
            break;
        }
        case EPart::Length:
            // The length byte counts 16-byte units: 0x02 means 32 metadata bytes, and 0 means no
            // block, so audio resumes at once.
            MetaLeft = qsizetype(static_cast<unsigned char>(data[at++])) * 16;
            Meta.clear();
            if (MetaLeft == 0) {
                Part = EPart::Audio;
                AudioLeft = Interval;
            } else {
                Part = EPart::Meta;
            }
            break;
        case EPart::Meta: {
            const qsizetype take = std::min(MetaLeft, length - at);
            Meta.append(data + at, take);
            at += take;
            MetaLeft -= take;
            if (MetaLeft == 0) {
                // The text ends at the first zero byte; a block of nothing but padding is dropped.
                const qsizetype end = Meta.indexOf('\0');
                if (end >= 0)
                    Meta.truncate(end);
                if (!Meta.isEmpty())
                    result.Metadata.append(Meta);
                Part = EPart::Audio;
                AudioLeft = Interval;
            }
            break;
        }
        }
    }
    return result;
}
