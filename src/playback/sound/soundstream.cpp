/*
 * Plays one sound channel by building a GStreamer pipeline around a file source, an appsrc fed
 * from the network reader, or a URI source for adaptive streams, and exposes play, pause, seek,
 * position, volume, tags and sync procedures on it. The open functions create the stream, Build
 * assembles and links the elements, and Preroll waits until the bus, pad and no-more-pads
 * callbacks report a preroll or an error through StateMutex and StateChanged. GStreamer and reader
 * threads enter only through static callbacks that resolve the stream via Gate, record state under
 * the mutexes and post syncs to the dispatcher's callback thread. Close must run before
 * destruction: it shuts both gates and stops the pipeline, reader and encoders, leaving the
 * elements allocated until the destructor.
 */
#include "playback/sound/soundstream.h"

#include "playback/sound/netstreamreader.h"
#include "playback/sound/pcmformat.h"
#include "playback/sound/soundencoder.h"
#include "playback/sound/sounderror.h"
#include "playback/sound/soundhandle.h"
#include "playback/sound/soundlog.h"
#include "playback/sound/syncdispatcher.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>

#include <algorithm>
#include <chrono>

namespace {
// Time allowed for a local file to preroll in OpenFile; network streams wait NetTimeoutMs instead.
constexpr int FilePrerollMs = 20000;
// Atomic because SetNetTimeout may change it while another thread opens a stream; it bounds both
// the wait for the reader's first data and the preroll.
std::atomic<int> NetTimeoutMs{15000};
// Upper bound for the wait on the preroll that follows a flushing seek.
constexpr int SeekWaitMs = 10000;
// Largest piece taken from the reader per appsrc push; appsrc's queue is capped at four of these.
constexpr qsizetype FeedChunk = 16384;

std::int64_t BytesFromTime(gint64 ns)
{
    // Zero and negative times map to zero bytes.
    if (ns <= 0)
        return 0;
    // Scales nanoseconds to whole frames with GStreamer's overflow-free 64-bit scaling, then to
    // bytes; half a second yields Rate/2 frames, that is Rate/2 × FrameBytes bytes.
    const std::int64_t frames = std::int64_t(gst_util_uint64_scale(guint64(ns), PcmFormat::Rate, GST_SECOND));
    return frames * PcmFormat::FrameBytes;
}

gint64 TimeFromBytes(std::int64_t bytes)
{
    // Drops any partial frame before scaling back, so a byte count that is not a multiple of
    // FrameBytes maps to the start time of its frame.
    return gint64(gst_util_uint64_scale(guint64(bytes / PcmFormat::FrameBytes), GST_SECOND, PcmFormat::Rate));
}

// The output named by PLOXA_AUDIO_SINK: an element name or a bin description.
GstElement* MakeSink()
{
    // Surrounding whitespace is ignored; an unset or blank variable selects autoaudiosink.
    QByteArray wanted = qgetenv("PLOXA_AUDIO_SINK").trimmed();
    if (wanted.isEmpty())
        wanted = "autoaudiosink";
    GstElement* sink = nullptr;
    // A space, '=' or '!' marks a pipeline description, and TRUE ghosts its unlinked pads so the
    // bin links like a single sink element; any other value is a factory name.
    if (wanted.contains(' ') || wanted.contains('=') || wanted.contains('!')) {
        GError* error = nullptr;
        sink = gst_parse_bin_from_description(wanted.constData(), TRUE, &error);
        // The parse may report an error yet still return a bin; only a null result counts as
        // failure to the caller.
        if (error) {
            qCWarning(lcSound) << "audio sink" << wanted << "is not usable:" << error->message;
            g_error_free(error);
        }
    } else {
        sink = gst_element_factory_make(wanted.constData(), nullptr);
    }
    // Sync makes fakesink consume buffers at clock pace instead of as fast as possible, so
    // positions and syncs advance as in real playback.
    if (sink && wanted == "fakesink")
        g_object_set(sink, "sync", TRUE, nullptr);
    // Null when the element cannot be made; Build then reports a driver error.
    return sink;
}
} // namespace

TSoundStream::TSoundStream(HSOUND handle) : Self(handle)
{
    // The sync gate opens at once, so syncs work even for decode-only streams, while Gate opens
    // only in Build.
    SyncGate.Open();
}

void TSoundStream::SetNetTimeout(int milliseconds)
{
    // Values under 100 ms are raised to 100; for example 50 becomes 100.
    NetTimeoutMs = std::max(milliseconds, 100);
}

TSoundStream::~TSoundStream()
{
    // Close returns at once if the owner already closed the stream; the pipeline, which Close
    // keeps allocated, is released only here.
    Close();
    if (Pipeline)
        gst_object_unref(Pipeline);
}

