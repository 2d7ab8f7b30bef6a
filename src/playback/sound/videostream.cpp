/*
 * Runs one GStreamer playbin per video handle and turns its bus, pad and appsink callbacks into
 * state the video table can query. Create builds the pipeline and its sink and attaches the bus;
 * Open takes it to PAUSED and waits on StateChanged for preroll, an error, the deadline or an
 * abort; Play, Pause and ApplyTarget change its state under ControlMutex. Callbacks from GStreamer
 * threads reach the stream only through Gate and update flags under StateMutex and the newest
 * picture under FrameMutex. Owner events go through the sync dispatcher under EventMutex, which
 * Close takes before tearing the pipeline down.
 */
#include "playback/sound/videostream.h"

#include "playback/sound/sounderror.h"
#include "playback/sound/soundlog.h"
#include "playback/sound/syncdispatcher.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <chrono>
#include <cstring>

namespace {
// A picture painted by the program is never larger than this: a 4K stream is scaled down
// before it is copied, so a small machine copies at most a full-HD frame per picture.
constexpr const char* FrameCaps = "video/x-raw,format=BGRx,width=[1,1920],height=[1,1080]";

// Text with a space, '=' or '!' is parsed as a bin description with ghost pads, e.g. "videoconvert
// ! ximagesink"; anything else is taken as a factory name such as "fakesink".
GstElement* MakeElement(const QByteArray& description)
{
    GstElement* element = nullptr;
    if (description.contains(' ') || description.contains('=') || description.contains('!')) {
        GError* error = nullptr;
        element = gst_parse_bin_from_description(description.constData(), TRUE, &error);
        if (error) {
            qCWarning(lcSound) << "sink" << description << "is not usable:" << error->message;
            g_error_free(error);
        }
    } else {
        element = gst_element_factory_make(description.constData(), nullptr);
    }
    // A fake output keeps real time, so positions and frame counts advance as on screen.
    if (element && description == "fakesink")
        g_object_set(element, "sync", TRUE, nullptr);
    return element;
}

// The first of the overlay sinks that can open the display.
GstElement* MakeOverlaySink()
{
    // Tries the sinks in this order; setting READY makes each one open the display, and one that
    // fails is returned to NULL and released before the next is tried.
    for (const char* name : {"xvimagesink", "ximagesink", "glimagesink"}) {
        GstElement* sink = gst_element_factory_make(name, nullptr);
        if (!sink)
            continue;
        // Takes the floating reference, so this function owns the sink it returns and can drop the
        // one it rejects.
        gst_object_ref_sink(sink);
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(sink, GST_STATE_NULL);
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "force-aspect-ratio"))
                g_object_set(sink, "force-aspect-ratio", TRUE, nullptr);
            return sink;
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    return nullptr;
}

int ErrorCodeOf(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    qCDebug(lcSound) << "video error:" << (error ? error->message : "") << (debug ? debug : "");
    // Resource errors map to FileOpen, a missing codec or plugin to Codec, other stream errors to
    // FileFormat, and anything else to Unknown.
    int code = SoundError::Unknown;
    if (error) {
        if (error->domain == GST_RESOURCE_ERROR)
            code = SoundError::FileOpen;
        else if (error->domain == GST_STREAM_ERROR)
            code =
                error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND ? SoundError::Codec : SoundError::FileFormat;
        else if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
            code = SoundError::Codec;
        g_error_free(error);
    }
    g_free(debug);
    return code;
}

// Returns a new reference the caller must unref: the sink itself when it implements the overlay
// interface, else the first overlay element inside a bin, else null.
GstVideoOverlay* OverlayOf(GstElement* sink)
{
    if (!sink)
        return nullptr;
    if (GST_IS_VIDEO_OVERLAY(sink))
        return GST_VIDEO_OVERLAY(gst_object_ref(sink));
    if (GST_IS_BIN(sink))
        if (GstElement* inner = gst_bin_get_by_interface(GST_BIN(sink), GST_TYPE_VIDEO_OVERLAY))
            return GST_VIDEO_OVERLAY(inner);
    return nullptr;
}
} // namespace

