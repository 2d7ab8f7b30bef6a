#pragma once
// MPEG audio layer III frames in a byte stream: the header arithmetic and a splitter that
// turns the pieces of a network stream into whole frames, so a recording that copies a
// station's MP3 starts and ends on frame boundaries.
#include <QByteArray>

#include <cstdint>

namespace Mp3Frames {

// Length in bytes of the layer III frame whose 4-byte header starts at header (sync 0xFFE,
// a known version, layer III, a bitrate other than free or bad, a known sample rate);
// 0 when these bytes are not such a header.
int FrameLength(const unsigned char* header);
// Samples one frame holds (1152 for MPEG-1, 576 for MPEG-2 and 2.5) and its sample rate;
// 0 for bytes that are not a frame header.
int FrameSamples(const unsigned char* header);
int SampleRate(const unsigned char* header);

} // namespace Mp3Frames

class TMp3FrameSplitter
{
public:
    // Takes the next bytes of the stream and returns the whole frames completed by them, in
    // order; what is not a frame (tags, garbage, a damaged frame) is skipped. A frame is only
    // given out once the next frame's header follows it, so the latest frame always waits.
    QByteArray Add(const QByteArray& bytes);
    // Frames returned so far.
    std::int64_t Frames() const { return FrameCount; }

private:
    // Offset of the next believable frame start in Pending at or after from, needMore when the
    // bytes there do not yet tell; -1 when there is none (everything before from can go).
    qsizetype FindSync(qsizetype from, bool& needMore) const;

    QByteArray Pending;
    bool Locked = false;
    std::int64_t FrameCount = 0;
};
