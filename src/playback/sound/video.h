#pragma once
// The video side of the sound layer: internet TV streams played by GStreamer's playbin
// (HTTP progressive, MPEG-TS, HLS and whatever the installed plugins decode).
//
// Handles come from the sound layer's numbering, so a video handle never names a sound
// stream; a handle above 1 is success, 0 failure (ErrorGetCode then tells why, with the
// sound layer's codes). Every call may be made from any thread.
//
// Where the picture goes is chosen once per stream when it opens, by PLOXA_VIDEO_SINK (an
// element name or bin description, e.g. "fakesink"; "appsink" = frames painted by the
// program) or else by SetDefaultSink:
//  - Overlay: xvimagesink, else ximagesink, else glimagesink, drawing into the native window
//    given by SetVideoWindow (GstVideoOverlay; X11).
//  - Frames: an appsink; the program fetches the newest frame (LastFrame) and paints it. For
//    displays where a client window offers no overlay (Wayland) and for offscreen windows.
//
// Events run on the sound layer's callback thread (never a GStreamer thread), one at a time.
#include "playback/sound/sound.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

using HVIDEO = std::uint32_t;

namespace Video {

enum class EEvent
{
    // flag 1: buffering started (the picture waits), 0: finished.
    Buffering = 2,
    // The sink asked for its window; the layer has given it the one set by SetVideoWindow.
    AttachWindow = 3,
    // The stream ended or broke while playing.
    Ended = 4
};
using TEventProc = std::function<void(HVIDEO handle, EEvent kind, int flag)>;

enum class ESink
{
    Overlay,
    Frames
};

enum class EState
{
    Stopped = 0,
    Playing = 1,
    Buffering = 2,
    Paused = 3
};

// One picture in 32-bit BGRx (QImage::Format_RGB32 on little-endian machines).
struct TFrame
{
    QByteArray Pixels;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    quint64 Serial = 0;
};

// Prepares GStreamer; idempotent.
bool Init();
// Frees every video stream.
void Free();
bool IsInitialised();
int ErrorGetCode();

// The sink used when PLOXA_VIDEO_SINK is not set (default Frames).
void SetDefaultSink(ESink sink);
// The sink a display offers: Overlay on X11 ("xcb"), Frames elsewhere.
ESink SinkForPlatform(const QString& qtPlatformName);
// How long StreamCreateUrl waits for the first picture (default 20000 ms).
void SetOpenTimeout(int milliseconds);

// Opens the address and waits until the stream is ready to show (prerolled), failed, timed
// out or an AbortOpens came. Blocks: call it off the UI thread.
HVIDEO StreamCreateUrl(const QString& url, TEventProc proc);
// Ends every StreamCreateUrl still waiting (they fail with SoundError::Ended).
void AbortOpens();
// Once it returns, the stream's event function is neither running nor called again (unless
// StreamFree runs inside that very function). So an event function must never wait for the
// thread that frees its stream.
bool StreamFree(HVIDEO handle);
bool Play(HVIDEO handle);
bool Pause(HVIDEO handle);
bool Stop(HVIDEO handle);
EState State(HVIDEO handle);

// Seconds; 0 when not known (live).
double GetLength(HVIDEO handle);
double GetPosition(HVIDEO handle);
// 0 before anything arrived, the percentage while buffering, 100 once playing.
int GetCurrentBuffering(HVIDEO handle);
// 0 to 100.
bool SetVolume(HVIDEO handle, int volume);

// Native window for overlay sinks. handle 0 sets the window for streams opened later.
bool SetVideoWindow(HVIDEO handle, quintptr window);
// Redraws the picture after the window changed size or was uncovered.
bool WindowResize(HVIDEO handle);

// The stream has a picture (known once opened).
bool HasVideo(HVIDEO handle);
// Size of the pictures arriving now; 0 x 0 before the first.
bool VideoSize(HVIDEO handle, int& width, int& height);
// Pictures that reached the sink.
quint64 FrameCount(HVIDEO handle);
// The newest picture of a Frames sink; false when there is none.
bool LastFrame(HVIDEO handle, TFrame& frame);
// Video streams alive now (to check nothing is left behind).
int StreamCount();

} // namespace Video
