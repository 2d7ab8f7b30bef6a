// The handle table behind the video interface; every call sets the calling thread's error
// code as the sound calls do.
#include "playback/sound/video.h"

#include "playback/sound/sounderror.h"
#include "playback/sound/soundhandle.h"
#include "playback/sound/soundlog.h"
#include "playback/sound/syncdispatcher.h"
#include "playback/sound/videostream.h"

#include <gst/gst.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {
// Shared state for all video handles; every field is read and written under Mutex.
struct TVideoTable
{
    std::mutex Mutex;
    bool Initialised = false;
    std::map<HVIDEO, std::shared_ptr<TVideoStream>> Streams;
    // Streams still opening (not in Streams yet), so AbortOpens can wake them.
    std::map<HVIDEO, std::weak_ptr<TVideoStream>> Opening;
    quintptr Window = 0;
    Video::ESink DefaultSink = Video::ESink::Frames;
    int TimeoutMs = 20000;
    // Raised by AbortOpens; an open fails once this differs from the value it saw when it started.
    quint64 AbortEpoch = 0;
};

TVideoTable& Table()
{
    // Never destroyed: callbacks may still reach it while the process exits.
    static TVideoTable* table = new TVideoTable;
    return *table;
}

thread_local int LastError = 0;

// Records the code for this thread and passes value through, so a failure path is a single return.
template <typename T> T Fail(int code, T value)
{
    LastError = code;
    return value;
}

std::shared_ptr<TVideoStream> Find(HVIDEO handle)
{
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    const auto found = table.Streams.find(handle);
    if (found == table.Streams.end()) {
        // An unknown handle reports Handle once Init has run, and Init before that or after Free.
        LastError = table.Initialised ? SoundError::Handle : SoundError::Init;
        return nullptr;
    }
    LastError = SoundError::Ok;
    return found->second;
}

HVIDEO NewVideoHandle()
{
    // Above 1, as callers take a handle above 1 for success.
    HVIDEO handle = NewSoundHandle();
    // Draws again until the shared numbering yields a value above 1, so 0 and 1 are never returned
    // as handles.
    while (handle <= 1)
        handle = NewSoundHandle();
    return handle;
}
} // namespace