TVideoStream::TVideoStream(HVIDEO handle) : Self(handle)
{
}

TVideoStream::~TVideoStream()
{
    Close();
}

std::shared_ptr<TVideoStream> TVideoStream::Create(HVIDEO handle, const QString& sinkDescription,
                                                   Video::ESink sink, quintptr window, Video::TEventProc proc,
                                                   int& error)
{
    // Owned by a shared_ptr from the start, as Post and OnBuffering capture weak_from_this.
    std::shared_ptr<TVideoStream> stream(new TVideoStream(handle));
    stream->Proc = std::move(proc);
    stream->Window = window;
    stream->Pipeline = gst_element_factory_make("playbin", nullptr);
    if (!stream->Pipeline) {
        error = SoundError::Codec;
        return nullptr;
    }
    // Takes the floating reference so the unref in Close is what frees the pipeline.
    gst_object_ref_sink(stream->Pipeline);
    if (!stream->BuildSink(sinkDescription, sink)) {
        error = SoundError::Driver;
        return nullptr;
    }
    // PLOXA_AUDIO_SINK, when not blank, is built like a sink description; when it cannot be built
    // the audio-sink property is left unset.
    const QByteArray audio = qgetenv("PLOXA_AUDIO_SINK").trimmed();
    if (!audio.isEmpty())
        if (GstElement* audioSink = MakeElement(audio))
            g_object_set(stream->Pipeline, "audio-sink", audioSink, nullptr);
    stream->Gate.AttachBus(stream->Pipeline, &TVideoStream::BusCallback);
    // Opened last, once pipeline, sink, probe and bus are in place.
    stream->Gate.Open();
    return stream;
}

bool TVideoStream::BuildSink(const QString& sinkDescription, Video::ESink sink)
{
    const QByteArray wanted = sinkDescription.trimmed().toUtf8();
    // "appsink" always paints frames; an empty description follows sink, so Frames gives the
    // appsink and Overlay the first working overlay sink; any other text goes to MakeElement.
    PaintsFrames = wanted == "appsink" || (wanted.isEmpty() && sink == Video::ESink::Frames);
    if (PaintsFrames) {
        Sink = gst_element_factory_make("appsink", nullptr);
        if (Sink) {
            GstCaps* caps = gst_caps_from_string(FrameCaps);
            // One buffer with drop set keeps only the newest picture waiting, emit-signals is what
            // makes new-sample fire, and the caps limit what arrives to BGRx within 1920 x 1080.
            g_object_set(Sink, "caps", caps, "sync", TRUE, "max-buffers", 1, "drop", TRUE, "emit-signals",
                         TRUE, nullptr);
            gst_caps_unref(caps);
            // The gate, not the stream, is the signal's data, so NewSample reaches the stream only
            // through a pass.
            g_signal_connect(Sink, "new-sample", G_CALLBACK(&TVideoStream::NewSample), &Gate);
            gst_object_ref_sink(Sink);
        }
    } else if (!wanted.isEmpty()) {
        Sink = MakeElement(wanted);
        if (Sink)
            gst_object_ref_sink(Sink);
    } else {
        Sink = MakeOverlaySink();
    }
    if (!Sink)
        return false;
    g_object_set(Pipeline, "video-sink", Sink, nullptr);
    // An element without a static "sink" pad gets no probe, so its frame count and size stay 0.
    if (GstPad* pad = gst_element_get_static_pad(Sink, "sink")) {
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          &TVideoStream::FrameProbe, &Gate, nullptr);
        gst_object_unref(pad);
    }
    return true;
}

