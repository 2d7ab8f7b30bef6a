#pragma once
// Keeps the last 1024 mono samples that went to the output and turns them into the 512
// spectrum magnitudes on request. Written by the GStreamer streaming thread, read by any.
#include "playback/sound/sound.h"

#include <mutex>
#include <vector>

class TSpectrumBuffer
{
public:
    TSpectrumBuffer();

    // Interleaved signed 16-bit stereo frames.
    void Add(const qint16* frames, qsizetype frameCount);
    void Clear();
    void Compute(Sound::TFftData& magnitudes) const;

private:
    mutable std::mutex Mutex;
    std::vector<float> Ring;
    qsizetype Next = 0;
};