std::shared_ptr<TSoundStream> TSoundStream::OpenFile(HSOUND handle, const QString& path, bool decodeOnly,
                                                     int& error)
{
    const QFileInfo info(path);
    // An empty path, a directory or an unreadable file all fail before any stream object is
    // created.
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        error = SoundError::FileOpen;
        return nullptr;
    }
    std::shared_ptr<TSoundStream> stream(new TSoundStream(handle));
    stream->Path = info.absoluteFilePath();
    // FileSize later scales the decoding position in FilePosition.
    stream->FileSize = info.size();
    // A decode-only stream never gets a pipeline, so Play reports Decode and IsDecodeOnly is true.
    if (decodeOnly) {
        // Tag reading needs no pipeline, only a file TagLib understands.
        const TagLib::FileRef file(QFile::encodeName(stream->Path).constData(), false);
        if (file.isNull()) {
            error = SoundError::FileFormat;
            return nullptr;
        }
        error = SoundError::Ok;
        return stream;
    }
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    if (!source) {
        error = SoundError::Unknown;
        return nullptr;
    }
    // The path is passed in the local 8-bit file name encoding that QFile::encodeName produces, as
    // filesrc expects a file system name.
    g_object_set(source, "location", QFile::encodeName(stream->Path).constData(), nullptr);
    // Close after a failed Build or Preroll shuts the gates and sets any partial pipeline to NULL;
    // dropping the shared_ptr then frees it.
    if (!stream->Build(source, error) || !stream->Preroll(FilePrerollMs, error)) {
        stream->Close();
        return nullptr;
    }
    error = SoundError::Ok;
    return stream;
}

std::shared_ptr<TSoundStream> TSoundStream::OpenUrl(HSOUND handle, const QString& url, bool passStatus,
                                                    Sound::TDownloadProc download, int& error)
{
    // Only http and https URLs, compared case-insensitively after trimming, reach the reader.
    const QString lower = url.trimmed().toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))) {
        error = SoundError::FileOpen;
        return nullptr;
    }
    std::shared_ptr<TSoundStream> stream(new TSoundStream(handle));
    stream->Reader = std::make_unique<TNetStreamReader>(url.trimmed(), passStatus, download);
    TSoundStream* raw = stream.get();
    // The reader's callbacks hold a raw pointer, not a shared one, so they do not keep the stream
    // alive; Close aborts and stops the reader before the destructor runs.
    stream->Reader->OnData = [raw] { raw->Pump(); };
    // A new ICY title only queues a Meta sync; Tags reads the text from the reader later.
    stream->Reader->OnMetadata = [raw](const QByteArray&) { raw->FireSync(Sound::ESyncKind::Meta, 0); };
    stream->Reader->Start();
    // Blocks until the reader has data, fails or the timeout passes; its first answer also decides
    // IsAdaptive below.
    error = stream->Reader->WaitForData(NetTimeoutMs);
    if (error != SoundError::Ok) {
        stream->Close();
        return nullptr;
    }
    // For an adaptive stream the reader has only identified the playlist; GStreamer's own source
    // fetches it again.
    if (stream->Reader->IsAdaptive()) {
        if (!stream->OpenAdaptive(std::move(download), error)) {
            stream->Close();
            return nullptr;
        }
        return stream;
    }
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    if (!source) {
        stream->Close();
        error = SoundError::Unknown;
        return nullptr;
    }
    {
        // The reader already runs and pumps whatever source it finds.
        std::lock_guard lock(stream->PumpMutex);
        // Pump tests AppSrc under this lock, so from here on a reader callback may push into it.
        stream->AppSrc = GST_APP_SRC(source);
    }
    // Byte format because the reader delivers raw stream bytes; max-bytes bounds appsrc's internal
    // queue.
    g_object_set(source, "format", GST_FORMAT_BYTES, "max-bytes", guint64(4 * FeedChunk), nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &TSoundStream::NeedDataCallback;
    // The user data is Gate, not the stream, so a need-data call arriving after Close finds no
    // owner and returns.
    gst_app_src_set_callbacks(stream->AppSrc, &callbacks, &stream->Gate, nullptr);
    if (!stream->Build(source, error) || !stream->Preroll(NetTimeoutMs, error)) {
        stream->Close();
        return nullptr;
    }
    error = SoundError::Ok;
    return stream;
}

bool TSoundStream::OpenAdaptive(Sound::TDownloadProc download, int& error)
{
    // Adaptive switches Tags, FilePosition and the bus handlers to the demuxer's reports.
    Adaptive = true;
    AdaptiveDownload = std::move(download);
    const QString url = Reader->EffectiveUrl();
    // Variants come from the playlist the reader already fetched, resolved against the URL reached
    // after redirects.
    Variants = AdaptiveStream::ParseVariants(Reader->Playlist(), QUrl(url));
    qCDebug(lcSound) << "stream" << Self << "is adaptive:" << url << Variants.size() << "variants";
    GError* failure = nullptr;
    // GStreamer picks the source element for the URL's scheme; an error is only logged, and the
    // null check below decides.
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, url.toUtf8().constData(), nullptr, &failure);
    if (failure) {
        qCWarning(lcSound) << "no HTTP source for" << url << failure->message;
        g_error_free(failure);
    }
    if (!source) {
        error = SoundError::FileOpen;
        return false;
    }
    // Set only if the chosen element has the property, since setting a missing property just
    // produces a warning.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "user-agent"))
        g_object_set(source, "user-agent", "Ploxa/" PLOXA_VERSION, nullptr);
    // Close is left to OpenUrl, which calls it when this returns false.
    if (!Build(source, error) || !Preroll(NetTimeoutMs, error))
        return false;
    error = SoundError::Ok;
    return true;
}

