#pragma once
// The sound layer: the one interface the player, recording, spectrum and tag code talk to.
//
// Handles are unsigned 32-bit numbers, 0 = nothing / failure; a failing call sets the calling
// thread's error code (SoundErrorGetCode, sounderror.h). Every call may be made from any
// thread. Positions and lengths are byte counts of the decoded sound, which is always
// 44100 Hz, 16-bit, stereo (176400 bytes a second), so byte positions saved in ".pos" files
// stay valid between runs.
//
// Callbacks (syncs, encoder notifications) run on the layer's own callback thread, one at a
// time, never on a GStreamer or network thread, so they may call back into the layer, free
// the channel or hand over to the UI thread. The download callback is the exception: it runs
// on the stream's network thread and must only note what happened (set flags), never free
// the stream.
//
// Playback goes through GStreamer (decoding, resampling, volume, output). The output element
// is chosen by PLOXA_AUDIO_SINK (an element name such as "fakesink" or "pulsesink", or a
// bin description); the default is autoaudiosink. fakesink runs with sync=true so positions
// advance in real time.
#include <QByteArrayList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

using HSOUND = std::uint32_t;

namespace Sound {

enum class EChannelState
{
    Stopped = 0,
    Playing = 1,
    Stalled = 2,
    Paused = 3
};
// Which header or metadata text ChannelGetTags returns.
enum class ETagKind
{
    HttpHeaders = 3,
    IcyHeaders = 4,
    Meta = 5,
    // HLS: the attribute list of the variant stream playing ("BANDWIDTH=...,CODECS=...").
    Variant = 6
};
enum class ESyncKind
{
    End = 2,
    Meta = 4,
    Stall = 6
};
// StreamGetFilePosition modes: where the decoder reads, how much arrived, end of the buffer.
enum class EFilePosition
{
    Decoding = 0,
    Downloaded = 1,
    End = 2
};
enum class EAttribute
{
    Volume = 2
};

// Stream creation flags.
constexpr std::uint32_t StreamDecodeOnly = 0x200000; // no playback: tag reading only
constexpr std::uint32_t StreamStatus = 0x800000;     // header lines go to the download callback
// Encoder flags.
constexpr std::uint32_t EncodeNoHeader = 0x1;     // no WAV header in front of the PCM
constexpr std::uint32_t EncodeAutoFree = 0x40000; // the encoder ends with its channel

// Encoder notification statuses.
constexpr int EncodeNotifyDied = 1;  // the program ended on its own
constexpr int EncodeNotifyFreed = 5; // stopped by EncodeStop or with its channel

constexpr int FftSize = 1024;
using TFftData = std::array<float, FftSize / 2>;

// Network data as it arrives; (nullptr, 0) once when the connection ends or fails (not when
// the stream is freed). With StreamStatus the header block comes first as one text.
using TDownloadProc = std::function<void(const char* data, std::size_t length)>;
// sync: the sync handle; data: Stall gives 0 when stalled and 1 when resumed, else 0.
using TSyncProc = std::function<void(HSOUND sync, HSOUND channel, std::uint32_t data)>;
using TEncodeNotifyProc = std::function<void(HSOUND encoder, int status)>;

// Waits until the callbacks queued so far have run, so objects they use can be destroyed
// after freeing the channels. Returns at once on the callback thread. Never call it from a
// thread a running callback may be waiting for (a callback that hands over to the UI thread
// synchronously would wait forever for a UI thread that waits here).
void FlushCallbacks();

// Prepares GStreamer and the callback thread; a second call fails with SoundError::Already.
bool Init();
// Frees every stream and encoder; the layer then needs Init again.
bool Free();
bool IsInitialised();
int ErrorGetCode();
// How long StreamCreateUrl waits for the server's first data and for the decoder to find
// the format (each); default 15000 ms.
void SetNetTimeout(int milliseconds);

// Opens and prerolls a local file. flags: 0 or StreamDecodeOnly.
HSOUND StreamCreateFile(const QString& path, std::uint32_t flags);
// Connects to an http(s) address and waits for the first data; playback begins with
// ChannelPlay. flags: 0 or StreamStatus. download may be empty. An adaptive playlist (HLS,
// DASH) found there is played through GStreamer's own HTTP source and demuxer, keeping this
// contract: the download callback gets the status lines and, once, (nullptr, 0) when the
// stream ends or fails while open; StreamGetFilePosition's End is -1 (no buffer
// information: GStreamer buffers), Downloaded and Decoding the segment bytes fetched so far.
HSOUND StreamCreateUrl(const QString& url, std::uint32_t flags, TDownloadProc download);
bool StreamFree(HSOUND handle);
// -1 on failure. Network streams: bytes taken by the decoder, bytes received, and the
// buffer's size (the bytes still buffered once the connection has ended). Files: the
// decoder's estimated file offset, the file size, the file size.
std::int64_t StreamGetFilePosition(HSOUND handle, EFilePosition mode);

bool ChannelPlay(HSOUND handle, bool restart = false);
bool ChannelPause(HSOUND handle);
EChannelState ChannelIsActive(HSOUND handle);
// Length in bytes, 0 = not known (live streams); -1 on failure.
std::int64_t ChannelGetLength(HSOUND handle);
std::int64_t ChannelGetPosition(HSOUND handle);
// Seeks a file stream and returns once the new position holds.
bool ChannelSetPosition(HSOUND handle, std::int64_t bytes);
double ChannelBytes2Seconds(HSOUND handle, std::int64_t bytes);
std::int64_t ChannelSeconds2Bytes(HSOUND handle, double seconds);
// Volume: 0 (silent) to 1 (full).
bool ChannelSetAttribute(HSOUND handle, EAttribute attribute, float value);
bool ChannelGetAttribute(HSOUND handle, EAttribute attribute, float& value);
// Header lines (without the line ends) or the last metadata text as one entry. Empty with
// SoundError::NotAvailable when the stream has no such tags: IcyHeaders only exist for
// servers answering "ICY 200 OK", HttpHeaders for the others. Adaptive streams give the
// headers of the playlist's answer, their timed ID3 title as a shoutcast metadata text
// (Meta) and, for an HLS master playlist, the variant playing (Variant).
QByteArrayList ChannelGetTags(HSOUND handle, ETagKind kind);
// Returns the sync handle, 0 on failure.
HSOUND ChannelSetSync(HSOUND handle, ESyncKind kind, TSyncProc proc);
bool ChannelRemoveSync(HSOUND handle, HSOUND sync);
// Magnitudes of a 1024-sample FFT (Hann window) of the sound now playing; bin k is
// k * 44100 / 1024 Hz. A full-scale sine gives about 0.5 at its bin.
bool ChannelGetFft(HSOUND handle, TFftData& data);

// Starts a program (command line with the usual quoting) that reads the channel's PCM from
// its standard input, led by a WAV header unless EncodeNoHeader. Returns the encoder handle.
HSOUND EncodeStart(HSOUND channel, const QString& commandLine, std::uint32_t flags);
// For a channel playing an MP3 station (ChannelIsMp3Stream): writes the station's own MP3
// frames, as received and without the ICY metadata, into path; no decoding or encoding is
// involved and the file starts and ends on whole frames. The returned encoder handle works
// like EncodeStart's (EncodeSetNotify, EncodeStop, EncodeIsActive); its notification says
// EncodeNotifyDied when the file could not take more (a full disk). 0 with
// SoundError::NotAvailable for other channels, SoundError::Create when path cannot be written.
HSOUND EncodeCopyStart(HSOUND channel, const QString& path);
// True when the channel is a network station (not an adaptive one) whose data is MP3.
bool ChannelIsMp3Stream(HSOUND channel);
bool EncodeSetNotify(HSOUND encoder, TEncodeNotifyProc proc);
// Stops every encoder of the channel and waits until their programs have finished writing.
bool EncodeStop(HSOUND channel);
// Playing when an encoder of the channel is running, else Stopped.
EChannelState EncodeIsActive(HSOUND channel);

// Tag of a StreamDecodeOnly (or any file) stream: format with %TRCK, %TITL, %ARTI, %ALBM,
// %GNRE, %YEAR, %CMNT replaced by the tag values (empty when absent).
QString TagsRead(HSOUND handle, const QString& format);

} // namespace Sound
