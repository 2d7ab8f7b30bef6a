// The panel's spectrum box on the offscreen platform: bars and peaks in their colours, an
// empty box after a reset, and a box too small to draw in.
#include "shell/player/visualbox.h"

#include <gtest/gtest.h>

namespace {

Sound::TFftData Tone(int bin)
{
    Sound::TFftData data{};
    data[std::size_t(bin)] = 0.5f;
    return data;
}

int CountColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

TEST(VisualBox, DrawsTheLoudBandAndEmptiesOnReset)
{
    TVisualBox box;
    box.resize(102, 26);
    box.Draw(Tone(5));
    const QImage& frame = box.BackBuffer();
    ASSERT_EQ(frame.size(), QSize(102, 26));
    // Band 5's full-height bar (4 pixels and its right edge) in the bar colour.
    const int x = 1 + 5 * (box.Spectrum().BarWidth() + 1);
    EXPECT_EQ(frame.pixelColor(x + 1, 20), box.BarColor);
    EXPECT_NE(frame.pixelColor(1 + 2 * (box.Spectrum().BarWidth() + 1), 20), box.BarColor);
    EXPECT_GT(CountColour(frame, box.BarColor), 0);

    box.Reset();
    EXPECT_EQ(CountColour(box.BackBuffer(), box.BarColor), 0);
    EXPECT_EQ(box.Spectrum().MaxLevel(), 0);
}

TEST(VisualBox, SmallBoxIsNeverDrawn)
{
    TVisualBox box;
    box.resize(102, 10);
    box.Draw(Tone(5));
    EXPECT_TRUE(box.BackBuffer().isNull());
    EXPECT_EQ(box.Spectrum().MaxLevel(), 0);
}

} // namespace