bool TSoundStream::Build(GstElement* source, int& error)
{
    Pipeline = gst_pipeline_new(nullptr);
    Decoder = gst_element_factory_make("decodebin", nullptr);
    Converter = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resampler = gst_element_factory_make("audioresample", nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    VolumeElement = gst_element_factory_make("volume", nullptr);
    Sink = MakeSink();
    // Elements not yet in a bin are still owned here, so each is unreffed on its own, the source
    // included.
    if (!Pipeline || !Decoder || !Converter || !resampler || !format || !VolumeElement || !Sink) {
        for (GstElement* element : {source, Decoder, Converter, resampler, format, VolumeElement, Sink})
            if (element)
                gst_object_unref(element);
        // Members are reset so Close and the destructor do not touch freed elements.
        Decoder = Converter = VolumeElement = Sink = nullptr;
        {
            std::lock_guard lock(PumpMutex);
            // For network streams the source just freed is AppSrc, which Pump reads under this
            // lock.
            AppSrc = nullptr;
        }
        if (Pipeline)
            gst_object_unref(Pipeline);
        Pipeline = nullptr;
        error = Sink ? SoundError::Unknown : SoundError::Driver;
        return false;
    }
    // The capsfilter fixes the PCM that the tap, spectrum and encoders see: interleaved signed
    // 16-bit little-endian at PcmFormat's rate and channel count; audioconvert and audioresample
    // turn whatever the decoder produces into it.
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                        G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, PcmFormat::Rate,
                                        "channels", G_TYPE_INT, PcmFormat::Channels, nullptr);
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);

    // From here the bin owns the elements; after a link failure they are released with the
    // pipeline in the destructor.
    gst_bin_add_many(GST_BIN(Pipeline), source, Decoder, Converter, resampler, format, VolumeElement, Sink,
                     nullptr);
    // decodebin has no source pad yet, so only source to decoder and the fixed chain after it are
    // linked; OnPadAdded joins the two later.
    if (!gst_element_link(source, Decoder) ||
        !gst_element_link_many(Converter, resampler, format, VolumeElement, Sink, nullptr)) {
        error = SoundError::Unknown;
        return false;
    }
    g_signal_connect(Decoder, "pad-added", G_CALLBACK(&TSoundStream::PadAddedCallback), &Gate);
    g_signal_connect(Decoder, "no-more-pads", G_CALLBACK(&TSoundStream::NoMorePadsCallback), &Gate);
    // Only an appsrc stream can be an MP3 station to copy, so only then are stream types and added
    // decoders watched.
    if (AppSrc) {
        g_signal_connect(Decoder, "autoplug-continue", G_CALLBACK(&TSoundStream::AutoplugContinueCallback),
                         &Gate);
        g_signal_connect(Decoder, "element-added", G_CALLBACK(&TSoundStream::ElementAddedCallback), &Gate);
    }

    // The probe sits after the capsfilter and before volume, so spectrum and encoders get the
    // final PCM format regardless of the volume setting.
    GstPad* tap = gst_element_get_static_pad(format, "src");
    gst_pad_add_probe(tap, GST_PAD_PROBE_TYPE_BUFFER, &TSoundStream::PcmProbeCallback, &Gate, nullptr);
    gst_object_unref(tap);

    // A synchronous handler: messages are handled on the thread that posts them, not through a
    // main loop.
    Gate.AttachBus(Pipeline, &TSoundStream::BusCallback);
    // Opening last gives the callbacks connected above a stream whose elements are all in place.
    Gate.Open();
    return true;
}

bool TSoundStream::Preroll(int timeoutMs, int& error)
{
    // PAUSED starts the preroll asynchronously; an immediate failure may already have recorded an
    // error, which takes precedence over Unknown.
    if (gst_element_set_state(Pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard lock(StateMutex);
        error = PendingError != 0 ? PendingError : SoundError::Unknown;
        return false;
    }
    std::unique_lock lock(StateMutex);
    // Wakes on ASYNC_DONE or the first recorded error, each notified from OnMessage or
    // OnNoMorePads.
    const bool done = StateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [this] { return Prerolled || PendingError != 0; });
    // A recorded error wins even if the preroll also finished.
    if (PendingError != 0) {
        error = PendingError;
        return false;
    }
    if (!done) {
        // A timeout on a network stream is a Timeout; a file that cannot preroll within
        // FilePrerollMs is treated as not decodable.
        error = Reader ? SoundError::Timeout : SoundError::FileFormat;
        return false;
    }
    // Prerolled without an audio pad linked means decodebin found no audio to play.
    if (!AudioLinked) {
        error = SoundError::FileFormat;
        return false;
    }
    return true;
}

