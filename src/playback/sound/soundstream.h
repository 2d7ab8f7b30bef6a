#pragma once
// One channel of the sound layer: a GStreamer pipeline
//   source ! decodebin ! audioconvert ! audioresample ! capsfilter(PCM format) ! volume ! sink
// where the source is a file or, for network streams, an appsrc fed from TNetStreamReader.
// An adaptive stream (HLS, DASH) is recognised in the reader's first answer; its source is
// then GStreamer's HTTP source, and decodebin plugs the adaptive demuxer, which fetches the
// segments, picks the variant and refreshes a live playlist. Its titles come from timed ID3
// tags, its stalls from the demuxer's buffering, its end from the pipeline's end or failure.
// A pad probe after the capsfilter is the PCM tap for the spectrum and the encoders. A
// station whose stream GStreamer finds to be MP3 can also be recorded as it comes: a probe on
// the audio decoder's input takes the parsed frames (the reader has removed the ICY metadata)
// through a frame splitter to the copying encoders, at the pace the decoder takes them, so
// no decoder output and no encoder is involved.
//
// Created and freed through the handle table (sound.cpp), always held by shared_ptr. Bus
// messages, the tap and the network feed run on GStreamer and reader threads; they only
// record state and queue syncs on the callback thread (TSyncDispatcher).
#include "playback/sound/adaptivestream.h"
#include "playback/sound/callbackgate.h"
#include "playback/sound/mp3frames.h"
#include "playback/sound/sound.h"
#include "playback/sound/spectrumbuffer.h"

#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

class TNetStreamReader;
class TSoundEncoder;

class TSoundStream : public std::enable_shared_from_this<TSoundStream>
{
public:
    // Both return nullptr and set error on failure.
    static std::shared_ptr<TSoundStream> OpenFile(HSOUND handle, const QString& path, bool decodeOnly,
                                                  int& error);
    static std::shared_ptr<TSoundStream> OpenUrl(HSOUND handle, const QString& url, bool passStatus,
                                                 Sound::TDownloadProc download, int& error);
    ~TSoundStream();
    static void SetNetTimeout(int milliseconds);
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    // Stops the network reader, the pipeline and the encoders; queued syncs are dropped and a
    // sync procedure still running on another thread is waited for. Idempotent; never call
    // from a GStreamer or reader thread.
    void Close();

    HSOUND Handle() const { return Self; }
    QString FilePath() const { return Path; }
    bool IsDecodeOnly() const { return Pipeline == nullptr; }
    // A network station (not an adaptive one) whose data is MP3 (layer III).
    bool IsMp3Stream() const { return Mp3Stream; }

    bool Play(bool restart, int& error);
    bool Pause(int& error);
    Sound::EChannelState State() const;
    std::int64_t Length() const;
    std::int64_t Position() const;
    bool Seek(std::int64_t bytes, int& error);
    void SetVolume(float volume);
    float Volume() const;
    QByteArrayList Tags(Sound::ETagKind kind) const;
    std::int64_t FilePosition(Sound::EFilePosition mode) const;
    void Spectrum(Sound::TFftData& data) const { SpectrumData.Compute(data); }

    HSOUND AddSync(Sound::ESyncKind kind, Sound::TSyncProc proc);
    bool RemoveSync(HSOUND sync);

    void AddEncoder(std::shared_ptr<TSoundEncoder> encoder);
    std::vector<std::shared_ptr<TSoundEncoder>> TakeEncoders();
    bool HasActiveEncoder() const;

private:
    explicit TSoundStream(HSOUND handle);
    bool Build(GstElement* source, int& error);
    bool OpenAdaptive(Sound::TDownloadProc download, int& error);
    void OnTags(GstMessage* message);
    void OnBuffering(GstMessage* message);
    void OnStatistics(const GstStructure* statistics);
    void OnAdaptiveEnd();
    bool Preroll(int timeoutMs, int& error);
    void FireSync(Sound::ESyncKind kind, std::uint32_t data);
    void RunSyncs(Sound::ESyncKind kind, std::uint32_t data);
    void Pump();
    void OnMessage(GstMessage* message);
    void OnPadAdded(GstPad* pad);
    void OnNoMorePads();
    void OnPcm(GstBuffer* buffer);
    void OnStreamCaps(GstCaps* caps);
    void OnElementAdded(GstElement* element);
    void CopyFrames(GstBuffer* buffer);
    int ErrorCodeOf(GstMessage* message) const;

    // GStreamer's callbacks; their data is the stream's Gate.
    static void NeedDataCallback(GstAppSrc*, guint, gpointer gate);
    static GstBusSyncReply BusCallback(GstBus*, GstMessage* message, gpointer gate);
    static void PadAddedCallback(GstElement*, GstPad* pad, gpointer gate);
    static void NoMorePadsCallback(GstElement*, gpointer gate);
    static void ElementAddedCallback(GstBin*, GstElement* element, gpointer gate);
    static GstPadProbeReturn CopyProbeCallback(GstPad*, GstPadProbeInfo* info, gpointer gate);
    static gboolean AutoplugContinueCallback(GstElement*, GstPad*, GstCaps* caps, gpointer gate);
    static GstPadProbeReturn PcmProbeCallback(GstPad*, GstPadProbeInfo* info, gpointer gate);

    const HSOUND Self;
    // Opened once the pipeline is built, closed first thing in Close().
    TCallbackGate Gate{this};
    QString Path;
    std::int64_t FileSize = 0;
    std::unique_ptr<TNetStreamReader> Reader;

    GstElement* Pipeline = nullptr;
    GstElement* Decoder = nullptr;
    GstElement* Converter = nullptr;
    GstElement* VolumeElement = nullptr;
    GstElement* Sink = nullptr;
    GstAppSrc* AppSrc = nullptr;

    // State shared with GStreamer threads.
    mutable std::mutex StateMutex;
    std::condition_variable StateChanged;
    bool Prerolled = false;
    bool AudioLinked = false;
    int PendingError = 0;
    bool Started = false;
    bool Paused = false;
    bool Ended = false;
    mutable std::int64_t LastPosition = 0;
    std::atomic<bool> Stalled{false};
    std::atomic<bool> Closed{false};

    // Adaptive streams.
    bool Adaptive = false;
    Sound::TDownloadProc AdaptiveDownload;
    mutable std::mutex AdaptiveMutex;
    QByteArray AdaptiveMeta;
    QList<AdaptiveStream::TVariant> Variants;
    int CurrentVariant = -1;
    std::int64_t SegmentBytes = 0;
    bool BufferFull = false;
    bool LossReported = false;

    // Network feed.
    std::mutex PumpMutex;
    bool WantData = false;
    bool EosSent = false;
    std::atomic<bool> Mp3Stream{false};
    // Once a copy has started the splitter keeps in step for the ones after it (a recording
    // split per song), so each file starts where the last one ended.
    std::atomic<bool> Copying{false};
    std::mutex CopyMutex;
    TMp3FrameSplitter CopySplitter;

    mutable std::mutex SyncMutex;
    std::map<HSOUND, std::pair<Sound::ESyncKind, Sound::TSyncProc>> Syncs;
    // The sync procedures pass it on the callback thread; Close waits for one still running,
    // so none runs once StreamFree has returned.
    TCallbackGate SyncGate{this};

    mutable std::mutex EncoderMutex;
    std::vector<std::shared_ptr<TSoundEncoder>> Encoders;

    TSpectrumBuffer SpectrumData;
};
