#pragma once
// The one PCM format every channel decodes to. Fixing it makes byte positions comparable
// between files and runs, and lets the spectrum and the encoder read the tap directly.
#include <cstdint>

namespace PcmFormat {
constexpr int Rate = 44100;
constexpr int Channels = 2;
constexpr int BytesPerSample = 2; // signed 16-bit little-endian
constexpr int FrameBytes = Channels * BytesPerSample;
constexpr std::int64_t BytesPerSecond = std::int64_t(Rate) * FrameBytes;
} // namespace PcmFormat