void TSoundStream::Close()
{
    // The exchange lets only the first call do the work; later calls and the destructor return at
    // once.
    if (Closed.exchange(true))
        return;
    // Closing Gate first keeps any further GStreamer or reader callback from reaching this stream
    // while the rest shuts down.
    Gate.Close();
    // A procedure freeing a channel runs on the callback thread, where no other can be running.
    if (TSyncDispatcher::Instance().IsCallbackThread())
        SyncGate.CloseFromInside();
    else
        SyncGate.Close();
    if (Reader)
        Reader->Abort();
    {
        std::lock_guard lock(PumpMutex);
        // Cleared under PumpMutex, so a Pump already in progress finishes its push before the
        // pointer goes.
        AppSrc = nullptr;
    }
    // The pipeline and the reader stay allocated until the destructor: another thread may be
    // reading a position through its own reference to this stream right now.
    if (Pipeline) {
        // NULL stops the streaming threads; only then is the bus handler detached.
        gst_element_set_state(Pipeline, GST_STATE_NULL);
        Gate.DetachBus(Pipeline);
    }
    if (Reader)
        Reader->Stop();
    // Encoders are taken out under EncoderMutex and stopped outside it.
    for (const std::shared_ptr<TSoundEncoder>& encoder : TakeEncoders())
        encoder->Stop();
    std::lock_guard lock(SyncMutex);
    // Syncs are dropped last; RunSyncs also checks Closed between procedures.
    Syncs.clear();
}

