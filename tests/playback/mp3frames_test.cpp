// MP3 frame headers and the splitter that cuts a station's bytes into whole frames.
#include "playback/sound/mp3frames.h"
#include "support/audiofixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(Mp3Frames, LengthFollowsFromTheHeader)
{
    struct TCase
    {
        unsigned char B1, B2;
        int Length;
        const char* What;
    };
    const TCase cases[] = {
        {0xfb, 0x90, 417, "MPEG-1 128 kbit/s 44100 Hz"},
        {0xfb, 0x92, 418, "the same with padding"},
        {0xfb, 0xe4, 960, "MPEG-1 320 kbit/s 48000 Hz"},
        {0xf3, 0x88, 288, "MPEG-2 64 kbit/s 16000 Hz"},
        {0xe3, 0x44, 192, "MPEG-2.5 32 kbit/s 12000 Hz"},
        {0xfd, 0x90, 0, "layer II is not taken"},
        {0xf9, 0x50, 0, "AAC ADTS (layer 0) is not a frame"},
        {0xfb, 0xf0, 0, "bad bitrate"},
        {0xfb, 0x0c, 0, "free bitrate and reserved rate"},
        {0xeb, 0x90, 0, "reserved version"},
    };
    for (const TCase& c : cases) {
        const unsigned char header[4] = {0xff, c.B1, c.B2, 0xc4};
        EXPECT_EQ(Mp3Frames::FrameLength(header), c.Length) << c.What;
    }
    const unsigned char noSync[4] = {0xfe, 0xfb, 0x90, 0xc4};
    EXPECT_EQ(Mp3Frames::FrameLength(noSync), 0);
}

// Frames of a real MP3: what lame wrote, cut where each header says.
QList<QByteArray> FramesOf(const QByteArray& mp3)
{
    QList<QByteArray> frames;
    for (qsizetype at = 0; at + 4 <= mp3.size();) {
        const int length = Mp3Frames::FrameLength(reinterpret_cast<const unsigned char*>(mp3.constData() + at));
        if (length == 0 || at + length > mp3.size())
            break;
        frames << mp3.mid(at, length);
        at += length;
    }
    return frames;
}

TEST(Mp3Frames, SplitterGivesWholeFramesWhateverThePieces)
{
    const QByteArray mp3 = StreamMp3(1.0);
    ASSERT_FALSE(mp3.isEmpty());
    const QList<QByteArray> frames = FramesOf(mp3);
    ASSERT_GT(frames.size(), 30);
    EXPECT_EQ(frames.join().size(), mp3.size()) << "the fixture is whole frames";

    // Garbage before the stream, pieces of every size, a frame's worth that is broken.
    const QByteArray garbage("\xff\xfb garbage ID3\x03\x00 \xff\xf1\x50\x80", 22);
    const QByteArray broken = frames[5].left(100);
    const QByteArray stream = garbage + frames.mid(0, 5).join() + broken + frames.mid(5).join();
    for (const int piece : {1, 7, 418, 5000}) {
        TMp3FrameSplitter splitter;
        QByteArray out;
        for (qsizetype at = 0; at < stream.size(); at += piece)
            out += splitter.Add(stream.mid(at, piece));
        SCOPED_TRACE(piece);
        // Garbage and the damaged frame are left out; the last frame waits for a successor.
        EXPECT_EQ(out, frames.mid(0, frames.size() - 1).join());
        EXPECT_EQ(splitter.Frames(), frames.size() - 1);
    }
}

} // namespace
