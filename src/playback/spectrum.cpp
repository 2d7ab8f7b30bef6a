/*
 * Keeps bar and peak heights for a spectrum display. Update scales each band against the loudest
 * magnitude seen since Reset, and SetBands and SetBox restart everything through Reset.
 */
#include "playback/spectrum.h"

#include <algorithm>
#include <cmath>

void TSpectrum::SetBands(int bands)
{
    bands = std::clamp(bands, 1, MaxBands);
    if (bands == BandCount)
        return;
    BandCount = bands;
    Reset();
}

void TSpectrum::SetBox(int width, int height)
{
    BoxWidth = std::max(width, 0);
    Height = std::max(height, 0);
    Reset();
}

void TSpectrum::Reset()
{
    // Bars share the box with a one-pixel gap between them. For example, BoxWidth 219 with 20
    // bands gives (219 - 19) / 20 = 10 pixels per bar.
    Width = std::max((BoxWidth - BandCount + 1) / BandCount, 0);
    Bars.fill(0);
    Peaks.fill(0);
    Level = 0;
}

bool TSpectrum::Update(const Sound::TFftData& magnitudes)
{
    for (int i = 0; i < BandCount; ++i)
        Level = std::max(Level, double(std::fabs(magnitudes[std::size_t(i)])));
    if (Level <= 0)
        return false;
    const auto sink = [](int& value, int height, int fall) {
        value = height < value ? value - fall : height;
        if (value < 0)
            value = 0;
    };
    for (int i = 0; i < BandCount; ++i) {
        // A value at 80% of Level reaches the full Height. With Height 100, a magnitude equal to
        // Level gives 125, which is capped at 100.
        const double scaled = std::fabs(magnitudes[std::size_t(i)]) * 100.0 / (0.8 * Level) * Height / 100.0;
        const int height = std::min(int(scaled), Height);
        sink(Peaks[std::size_t(i)], height, PeakFall);
        sink(Bars[std::size_t(i)], height, BarFall);
    }
    return true;
}