bool TSoundStream::Play(bool restart, int& error)
{
    if (Closed) {
        error = SoundError::Handle;
        return false;
    }
    if (!Pipeline) {
        error = SoundError::Decode;
        return false;
    }
    // Restart rewinds files only; a network stream cannot seek and continues where it is.
    if (restart && !Reader) {
        if (!Seek(0, error))
            return false;
    }
    if (gst_element_set_state(Pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard lock(StateMutex);
        // Both Unknown and no recorded error report BufferLost; any other recorded error is passed
        // on as it is.
        error = PendingError == SoundError::Unknown
                    ? SoundError::BufferLost
                    : (PendingError != 0 ? PendingError : SoundError::BufferLost);
        return false;
    }
    {
        std::lock_guard lock(StateMutex);
        // Started is set only here and is never cleared.
        Started = true;
        Paused = false;
    }
    // A network stream may have run dry while it waited to start.
    Pump();
    error = SoundError::Ok;
    return true;
}

bool TSoundStream::Pause(int& error)
{
    {
        std::lock_guard lock(StateMutex);
        // Pausing needs a started, unended, unpaused pipeline; an already paused stream reports
        // Already, every other refusal NotPlaying.
        if (Closed || !Pipeline || !Started || Ended || Paused) {
            error = Paused ? SoundError::Already : SoundError::NotPlaying;
            return false;
        }
        // Paused is set before the state change, so Pump and OnBuffering stop flagging stalls at
        // once.
        Paused = true;
    }
    gst_element_set_state(Pipeline, GST_STATE_PAUSED);
    error = SoundError::Ok;
    return true;
}

Sound::EChannelState TSoundStream::State() const
{
    std::lock_guard lock(StateMutex);
    // A stream never started, or ended, reads as Stopped even if it is also paused; Paused
    // outranks Stalled.
    if (!Started || Ended)
        return Sound::EChannelState::Stopped;
    if (Paused)
        return Sound::EChannelState::Paused;
    if (Stalled)
        return Sound::EChannelState::Stalled;
    return Sound::EChannelState::Playing;
}

std::int64_t TSoundStream::Length() const
{
    // Network streams, decode-only streams and unknown durations all report 0.
    if (!Pipeline || Reader)
        return 0;
    gint64 duration = 0;
    if (!gst_element_query_duration(Pipeline, GST_FORMAT_TIME, &duration) || duration <= 0)
        return 0;
    return BytesFromTime(duration);
}

std::int64_t TSoundStream::Position() const
{
    if (!Pipeline)
        return 0;
    {
        std::lock_guard lock(StateMutex);
        // After the end a file reports at least its length, since the last position query may lag
        // the true end.
        if (Ended && !Reader)
            return std::max(Length(), LastPosition);
    }
    gint64 position = 0;
    // A failed query keeps the previous LastPosition, so the result does not fall back to zero on
    // a failed query.
    if (gst_element_query_position(Pipeline, GST_FORMAT_TIME, &position) && position >= 0) {
        std::lock_guard lock(StateMutex);
        LastPosition = BytesFromTime(position);
    }
    std::lock_guard lock(StateMutex);
    return LastPosition;
}

bool TSoundStream::Seek(std::int64_t bytes, int& error)
{
    if (Closed) {
        error = SoundError::Handle;
        return false;
    }
    // Only files seek; a network stream gives NotFile, a decode-only one Decode.
    if (!Pipeline || Reader) {
        error = Pipeline ? SoundError::NotFile : SoundError::Decode;
        return false;
    }
    const std::int64_t length = Length();
    // An unknown length (0) skips the upper bound; with a length of 1000, 1000 is accepted and
    // 1001 rejected.
    if (bytes < 0 || (length > 0 && bytes > length)) {
        error = SoundError::Position;
        return false;
    }
    // FLUSH drops queued data; ACCURATE seeks to the exact sample rather than the nearest
    // keyframe.
    if (!gst_element_seek_simple(Pipeline, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 TimeFromBytes(bytes))) {
        error = SoundError::Position;
        return false;
    }
    // The flushing seek prerolls again; wait for it so the new position holds on return.
    gst_element_get_state(Pipeline, nullptr, nullptr, GstClockTime(SeekWaitMs) * GST_MSECOND);
    {
        std::lock_guard lock(StateMutex);
        // Clearing Ended lets a stream that reached its end play again after the seek.
        Ended = false;
        // Rounded down to a frame boundary, so FrameBytes + 3 becomes FrameBytes, matching the
        // time TimeFromBytes seeked to.
        LastPosition = bytes - bytes % PcmFormat::FrameBytes;
    }
    // Drops samples from before the seek, so the spectrum shows only the new audio.
    SpectrumData.Clear();
    error = SoundError::Ok;
    return true;
}

void TSoundStream::SetVolume(float volume)
{
    // Clamped to 0..1, so 1.5 plays at full scale and -0.2 is silent; without a volume element the
    // call is ignored.
    if (VolumeElement)
        g_object_set(VolumeElement, "volume", double(std::clamp(volume, 0.0f, 1.0f)), nullptr);
}

float TSoundStream::Volume() const
{
    // Streams without a volume element report 1.0.
    double volume = 1.0;
    if (VolumeElement)
        g_object_get(VolumeElement, "volume", &volume, nullptr);
    return float(volume);
}

QByteArrayList TSoundStream::Tags(Sound::ETagKind kind) const
{
    // Files have no tags here; only network streams answer.
    if (!Reader)
        return {};
    if (Adaptive) {
        // Adaptive streams answer Meta and Variant from the demuxer's data; header kinds fall
        // through to the reader below.
        std::lock_guard lock(AdaptiveMutex);
        if (kind == Sound::ETagKind::Meta)
            return AdaptiveMeta.isEmpty() ? QByteArrayList() : QByteArrayList{AdaptiveMeta};
        if (kind == Sound::ETagKind::Variant) {
            // Until a segment tells otherwise the demuxer plays the first variant listed.
            const int index = CurrentVariant >= 0 ? CurrentVariant : 0;
            // An index past the end of the list, an empty list included, yields no tags.
            return index < Variants.size() ? QByteArrayList{Variants[index].Attributes} : QByteArrayList();
        }
    }
    switch (kind) {
    case Sound::ETagKind::Variant:
        return {};
    case Sound::ETagKind::HttpHeaders:
        // A connection answered with an ICY status reports its headers only as IcyHeaders, any
        // other only as HttpHeaders.
        return Reader->IsIcy() ? QByteArrayList() : Reader->HeaderLines();
    case Sound::ETagKind::IcyHeaders:
        return Reader->IsIcy() ? Reader->HeaderLines() : QByteArrayList();
    case Sound::ETagKind::Meta: {
        const QByteArray meta = Reader->Metadata();
        return meta.isEmpty() ? QByteArrayList() : QByteArrayList{meta};
    }
    }
    return {};
}

std::int64_t TSoundStream::FilePosition(Sound::EFilePosition mode) const
{
    // An adaptive stream has no end offset; every other mode reports the bytes of all fragments
    // downloaded so far.
    if (Adaptive) {
        if (mode == Sound::EFilePosition::End)
            return -1;
        std::lock_guard lock(AdaptiveMutex);
        return SegmentBytes;
    }
    if (Reader) {
        switch (mode) {
        case Sound::EFilePosition::Decoding:
            return Reader->Taken();
        case Sound::EFilePosition::Downloaded:
            return Reader->Received();
        case Sound::EFilePosition::End:
            // Once the connection has ended, what is buffered is all there will be.
            return Reader->Finished() ? Reader->Buffered() : Reader->Capacity();
        }
        return -1;
    }
    // For a file every mode other than Decoding is the file size.
    if (mode != Sound::EFilePosition::Decoding)
        return FileSize;
    const std::int64_t length = Length();
    if (length <= 0)
        return 0;
    // Estimated from playback progress: halfway through a 4000000-byte file reports 2000000.
    return std::int64_t(double(Position()) / double(length) * double(FileSize));
}

HSOUND TSoundStream::AddSync(Sound::ESyncKind kind, Sound::TSyncProc proc)
{
    // The handle is made outside SyncMutex; only the map insert is locked.
    const HSOUND sync = NewSoundHandle();
    std::lock_guard lock(SyncMutex);
    Syncs.emplace(sync, std::make_pair(kind, std::move(proc)));
    return sync;
}

bool TSoundStream::RemoveSync(HSOUND sync)
{
    std::lock_guard lock(SyncMutex);
    // False when the handle was never added, was already removed or was dropped by Close.
    return Syncs.erase(sync) > 0;
}

void TSoundStream::FireSync(Sound::ESyncKind kind, std::uint32_t data)
{
    // The queued call holds only a weak reference, so it does nothing once the stream has been
    // freed or closed.
    std::weak_ptr<TSoundStream> weak = weak_from_this();
    TSyncDispatcher::Instance().Post([weak, kind, data] {
        if (const std::shared_ptr<TSoundStream> stream = weak.lock(); stream && !stream->Closed)
            stream->RunSyncs(kind, data);
    });
}

void TSoundStream::RunSyncs(Sound::ESyncKind kind, std::uint32_t data)
{
    // Holding the pass lets Close wait for this run to finish; a closed gate gives no owner and
    // nothing runs.
    const TCallbackGate::TPass pass(&SyncGate);
    if (!pass.Owner<TSoundStream>())
        return;
    // Procedures are copied out and called without SyncMutex held, so one may add or remove syncs
    // without deadlocking on the non-recursive mutex.
    std::vector<std::pair<HSOUND, Sound::TSyncProc>> calls;
    {
        std::lock_guard lock(SyncMutex);
        for (const auto& [sync, entry] : Syncs)
            if (entry.first == kind)
                calls.emplace_back(sync, entry.second);
    }
    for (const auto& [sync, proc] : calls) {
        // A procedure that closes the stream keeps the remaining ones from running.
        if (Closed)
            return;
        proc(sync, Self, data);
    }
}

void TSoundStream::AddEncoder(std::shared_ptr<TSoundEncoder> encoder)
{
    // Copying is set before the encoder is listed and is never cleared, so CopyFrames feeds copy
    // encoders from the moment they appear.
    if (encoder->IsCopy())
        Copying = true;
    std::lock_guard lock(EncoderMutex);
    Encoders.push_back(std::move(encoder));
}

std::vector<std::shared_ptr<TSoundEncoder>> TSoundStream::TakeEncoders()
{
    std::lock_guard lock(EncoderMutex);
    // Leaves Encoders empty; the caller now holds the returned encoders.
    return std::exchange(Encoders, {});
}

bool TSoundStream::HasActiveEncoder() const
{
    std::lock_guard lock(EncoderMutex);
    return std::any_of(Encoders.begin(), Encoders.end(),
                       [](const std::shared_ptr<TSoundEncoder>& encoder) { return encoder->IsActive(); });
}

// Network feed: appsrc asks for data on its streaming thread, the reader announces data on
// its own thread; whichever comes second pushes the next piece. Asked while nothing is
// buffered during playback, the stream stalls until data arrives.
void TSoundStream::Pump()
{
    std::lock_guard lock(PumpMutex);
    // Pushes only when appsrc has asked (WantData) and both reader and source exist; file streams
    // always stop here.
    if (!AppSrc || !WantData || !Reader)
        return;
    // Take returns at most FeedChunk bytes and may return none.
    const QByteArray chunk = Reader->Take(FeedChunk);
    if (!chunk.isEmpty()) {
        // Each need-data request yields one push; appsrc asks again when its queue wants more.
        WantData = false;
        gst_app_src_push_buffer(AppSrc, gst_buffer_new_memdup(chunk.constData(), gsize(chunk.size())));
        // The first data after a stall clears it and reports the resume with data 1.
        if (Stalled.exchange(false))
            FireSync(Sound::ESyncKind::Stall, 1);
        return;
    }
    // With nothing buffered and the connection finished, end-of-stream is sent once; EosSent stops
    // a repeat on later need-data calls.
    if (Reader->Finished()) {
        WantData = false;
        if (!EosSent) {
            EosSent = true;
            gst_app_src_end_of_stream(AppSrc);
        }
        return;
    }
    bool playing;
    {
        std::lock_guard stateLock(StateMutex);
        playing = Started && !Paused && !Ended;
    }
    // Only a playing stream stalls; the exchange reports the stall once, with data 0, until data
    // flows again.
    if (playing && !Stalled.exchange(true))
        FireSync(Sound::ESyncKind::Stall, 0);
}

void TSoundStream::NeedDataCallback(GstAppSrc*, guint, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    auto* stream = pass.Owner<TSoundStream>();
    if (!stream)
        return;
    {
        std::lock_guard lock(stream->PumpMutex);
        // Setting the flag before Pump lets whichever of need-data and reader data arrives second
        // do the push.
        stream->WantData = true;
    }
    stream->Pump();
}

GstBusSyncReply TSoundStream::BusCallback(GstBus*, GstMessage* message, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnMessage(message);
    // Every message is dropped after handling, so the bus never queues them.
    return GST_BUS_DROP;
}

int TSoundStream::ErrorCodeOf(GstMessage* message) const
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    qCDebug(lcSound) << "stream" << Self << "error:" << (error ? error->message : "") << (debug ? debug : "");
    int code = SoundError::Unknown;
    GstObject* source = GST_MESSAGE_SRC(message);
    // Errors from the sink, or from any element inside a sink bin, stay Unknown; they concern the
    // output, not the data.
    const bool fromSink =
        Sink && (source == GST_OBJECT(Sink) || gst_object_has_as_ancestor(source, GST_OBJECT(Sink)));
    // Resource errors map to FileOpen; stream errors, a missing plugin or failed negotiation map
    // to FileFormat; anything else stays Unknown.
    if (error && !fromSink) {
        if (error->domain == GST_RESOURCE_ERROR)
            code = SoundError::FileOpen;
        else if (error->domain == GST_STREAM_ERROR ||
                 (error->domain == GST_CORE_ERROR && (error->code == GST_CORE_ERROR_MISSING_PLUGIN ||
                                                      error->code == GST_CORE_ERROR_NEGOTIATION)))
            code = SoundError::FileFormat;
    }
    if (error)
        g_error_free(error);
    g_free(debug);
    return code;
}

