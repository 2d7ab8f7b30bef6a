#include "playback/sound/mp3frames.h"

#include <algorithm>

namespace {
constexpr int HeaderBytes = 4;

// Bitrates in kbit/s by index: MPEG-1 layer III, and MPEG-2 / 2.5 layer III.
constexpr int Mpeg1Bitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int Mpeg2Bitrates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int Mpeg1Rates[3] = {44100, 48000, 32000};

// 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5, 1 = reserved.
int VersionBits(const unsigned char* header)
{
    return (header[1] >> 3) & 0x3;
}

bool IsLayer3Header(const unsigned char* header)
{
    if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0)
        return false;
    if (VersionBits(header) == 1 || ((header[1] >> 1) & 0x3) != 1)
        return false;
    const int bitrate = (header[2] >> 4) & 0xf;
    const int rate = (header[2] >> 2) & 0x3;
    return bitrate != 0 && bitrate != 15 && rate != 3;
}

// The fields two frames of one stream share: version, layer, sample rate, channel mode.
bool SameStream(const unsigned char* a, const unsigned char* b)
{
    return (a[1] & 0xfe) == (b[1] & 0xfe) && (a[2] & 0x0c) == (b[2] & 0x0c) && (a[3] & 0xc0) == (b[3] & 0xc0);
}
} // namespace

namespace Mp3Frames {

int SampleRate(const unsigned char* header)
{
    if (!IsLayer3Header(header))
        return 0;
    const int base = Mpeg1Rates[(header[2] >> 2) & 0x3];
    switch (VersionBits(header)) {
    case 3:
        return base;
    case 2:
        return base / 2;
    default:
        return base / 4;
    }
}

int FrameSamples(const unsigned char* header)
{
    if (!IsLayer3Header(header))
        return 0;
    return VersionBits(header) == 3 ? 1152 : 576;
}

int FrameLength(const unsigned char* header)
{
    if (!IsLayer3Header(header))
        return 0;
    const bool mpeg1 = VersionBits(header) == 3;
    const int index = (header[2] >> 4) & 0xf;
    const int kbps = mpeg1 ? Mpeg1Bitrates[index] : Mpeg2Bitrates[index];
    const int padding = (header[2] >> 1) & 0x1;
    return (mpeg1 ? 144 : 72) * kbps * 1000 / SampleRate(header) + padding;
}

} // namespace Mp3Frames

qsizetype TMp3FrameSplitter::FindSync(qsizetype from, bool& needMore) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(Pending.constData());
    const qsizetype size = Pending.size();
    needMore = false;
    for (qsizetype at = from; at + HeaderBytes <= size; ++at) {
        const int length = Mp3Frames::FrameLength(data + at);
        if (length == 0)
            continue;
        // Out of step: a header is only believed when the next frame follows where it says.
        if (at + length + HeaderBytes > size) {
            needMore = true;
            return at;
        }
        const unsigned char* next = data + at + length;
        if (Mp3Frames::FrameLength(next) != 0 && SameStream(data + at, next))
            return at;
    }
    needMore = true;
    return -1;
}

QByteArray TMp3FrameSplitter::Add(const QByteArray& bytes)
{
    Pending.append(bytes.constData(), bytes.size());
    QByteArray frames;
    qsizetype at = 0;
    for (;;) {
        const auto* data = reinterpret_cast<const unsigned char*>(Pending.constData());
        const qsizetype size = Pending.size();
        if (Locked) {
            if (at + HeaderBytes > size)
                break;
            const int length = Mp3Frames::FrameLength(data + at);
            // A frame is given out once the next one starts where it ends: a frame cut short
            // by damage never reaches the file.
            if (length > 0 && at + length + HeaderBytes > size)
                break;
            if (length > 0 && Mp3Frames::FrameLength(data + at + length) != 0 &&
                SameStream(data + at, data + at + length)) {
                frames.append(Pending.constData() + at, length);
                ++FrameCount;
                at += length;
                continue;
            }
            Locked = false;
            if (length > 0)
                ++at; // this header lied; look for the step beyond it
        }
        bool needMore = false;
        const qsizetype sync = FindSync(at, needMore);
        if (sync < 0) {
            // Keep the last bytes: a header may begin in them.
            at = std::max(at, size - (HeaderBytes - 1));
            break;
        }
        at = sync;
        if (needMore)
            break;
        Locked = true;
    }
    Pending.remove(0, at);
    return frames;
}