bool TVideoStream::Open(const QString& url, int timeoutMs, const std::function<bool()>& abort, int& error)
{
    g_object_set(Pipeline, "uri", url.toUtf8().constData(), nullptr);
    // PAUSED starts preroll asynchronously; ASYNC_DONE or an error on the bus ends the wait below.
    const GstStateChangeReturn change = gst_element_set_state(Pipeline, GST_STATE_PAUSED);
    std::unique_lock lock(StateMutex);
    // An error the bus has already set is kept over the generic FileOpen.
    if (change == GST_STATE_CHANGE_FAILURE && PendingError == 0)
        PendingError = SoundError::FileOpen;
    // A live source gives no first picture before it plays.
    if (change == GST_STATE_CHANGE_NO_PREROLL)
        Prerolled = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Waits in 50 ms slices so abort and the deadline are checked even when nothing notifies; with
    // the default 20000 ms that is about 400 rounds at most.
    while (!Prerolled && PendingError == 0) {
        if (abort && abort()) {
            error = SoundError::Ended;
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = SoundError::Timeout;
            return false;
        }
        StateChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
    // An error wins even when preroll also finished.
    if (PendingError != 0) {
        error = PendingError;
        return false;
    }
    return true;
}

void TVideoStream::Close()
{
    // Only the first call does the work; later calls, the destructor's included, return at once.
    if (Closed.exchange(true))
        return;
    // Waits for an event function that is running now; later ones see Closed.
    {
        std::lock_guard events(EventMutex);
    }
    Gate.Close();
    std::lock_guard control(ControlMutex);
    if (Pipeline) {
        // NULL stops the pipeline before its bus is detached and the reference released.
        gst_element_set_state(Pipeline, GST_STATE_NULL);
        Gate.DetachBus(Pipeline);
        gst_object_unref(Pipeline);
        Pipeline = nullptr;
    }
    if (Sink) {
        gst_object_unref(Sink);
        Sink = nullptr;
    }
    // Wakes an Open still waiting so it rechecks its abort function and deadline.
    StateChanged.notify_all();
}

void TVideoStream::Wake()
{
    std::lock_guard lock(StateMutex);
    StateChanged.notify_all();
}

bool TVideoStream::Play()
{
    bool wait = false;
    {
        std::lock_guard lock(StateMutex);
        if (Closed || Ended)
            return false;
        WantPlaying = true;
        // Only the wish is recorded while buffering; the end of buffering posts ApplyTarget, which
        // sets PLAYING.
        wait = BufferingNow;
    }
    // While the buffer fills the picture stays paused; the end of buffering starts it.
    if (wait)
        return true;
    std::lock_guard control(ControlMutex);
    return Pipeline && gst_element_set_state(Pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool TVideoStream::Pause()
{
    {
        std::lock_guard lock(StateMutex);
        if (Closed)
            return false;
        // Cleared first, so a buffering end that arrives later leaves the pipeline paused.
        WantPlaying = false;
    }
    std::lock_guard control(ControlMutex);
    return Pipeline && gst_element_set_state(Pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

Video::EState TVideoStream::State() const
{
    std::lock_guard lock(StateMutex);
    if (Closed || Ended)
        return Video::EState::Stopped;
    // Wanted playing gives Buffering or Playing; otherwise Paused once prerolled, else Stopped.
    if (WantPlaying)
        return BufferingNow ? Video::EState::Buffering : Video::EState::Playing;
    return Prerolled ? Video::EState::Paused : Video::EState::Stopped;
}

double TVideoStream::Length() const
{
    gint64 duration = 0;
    std::lock_guard control(ControlMutex);
    // A failed query or a non-positive value yields 0; nanoseconds are divided by GST_SECOND, so
    // 90000000000 gives 90 seconds.
    if (!Pipeline || !gst_element_query_duration(Pipeline, GST_FORMAT_TIME, &duration) || duration <= 0)
        return 0;
    return double(duration) / GST_SECOND;
}

double TVideoStream::Position() const
{
    gint64 position = 0;
    std::lock_guard control(ControlMutex);
    if (!Pipeline || !gst_element_query_position(Pipeline, GST_FORMAT_TIME, &position) || position <= 0)
        return 0;
    return double(position) / GST_SECOND;
}

int TVideoStream::Buffering() const
{
    std::lock_guard lock(StateMutex);
    if (BufferingNow)
        return BufferPercent;
    // Outside buffering, 100 needs the pipeline to have reported PLAYING; a paused stream gives 0.
    return Playing ? 100 : 0;
}

void TVideoStream::SetVolume(int volume)
{
    std::lock_guard control(ControlMutex);
    // Clamped and scaled to 0.0 to 1.0, so 150 gives 1.0 and 40 gives 0.4.
    if (Pipeline)
        g_object_set(Pipeline, "volume", qBound(0, volume, 100) / 100.0, nullptr);
}

void TVideoStream::SetWindow(quintptr window)
{
    // Stored for prepare-window-handle messages from sinks made later; window 0 is stored but not
    // handed to the sink.
    Window = window;
    std::lock_guard control(ControlMutex);
    if (!Sink || window == 0)
        return;
    if (GstVideoOverlay* overlay = OverlayOf(Sink)) {
        gst_video_overlay_set_window_handle(overlay, guintptr(window));
        gst_object_unref(overlay);
    }
}

void TVideoStream::Expose()
{
    std::lock_guard control(ControlMutex);
    if (!Sink)
        return;
    if (GstVideoOverlay* overlay = OverlayOf(Sink)) {
        gst_video_overlay_expose(overlay);
        gst_object_unref(overlay);
    }
}

bool TVideoStream::HasVideo() const
{
    std::lock_guard control(ControlMutex);
    if (!Pipeline)
        return false;
    gint videos = 0;
    // n-video is the number of video streams playbin found.
    g_object_get(Pipeline, "n-video", &videos, nullptr);
    return videos > 0;
}

void TVideoStream::Size(int& width, int& height) const
{
    std::lock_guard lock(StateMutex);
    width = Width;
    height = Height;
}

bool TVideoStream::LastFrame(Video::TFrame& frame) const
{
    std::lock_guard lock(FrameMutex);
    if (Newest.Pixels.isEmpty())
        return false;
    // QByteArray shares its data, so this copy does not duplicate the pixels.
    frame = Newest;
    return true;
}

void TVideoStream::Post(Video::EEvent kind, int flag)
{
    if (!Proc)
        return;
    // Captures a weak pointer and a copy of Proc: an event for a destroyed stream is dropped, and
    // one for a closed stream is skipped under EventMutex.
    TSyncDispatcher::Instance().Post([weak = weak_from_this(), proc = Proc, handle = Self, kind, flag] {
        const std::shared_ptr<TVideoStream> self = weak.lock();
        if (!self)
            return;
        std::lock_guard events(self->EventMutex);
        if (!self->Closed)
            proc(handle, kind, flag);
    });
}

void TVideoStream::OnBuffering(int percent)
{
    bool started = false;
    bool finished = false;
    bool playing = false;
    {
        std::lock_guard lock(StateMutex);
        BufferPercent = percent;
        // Percents 0, 40, 100 mark the start at 0 (event flag 1), only record 40, and mark the
        // finish at 100 (flag 0).
        if (percent < 100 && !BufferingNow) {
            BufferingNow = true;
            started = true;
        } else if (percent >= 100 && BufferingNow) {
            BufferingNow = false;
            finished = true;
        }
        // Only when play is wanted is ApplyTarget posted, which pauses at the start of buffering
        // and plays at its end.
        playing = WantPlaying;
    }
    if (!started && !finished)
        return;
    // State changes are not made on a streaming thread: the callback thread makes them.
    if (playing)
        TSyncDispatcher::Instance().Post([weak = weak_from_this()] {
            const std::shared_ptr<TVideoStream> self = weak.lock();
            if (self)
                self->ApplyTarget();
        });
    Post(Video::EEvent::Buffering, started ? 1 : 0);
}

void TVideoStream::ApplyTarget()
{
    GstState target = GST_STATE_PAUSED;
    {
        std::lock_guard lock(StateMutex);
        if (Closed || Ended)
            return;
        // PLAYING only when play is wanted and buffering is over; anything else pauses.
        if (WantPlaying && !BufferingNow)
            target = GST_STATE_PLAYING;
    }
    std::lock_guard control(ControlMutex);
    if (Pipeline)
        gst_element_set_state(Pipeline, target);
}

void TVideoStream::OnMessage(GstMessage* message)
{
    if (Closed)
        return;
    // ASYNC_DONE and STATE_CHANGED count only when they come from the playbin itself, not from its
    // children.
    const bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(Pipeline);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const int code = ErrorCodeOf(message);
        bool report = false;
        {
            std::lock_guard lock(StateMutex);
            // The first error is kept; later ones do not overwrite it.
            if (PendingError == 0)
                PendingError = code;
            // Before preroll an error only fails Open; after it, the stream ends and Ended is
            // posted once.
            report = Prerolled && !Ended;
            Ended = Ended || Prerolled;
        }
        StateChanged.notify_all();
        if (report)
            Post(Video::EEvent::Ended, 0);
        break;
    }
    case GST_MESSAGE_EOS: {
        bool report = false;
        {
            std::lock_guard lock(StateMutex);
            // EOS and an error share the Ended flag, so the owner hears Ended once.
            report = !Ended;
            Ended = true;
        }
        if (report)
            Post(Video::EEvent::Ended, 0);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (fromPipeline) {
            std::lock_guard lock(StateMutex);
            Prerolled = true;
            StateChanged.notify_all();
        }
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (fromPipeline) {
            GstState now = GST_STATE_NULL;
            gst_message_parse_state_changed(message, nullptr, &now, nullptr);
            std::lock_guard lock(StateMutex);
            Playing = now == GST_STATE_PLAYING;
        }
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 0;
        gst_message_parse_buffering(message, &percent);
        OnBuffering(percent);
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_is_video_overlay_prepare_window_handle_message(message)) {
            // With no window stored the sink's handle is left unset, but AttachWindow is still
            // posted.
            const quintptr window = Window;
            if (window != 0)
                gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)),
                                                    guintptr(window));
            Post(Video::EEvent::AttachWindow, 0);
        }
        break;
    default:
        break;
    }
}