void TSoundStream::OnMessage(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE: {
        std::lock_guard lock(StateMutex);
        // ASYNC_DONE ends the first preroll and also arrives after each flushing seek, where
        // setting the flag again changes nothing.
        Prerolled = true;
        StateChanged.notify_all();
        break;
    }
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS: {
        const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        const int code = isError ? ErrorCodeOf(message) : 0;
        bool fire = false;
        {
            std::lock_guard lock(StateMutex);
            // Before preroll only the first error is kept for Preroll to report; an EOS then only
            // wakes the waiter.
            if (!Prerolled && isError && PendingError == 0)
                PendingError = code;
            // After preroll the first EOS or error ends the channel and fires one End sync; later
            // ones are ignored.
            if (Prerolled && !Ended) {
                // A failure while playing ends the channel like the end of its data.
                Ended = true;
                fire = true;
            }
            StateChanged.notify_all();
        }
        if (fire) {
            FireSync(Sound::ESyncKind::End, 0);
            if (Adaptive)
                OnAdaptiveEnd();
        }
        break;
    }
    case GST_MESSAGE_TAG:
        if (Adaptive)
            OnTags(message);
        break;
    case GST_MESSAGE_BUFFERING:
        if (Adaptive)
            OnBuffering(message);
        break;
    case GST_MESSAGE_ELEMENT: {
        const GstStructure* structure = gst_message_get_structure(message);
        if (Adaptive && structure && gst_structure_has_name(structure, "adaptive-streaming-statistics"))
            OnStatistics(structure);
        break;
    }
    default:
        break;
    }
}

