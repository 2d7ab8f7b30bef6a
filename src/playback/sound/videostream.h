#pragma once
// One video stream of the sound layer: playbin with a video sink of the chosen kind. Bus
// messages are handled synchronously on GStreamer's threads, where they only record state;
// state changes they call for (pausing while the network buffer fills) and the owner's events
// go to the sound layer's callback thread.
//
// Held by shared_ptr in the handle table (video.cpp); Close() is idempotent and must not be
// called from a GStreamer thread.
#include "playback/sound/callbackgate.h"
#include "playback/sound/video.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gst/gst.h>

class TVideoStream : public std::enable_shared_from_this<TVideoStream>
{
public:
    // sinkDescription: an element name or bin description; "appsink" selects frames.
    static std::shared_ptr<TVideoStream> Create(HVIDEO handle, const QString& sinkDescription,
                                                Video::ESink sink, quintptr window, Video::TEventProc proc,
                                                int& error);
    ~TVideoStream();
    TVideoStream(const TVideoStream&) = delete;
    TVideoStream& operator=(const TVideoStream&) = delete;

    // Prerolls url; false with error on failure, timeout or when abort() turns true.
    bool Open(const QString& url, int timeoutMs, const std::function<bool()>& abort, int& error);
    void Close();

    HVIDEO Handle() const { return Self; }
    bool Play();
    bool Pause();
    Video::EState State() const;
    double Length() const;
    double Position() const;
    int Buffering() const;
    void SetVolume(int volume);
    void SetWindow(quintptr window);
    void Expose();
    bool HasVideo() const;
    void Size(int& width, int& height) const;
    quint64 Frames() const { return FrameCounter; }
    bool LastFrame(Video::TFrame& frame) const;
    // Wakes a waiting Open (an abort turned true).
    void Wake();

private:
    explicit TVideoStream(HVIDEO handle);
    bool BuildSink(const QString& sinkDescription, Video::ESink sink);
    void OnMessage(GstMessage* message);
    void OnBuffering(int percent);
    void OnFrame(GstBuffer* buffer, GstCaps* caps);
    void Post(Video::EEvent kind, int flag);
    void ApplyTarget();

    // GStreamer's callbacks; their data is the stream's Gate.
    static GstBusSyncReply BusCallback(GstBus*, GstMessage* message, gpointer gate);
    static GstPadProbeReturn FrameProbe(GstPad* pad, GstPadProbeInfo* info, gpointer gate);
    static GstFlowReturn NewSample(GstElement* sink, gpointer gate);

    const HVIDEO Self;
    // Opened once the pipeline is built, closed first thing in Close().
    TCallbackGate Gate{this};
    // Held around every use of Pipeline after Open, so Close never frees it under a caller on
    // another thread (the picture-start thread, the callback thread). Never taken on a
    // GStreamer thread.
    mutable std::mutex ControlMutex;
    GstElement* Pipeline = nullptr;
    GstElement* Sink = nullptr;
    bool PaintsFrames = false;
    Video::TEventProc Proc;
    std::atomic<quintptr> Window{0};

    mutable std::mutex StateMutex;
    std::condition_variable StateChanged;
    bool Prerolled = false;
    int PendingError = 0;
    bool Ended = false;
    bool WantPlaying = false;
    bool Playing = false;
    bool BufferingNow = false;
    int BufferPercent = 0;
    int Width = 0;
    int Height = 0;
    std::atomic<bool> Closed{false};
    // Held while the owner's event function runs; Close() takes it once, so no call is still
    // running when it returns. Recursive: the function may free its own stream.
    std::recursive_mutex EventMutex;
    std::atomic<quint64> FrameCounter{0};

    mutable std::mutex FrameMutex;
    Video::TFrame Newest;
};
