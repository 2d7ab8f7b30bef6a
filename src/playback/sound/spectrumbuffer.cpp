/*
 * Keeps a ring of the most recent mono samples taken from interleaved 16-bit stereo output and
 * turns a snapshot of it into spectrum magnitudes. Add writes at Next and advances it, Clear
 * zeroes the ring, and Compute copies the ring oldest-first before running a Hann-windowed real
 * FFT. The mutex covers only the ring and Next, so the FFT itself runs unlocked.
 */
#include "playback/sound/spectrumbuffer.h"

#include "playback/sound/pcmformat.h"

#include <gst/fft/gstfftf32.h>

#include <cmath>

TSpectrumBuffer::TSpectrumBuffer() : Ring(Sound::FftSize, 0.0f)
{
}

void TSpectrumBuffer::Add(const qint16* frames, qsizetype frameCount)
{
    std::lock_guard lock(Mutex);
    // Only the newest FftSize frames matter.
    const qsizetype skip = frameCount > Sound::FftSize ? frameCount - Sound::FftSize : 0;
    for (qsizetype i = skip; i < frameCount; ++i) {
        const qint16* frame = frames + i * PcmFormat::Channels;
        // Averages left and right and divides by 32768, so the frame (16384, 0) gives 0.25.
        Ring[size_t(Next)] = (float(frame[0]) + float(frame[1])) / (2.0f * 32768.0f);
        Next = (Next + 1) % Sound::FftSize;
    }
}

void TSpectrumBuffer::Clear()
{
    std::lock_guard lock(Mutex);
    std::fill(Ring.begin(), Ring.end(), 0.0f);
    Next = 0;
}

void TSpectrumBuffer::Compute(Sound::TFftData& magnitudes) const
{
    std::vector<float> samples(Sound::FftSize);
    {
        std::lock_guard lock(Mutex);
        for (qsizetype i = 0; i < Sound::FftSize; ++i)
            samples[size_t(i)] = Ring[size_t((Next + i) % Sound::FftSize)];
    }
    std::vector<GstFFTF32Complex> bins(Sound::FftSize / 2 + 1);
    GstFFTF32* fft = gst_fft_f32_new(Sound::FftSize, FALSE);
    gst_fft_f32_window(fft, samples.data(), GST_FFT_WINDOW_HANN);
    gst_fft_f32_fft(fft, samples.data(), bins.data());
    gst_fft_f32_free(fft);
    const float scale = 2.0f / float(Sound::FftSize);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::hypot(bins[k].r, bins[k].i) * scale;
}