// The sink posts the tags as their data plays, so a timed ID3 title changes on time.
void TSoundStream::OnTags(GstMessage* message)
{
    GstTagList* tags = nullptr;
    gst_message_parse_tag(message, &tags);
    gchar* title = nullptr;
    gchar* artist = nullptr;
    // Missing tags leave the strings null, which QString::fromUtf8 turns into empty strings.
    gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
    gst_tag_list_get_string(tags, GST_TAG_ARTIST, &artist);
    const QByteArray meta =
        AdaptiveStream::TitleMetadata(QString::fromUtf8(artist), QString::fromUtf8(title));
    g_free(title);
    g_free(artist);
    gst_tag_list_unref(tags);
    // A tag list without usable title data changes nothing.
    if (meta.isEmpty())
        return;
    {
        std::lock_guard lock(AdaptiveMutex);
        // A repeat of the current title fires no Meta sync.
        if (meta == AdaptiveMeta)
            return;
        AdaptiveMeta = meta;
    }
    FireSync(Sound::ESyncKind::Meta, 0);
}

// The demuxer's queue fills before playback and after each refill reports 100 %; it only
// reports less again when it runs nearly dry, which is a stall.
void TSoundStream::OnBuffering(GstMessage* message)
{
    gint percent = 0;
    gst_message_parse_buffering(message, &percent);
    bool playing;
    {
        std::lock_guard lock(StateMutex);
        playing = Started && !Paused && !Ended;
    }
    bool stalled = false;
    bool resumed = false;
    {
        std::lock_guard lock(AdaptiveMutex);
        // Reports of 40, 100 and then 30 while playing: the 40 before the buffer was ever full is
        // ignored, 100 sets BufferFull and ends any earlier stall, 30 reports a stall once.
        if (percent >= 100) {
            BufferFull = true;
            resumed = Stalled.exchange(false);
        } else if (BufferFull && playing) {
            BufferFull = false;
            stalled = !Stalled.exchange(true);
        }
    }
    if (stalled)
        FireSync(Sound::ESyncKind::Stall, 0);
    if (resumed)
        FireSync(Sound::ESyncKind::Stall, 1);
}

void TSoundStream::OnStatistics(const GstStructure* statistics)
{
    guint64 size = 0;
    gst_structure_get_uint64(statistics, "fragment-size", &size);
    const gchar* uri = gst_structure_get_string(statistics, "uri");
    std::lock_guard lock(AdaptiveMutex);
    // Every fragment counts toward SegmentBytes, whether or not its URI matches a variant.
    SegmentBytes += std::int64_t(size);
    if (uri && size > 0) {
        // A URI that no variant claims leaves CurrentVariant unchanged.
        const int variant = AdaptiveStream::VariantOfSegment(Variants, QString::fromUtf8(uri));
        if (variant >= 0)
            CurrentVariant = variant;
    }
}

// Once, and never after the stream was freed: like the reader's end of a connection. The
// owner's function runs on the callback thread, so it may wait for anything, even for the
// thread that frees this stream.
void TSoundStream::OnAdaptiveEnd()
{
    {
        std::lock_guard lock(AdaptiveMutex);
        // Without a download procedure there is no one to tell; LossReported keeps the report to a
        // single one.
        if (LossReported || Closed || !AdaptiveDownload)
            return;
        LossReported = true;
    }
    TSyncDispatcher::Instance().Post([weak = weak_from_this()] {
        if (const std::shared_ptr<TSoundStream> stream = weak.lock(); stream && !stream->Closed)
            stream->AdaptiveDownload(nullptr, 0);
    });
}

void TSoundStream::PadAddedCallback(GstElement*, GstPad* pad, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnPadAdded(pad);
}

