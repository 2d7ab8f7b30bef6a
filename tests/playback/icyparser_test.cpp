// Splitting shoutcast bodies into audio and metadata, whatever the network's piece sizes.
#include "playback/sound/icyparser.h"

#include <gtest/gtest.h>

namespace {
// Shoutcast metadata framing: one length byte counting 16-byte units, then the text padded with
// NULs. "StreamTitle='A - B';" has 20 bytes, so it becomes 2 units, 32 bytes of text and padding
// after a length byte of 2.
QByteArray Block(const QByteArray& text)
{
    QByteArray block = text;
    const int units = int((block.size() + 15) / 16);
    block.append(QByteArray(units * 16 - block.size(), '\0'));
    return char(units) + block;
}

TEST(IcyParserTest, SplitsAudioAndMetadataForAnyPieceSize)
{
    const int interval = 10;
    QByteArray audio;
    QByteArray body;
    // After each 10 audio bytes comes either a metadata block or a single zero length byte, so
    // five parts give two metadata texts.
    for (int i = 0; i < 5; ++i) {
        const QByteArray part(interval, char('a' + i));
        audio += part;
        body += part;
        if (i == 1)
            body += Block("StreamTitle='A - B';");
        else if (i == 3)
            body += Block("StreamTitle='" + QByteArray(300, 'x') + "';"); // several length units
        else
            body += '\0'; // no change
    }
    // Piece sizes cut through length bytes, audio and blocks at different places: 1, 3, 16, 17 and
    // the whole body at once.
    for (const int piece : {1, 3, 16, 17, int(body.size())}) {
        SCOPED_TRACE(piece);
        TIcyParser parser(interval);
        QByteArray gotAudio;
        QByteArrayList gotMeta;
        for (qsizetype at = 0; at < body.size(); at += piece) {
            const TIcyParser::TResult result =
                parser.Feed(body.constData() + at, std::min<qsizetype>(piece, body.size() - at));
            gotAudio += result.Audio;
            gotMeta += result.Metadata;
        }
        EXPECT_EQ(gotAudio, audio);
        ASSERT_EQ(gotMeta.size(), 2);
        EXPECT_EQ(gotMeta[0], QByteArray("StreamTitle='A - B';"));
        // "StreamTitle='" (13), 300 x's and "';" (2) make 315 bytes; the NUL padding up to 320
        // must be gone.
        EXPECT_EQ(gotMeta[1].size(), 300 + 15);
    }
}

TEST(IcyParserTest, WithoutIntervalEverythingIsAudio)
{
    // A zero or negative interval means no metadata is interleaved, so even a zero length byte and
    // title text pass through as audio.
    for (const qint64 interval : {qint64(0), qint64(-5)}) {
        TIcyParser parser(interval);
        const QByteArray data("\x00\x01StreamTitle='x';", 18);
        const TIcyParser::TResult result = parser.Feed(data.constData(), data.size());
        EXPECT_EQ(result.Audio, data);
        EXPECT_TRUE(result.Metadata.isEmpty());
    }
}

// A length byte of 255 means 255 * 16 = 4080 bytes, the largest block. Its text has no NULs and so
// stays whole, while the one-byte "t" block loses its 15 bytes of padding.
TEST(IcyParserTest, LargestBlockIsAcceptedAndZeroPaddingDropped)
{
    TIcyParser parser(4);
    QByteArray body = "abcd";
    body += char(255);
    body += QByteArray(255 * 16, 'm');
    body += "efgh";
    body += Block("t");
    const TIcyParser::TResult result = parser.Feed(body.constData(), body.size());
    EXPECT_EQ(result.Audio, QByteArray("abcdefgh"));
    ASSERT_EQ(result.Metadata.size(), 2);
    EXPECT_EQ(result.Metadata[0].size(), 255 * 16);
    EXPECT_EQ(result.Metadata[1], QByteArray("t"));
}
} // namespace
