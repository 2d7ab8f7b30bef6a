// The spectrum display's heights: scaling against the loudest value, bars and peaks sinking,
// resets, and a sine tone played through the sound layer peaking in its own bar.
#include "playback/sound/sound.h"
#include "playback/spectrum.h"
#include "support/audiofixtures.h"
#include "support/waitfor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Sound::TFftData Frame(std::initializer_list<std::pair<int, float>> bins)
{
    Sound::TFftData data{};
    for (const auto& [bin, value] : bins)
        data[std::size_t(bin)] = value;
    return data;
}

TEST(Spectrum, SilenceDrawsNothing)
{
    TSpectrum spectrum;
    spectrum.SetBox(200, 50);
    EXPECT_FALSE(spectrum.Update(Sound::TFftData{}));
    for (int i = 0; i < spectrum.Bands(); ++i)
        EXPECT_EQ(spectrum.Bar(i), 0);
}

TEST(Spectrum, LoudestValueFillsTheBoxAndBarsSinkFasterThanPeaks)
{
    TSpectrum spectrum;
    spectrum.SetBox(200, 50);
    EXPECT_EQ(spectrum.BarWidth(), (200 - 20 + 1) / 20);
    ASSERT_TRUE(spectrum.Update(Frame({{3, 0.5f}, {7, 0.2f}, {30, 9.0f}})));
    // Band 30 is not drawn, so it does not set the scale.
    EXPECT_DOUBLE_EQ(spectrum.MaxLevel(), 0.5);
    EXPECT_EQ(spectrum.Bar(3), 50); // 0.5 / (0.8 * 0.5) of the box, cut to the box
    EXPECT_EQ(spectrum.Bar(7), 25); // 0.2 / 0.4 * 50
    spectrum.Update(Frame({{3, 0.0001f}}));
    EXPECT_EQ(spectrum.Bar(3), 47);
    EXPECT_EQ(spectrum.Peak(3), 49);
    spectrum.Update(Frame({{3, 0.0001f}}));
    EXPECT_EQ(spectrum.Bar(7), 19);
    // A louder frame lifts at once.
    spectrum.Update(Frame({{7, 0.5f}}));
    EXPECT_EQ(spectrum.Bar(7), 50);
}

TEST(Spectrum, NewBandCountOrBoxRestartsHeightsAndScale)
{
    TSpectrum spectrum;
    spectrum.SetBox(200, 50);
    spectrum.Update(Frame({{3, 0.5f}}));
    spectrum.SetBands(20); // the same count keeps everything
    EXPECT_EQ(spectrum.Bar(3), 50);
    spectrum.SetBands(50);
    EXPECT_EQ(spectrum.Bar(3), 0);
    EXPECT_EQ(spectrum.MaxLevel(), 0);
    spectrum.Update(Frame({{3, 0.5f}}));
    spectrum.SetBox(600, 300);
    EXPECT_EQ(spectrum.Peak(3), 0);
    EXPECT_EQ(spectrum.BarWidth(), (600 - 50 + 1) / 50);
}

TEST(Spectrum, SineTonePeaksInItsBar)
{
    ASSERT_TRUE(Sound::Init() || Sound::IsInitialised());
    QTemporaryDir dir;
    // Bin 10 is 10 * 44100 / 1024 = 430.7 Hz.
    const QString path = dir.filePath("tone.mp3");
    ASSERT_TRUE(WriteMp3(path, SinePcm(3.0, 430.7)));
    const HSOUND channel = Sound::StreamCreateFile(path, 0);
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(Sound::ChannelPlay(channel));
    ASSERT_TRUE(WaitFor([&] { return Sound::ChannelGetPosition(channel) > 176400; }, 20000));
    TSpectrum spectrum;
    spectrum.SetBox(200, 100);
    Sound::TFftData data{};
    ASSERT_TRUE(Sound::ChannelGetFft(channel, data));
    ASSERT_TRUE(spectrum.Update(data));
    int loudest = 0;
    for (int i = 1; i < spectrum.Bands(); ++i)
        if (spectrum.Bar(i) > spectrum.Bar(loudest))
            loudest = i;
    EXPECT_EQ(loudest, 10);
    EXPECT_EQ(spectrum.Bar(10), 100);
    EXPECT_LT(spectrum.Bar(3), 20);
    Sound::StreamFree(channel);
    Sound::FlushCallbacks();
}

} // namespace