void TSoundStream::OnPadAdded(GstPad* pad)
{
    // Current caps may not be set yet when the pad appears, so the pad is queried instead.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    // Only the first structure's media type is checked; any audio/ type qualifies.
    const bool audio = caps && gst_caps_get_size(caps) > 0 &&
                       g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps)
        gst_caps_unref(caps);
    if (!audio)
        return;
    GstPad* target = gst_element_get_static_pad(Converter, "sink");
    // Only the first audio pad is linked; later ones find the converter's sink already linked and
    // are left alone.
    if (!gst_pad_is_linked(target) && gst_pad_link(pad, target) == GST_PAD_LINK_OK) {
        std::lock_guard lock(StateMutex);
        AudioLinked = true;
    }
    gst_object_unref(target);
}

void TSoundStream::NoMorePadsCallback(GstElement*, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnNoMorePads();
}

void TSoundStream::OnNoMorePads()
{
    std::lock_guard lock(StateMutex);
    // Recording the error wakes Preroll at once instead of letting it wait for the timeout.
    if (!AudioLinked && PendingError == 0) {
        // Nothing we can play (a video without sound, an image).
        PendingError = SoundError::FileFormat;
        StateChanged.notify_all();
    }
}

GstPadProbeReturn TSoundStream::PcmProbeCallback(GstPad*, GstPadProbeInfo* info, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnPcm(GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

void TSoundStream::OnPcm(GstBuffer* buffer)
{
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto* data = reinterpret_cast<const char*>(map.data);
    // Trimmed to whole frames: 3 × FrameBytes + 2 bytes become 3 × FrameBytes.
    const qsizetype size = qsizetype(map.size) - qsizetype(map.size) % PcmFormat::FrameBytes;
    // The spectrum takes a frame count, the encoders below a byte count.
    SpectrumData.Add(reinterpret_cast<const qint16*>(data), size / PcmFormat::FrameBytes);
    {
        std::lock_guard lock(EncoderMutex);
        // Copy encoders are skipped here; they get compressed frames from CopyFrames instead.
        for (const std::shared_ptr<TSoundEncoder>& encoder : Encoders)
            if (!encoder->IsCopy())
                encoder->Feed(data, size);
    }
    gst_buffer_unmap(buffer, &map);
}

void TSoundStream::ElementAddedCallback(GstBin*, GstElement* element, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnElementAdded(element);
}

// The audio decoder's input is the parsed stream, frame by frame, taken as playback needs it.
void TSoundStream::OnElementAdded(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    // The factory's class string must mention both Decoder and Audio, as an audio decoder's does;
    // parsers and demuxers are skipped.
    if (!klass || !g_strrstr(klass, "Decoder") || !g_strrstr(klass, "Audio"))
        return;
    GstPad* input = gst_element_get_static_pad(element, "sink");
    if (!input)
        return;
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_BUFFER, &TSoundStream::CopyProbeCallback, &Gate, nullptr);
    gst_object_unref(input);
}

GstPadProbeReturn TSoundStream::CopyProbeCallback(GstPad*, GstPadProbeInfo* info, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->CopyFrames(GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

void TSoundStream::CopyFrames(GstBuffer* buffer)
{
    // Nothing is copied until a copy encoder has been added and the stream has been recognised as
    // MP3.
    if (!Copying || !Mp3Stream || !buffer)
        return;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    // Calls into the splitter are serialized under CopyMutex.
    std::lock_guard copying(CopyMutex);
    // fromRawData does not copy the bytes, so Add runs before the buffer is unmapped.
    const QByteArray frames =
        CopySplitter.Add(QByteArray::fromRawData(reinterpret_cast<const char*>(map.data), qsizetype(map.size)));
    gst_buffer_unmap(buffer, &map);
    if (frames.isEmpty())
        return;
    std::lock_guard lock(EncoderMutex);
    for (const std::shared_ptr<TSoundEncoder>& encoder : Encoders)
        if (encoder->IsCopy())
            encoder->Feed(frames.constData(), frames.size());
}

gboolean TSoundStream::AutoplugContinueCallback(GstElement*, GstPad*, GstCaps* caps, gpointer gate)
{
    const TCallbackGate::TPass pass(gate);
    if (TSoundStream* stream = pass.Owner<TSoundStream>())
        stream->OnStreamCaps(caps);
    // Always TRUE, so decodebin's choices are only observed, never altered.
    return TRUE;
}

// decodebin asks first about the type found in the data, before any parser or decoder.
void TSoundStream::OnStreamCaps(GstCaps* caps)
{
    if (!caps || gst_caps_get_size(caps) == 0)
        return;
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    if (!gst_structure_has_name(structure, "audio/mpeg"))
        return;
    // With these defaults, caps without mpegversion are never taken for MP3, while a missing layer
    // counts as layer III.
    int version = 0;
    int layer = 3;
    gst_structure_get_int(structure, "mpegversion", &version);
    gst_structure_get_int(structure, "layer", &layer);
    // mpegversion 1 with layer 3 marks MP3; mpegversion 4 or layer 2 does not. Mp3Stream is never
    // cleared once set.
    if (version == 1 && layer == 3)
        Mp3Stream = true;
}