namespace Video {

bool Init()
{
    // Runs gst_init_check once per process; its result, success or failure, is reused by every
    // later Init.
    static const bool gstReady = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    if (!gstReady)
        return Fail(SoundError::Driver, false);
    // Starts the callback thread before any stream can post to it.
    TSyncDispatcher::Instance();
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    table.Initialised = true;
    LastError = SoundError::Ok;
    return true;
}

void Free()
{
    AbortOpens();
    TVideoTable& table = Table();
    std::map<HVIDEO, std::shared_ptr<TVideoStream>> streams;
    {
        std::lock_guard lock(table.Mutex);
        table.Initialised = false;
        // Swapping empties the table under the lock while the Close calls run after it is
        // released, so a closing stream does not hold up other callers on the table.
        streams.swap(table.Streams);
    }
    for (auto& [handle, stream] : streams)
        stream->Close();
}

bool IsInitialised()
{
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    return table.Initialised;
}

int ErrorGetCode()
{
    return LastError;
}

void SetDefaultSink(ESink sink)
{
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    table.DefaultSink = sink;
}

ESink SinkForPlatform(const QString& qtPlatformName)
{
    return qtPlatformName == QLatin1String("xcb") ? ESink::Overlay : ESink::Frames;
}

void SetOpenTimeout(int milliseconds)
{
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    table.TimeoutMs = milliseconds;
}

HVIDEO StreamCreateUrl(const QString& url, TEventProc proc)
{
    TVideoTable& table = Table();
    // The handle is drawn before the Initialised check, so a call that fails still uses up a
    // number.
    const HVIDEO handle = NewVideoHandle();
    ESink sink;
    quintptr window;
    int timeout;
    quint64 epoch;
    {
        std::lock_guard lock(table.Mutex);
        if (!table.Initialised)
            return Fail(SoundError::Init, HVIDEO(0));
        sink = table.DefaultSink;
        window = table.Window;
        timeout = table.TimeoutMs;
        // Settings are copied under the lock; changes made while this call waits do not reach this
        // stream.
        epoch = table.AbortEpoch;
    }
    int error = SoundError::Ok;
    std::shared_ptr<TVideoStream> stream = TVideoStream::Create(
        handle, QString::fromUtf8(qgetenv("PLOXA_VIDEO_SINK")), sink, window, std::move(proc), error);
    if (!stream)
        return Fail(error, HVIDEO(0));
    {
        std::lock_guard lock(table.Mutex);
        // Listed in Opening while Open blocks, so AbortOpens can wake it and StreamCount includes
        // it.
        table.Opening[handle] = stream;
    }
    const bool opened = stream->Open(
        url, timeout,
        [&table, epoch] {
            std::lock_guard lock(table.Mutex);
            return table.AbortEpoch != epoch || !table.Initialised;
        },
        error);
    {
        std::lock_guard lock(table.Mutex);
        table.Opening.erase(handle);
        // Checked again under the lock: an abort or Free that came after Open returned true still
        // discards the stream, which then fails with Ended.
        if (opened && table.Initialised && table.AbortEpoch == epoch) {
            table.Streams.emplace(handle, stream);
            LastError = SoundError::Ok;
            return handle;
        }
    }
    // Close runs outside the table lock.
    stream->Close();
    qCDebug(lcSound) << "video" << url << "failed with" << (opened ? SoundError::Ended : error);
    return Fail(opened ? SoundError::Ended : error, HVIDEO(0));
}

void AbortOpens()
{
    TVideoTable& table = Table();
    std::vector<std::shared_ptr<TVideoStream>> waiting;
    {
        std::lock_guard lock(table.Mutex);
        // Bumping the epoch makes every open in progress fail its next abort check; Wake only
        // makes each one check at once instead of at its next 50 ms poll.
        ++table.AbortEpoch;
        for (auto& [handle, weak] : table.Opening)
            if (auto stream = weak.lock())
                waiting.push_back(stream);
    }
    for (auto& stream : waiting)
        stream->Wake();
}

bool StreamFree(HVIDEO handle)
{
    TVideoTable& table = Table();
    std::shared_ptr<TVideoStream> stream;
    {
        std::lock_guard lock(table.Mutex);
        const auto found = table.Streams.find(handle);
        if (found == table.Streams.end())
            return Fail(SoundError::Handle, false);
        stream = found->second;
        // Erased before Close, so a second StreamFree of the same handle reports Handle.
        table.Streams.erase(found);
    }
    stream->Close();
    LastError = SoundError::Ok;
    return true;
}

bool Play(HVIDEO handle)
{
    const auto stream = Find(handle);
    // Fail sets Start and yields false when the pipeline refuses to play; Find has already set the
    // code for an unknown handle.
    return stream && (stream->Play() || Fail(SoundError::Start, false));
}

bool Pause(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream && stream->Pause();
}

bool Stop(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream && stream->Pause();
}

EState State(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream ? stream->State() : EState::Stopped;
}

double GetLength(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream ? stream->Length() : 0;
}

double GetPosition(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream ? stream->Position() : 0;
}

int GetCurrentBuffering(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream ? stream->Buffering() : 0;
}

bool SetVolume(HVIDEO handle, int volume)
{
    const auto stream = Find(handle);
    if (stream)
        stream->SetVolume(volume);
    return bool(stream);
}

bool SetVideoWindow(HVIDEO handle, quintptr window)
{
    // Handle 0 changes only the window given to streams opened later; open streams keep theirs.
    if (handle == 0) {
        TVideoTable& table = Table();
        std::lock_guard lock(table.Mutex);
        table.Window = window;
        LastError = SoundError::Ok;
        return true;
    }
    const auto stream = Find(handle);
    if (stream)
        stream->SetWindow(window);
    return bool(stream);
}

bool WindowResize(HVIDEO handle)
{
    const auto stream = Find(handle);
    if (stream)
        stream->Expose();
    return bool(stream);
}

bool HasVideo(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream && stream->HasVideo();
}

bool VideoSize(HVIDEO handle, int& width, int& height)
{
    // Zeroed first so an unknown handle gives 0 x 0.
    width = height = 0;
    const auto stream = Find(handle);
    if (stream)
        stream->Size(width, height);
    return bool(stream);
}

quint64 FrameCount(HVIDEO handle)
{
    const auto stream = Find(handle);
    return stream ? stream->Frames() : 0;
}

bool LastFrame(HVIDEO handle, TFrame& frame)
{
    const auto stream = Find(handle);
    return stream && stream->LastFrame(frame);
}

int StreamCount()
{
    TVideoTable& table = Table();
    std::lock_guard lock(table.Mutex);
    // Counts streams still opening as well as open ones.
    return int(table.Streams.size() + table.Opening.size());
}

} // namespace Video