void TVideoStream::OnFrame(GstBuffer* buffer, GstCaps* caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    // Only plane 0 is copied, stride times height bytes: 1920 x 1080 BGRx with a 7680 stride gives
    // 8294400 bytes; a shorter mapping drops the frame.
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const gsize needed = gsize(stride) * gsize(height);
    if (map.size >= needed) {
        std::lock_guard lock(FrameMutex);
        Newest.Pixels = QByteArray(reinterpret_cast<const char*>(map.data), qsizetype(needed));
        Newest.Width = GST_VIDEO_INFO_WIDTH(&info);
        Newest.Height = height;
        Newest.Stride = stride;
        // Serial is the buffer count at copy time, so a caller can tell a new picture from one it
        // has shown.
        Newest.Serial = FrameCounter.load();
    }
    gst_buffer_unmap(buffer, &map);
}

GstBusSyncReply TVideoStream::BusCallback(GstBus*, GstMessage* message, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TVideoStream* self = pass.Owner<TVideoStream>())
        self->OnMessage(message);
    // Every message is consumed here and never queued on the bus.
    return GST_BUS_DROP;
}

GstPadProbeReturn TVideoStream::FrameProbe(GstPad*, GstPadProbeInfo* info, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    auto* self = pass.Owner<TVideoStream>();
    if (!self)
        return GST_PAD_PROBE_OK;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        // Counts every buffer reaching the sink pad, whatever the sink does with it.
        ++self->FrameCounter;
    } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
               event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        GstVideoInfo video;
        if (caps && gst_video_info_from_caps(&video, caps)) {
            std::lock_guard lock(self->StateMutex);
            // Size follows each caps event, so it is known as soon as a format is negotiated.
            self->Width = GST_VIDEO_INFO_WIDTH(&video);
            self->Height = GST_VIDEO_INFO_HEIGHT(&video);
        }
    }
    return GST_PAD_PROBE_OK;
}

GstFlowReturn TVideoStream::NewSample(GstElement* sink, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    auto* self = pass.Owner<TVideoStream>();
    if (!self)
        return GST_FLOW_OK;
    // Pulls the sample the signal announced.
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_OK;
    if (GstBuffer* buffer = gst_sample_get_buffer(sample))
        self->OnFrame(buffer, gst_sample_get_caps(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}
