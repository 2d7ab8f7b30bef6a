#pragma once
// TSpectrum: the bar and peak heights of the spectrum display. Each frame takes the lowest
// Bands() magnitudes of the sound layer's FFT (bin k is k * 44100 / 1024 Hz), scales them
// against the loudest value seen since the last reset, so the display never clips, and lets
// bars and peak marks sink slowly. Drawing is the window's business; this class only keeps
// the numbers, so the console tool prints the same heights the window draws.
//
// Plain object; one thread at a time.
#include "playback/sound/sound.h"

#include <array>

class TSpectrum
{
public:
    static constexpr int MaxBands = 128;

    int PeakFall = 1; // pixels a peak mark sinks per frame
    int BarFall = 3;  // pixels a bar sinks per frame

    // A different number of bands restarts the heights and the scale.
    void SetBands(int bands);
    int Bands() const { return BandCount; }
    // The drawing box: bar heights reach at most its height. Restarts heights and scale.
    void SetBox(int width, int height);
    // Heights, peaks and the scale back to nothing (playback stopped, box resized).
    void Reset();
    // One frame. False when everything so far was silence (nothing to draw).
    bool Update(const Sound::TFftData& magnitudes);

    int BoxHeight() const { return Height; }
    // The width of one filled bar, with a pixel between bars.
    int BarWidth() const { return Width; }
    double MaxLevel() const { return Level; }
    int Bar(int band) const { return Bars[std::size_t(band)]; }
    int Peak(int band) const { return Peaks[std::size_t(band)]; }

private:
    int BandCount = 20;
    int BoxWidth = 0;
    int Height = 0;
    int Width = 0;
    double Level = 0;
    std::array<int, MaxBands + 1> Bars{};
    std::array<int, MaxBands + 1> Peaks{};
};
