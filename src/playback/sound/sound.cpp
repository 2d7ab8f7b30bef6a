// The handle table behind the sound interface: maps handles to streams and encoders and sets
// the calling thread's error code on every call.
#include "playback/sound/sound.h"

#include "playback/sound/pcmformat.h"
#include "playback/sound/soundencoder.h"
#include "playback/sound/sounderror.h"
#include "playback/sound/soundhandle.h"
#include "playback/sound/soundlog.h"
#include "playback/sound/soundstream.h"
#include "playback/sound/syncdispatcher.h"
#include "playback/sound/tagreader.h"

#include <gst/gst.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {
// Shared state of every call here; each read or change of the flag and the two maps happens under
// Mutex.
struct TSoundTable
{
    std::mutex Mutex;
    bool Initialised = false;
    // The maps hold shared owners, so a caller that found a stream keeps it alive after StreamFree
    // or Free erases it.
    std::map<HSOUND, std::shared_ptr<TSoundStream>> Streams;
    std::map<HSOUND, std::shared_ptr<TSoundEncoder>> Encoders;
};

TSoundTable& Table()
{
    // Never destroyed: callbacks may still reach it while the process exits.
    static TSoundTable* table = new TSoundTable;
    return *table;
}

// Streams and encoders draw from this one counter; being atomic, concurrent calls get distinct
// values.
std::atomic<HSOUND> NextHandle{1};

bool Fail(int code)
{
    SetSoundError(code);
    return false;
}

// Sets the thread's error code and returns the given failure value, so a function can fail in one
// statement.
template <typename T> T FailWith(int code, T value)
{
    SetSoundError(code);
    return value;
}

bool Succeed()
{
    SetSoundError(SoundError::Ok);
    return true;
}

// Sets Init when the table is not initialised and Handle for an unknown handle; on success the
// error is left for the caller to set.
std::shared_ptr<TSoundStream> FindStream(HSOUND handle)
{
    TSoundTable& table = Table();
    std::lock_guard lock(table.Mutex);
    if (!table.Initialised) {
        SetSoundError(SoundError::Init);
        return nullptr;
    }
    const auto found = table.Streams.find(handle);
    if (found == table.Streams.end()) {
        SetSoundError(SoundError::Handle);
        return nullptr;
    }
    return found->second;
}

// A channel that can play (not a decode-only stream opened for its tags).
std::shared_ptr<TSoundStream> FindChannel(HSOUND handle)
{
    std::shared_ptr<TSoundStream> stream = FindStream(handle);
    // Decode-only streams stay findable for tags and byte/second conversion but are refused here
    // with Decode.
    if (stream && stream->IsDecodeOnly()) {
        SetSoundError(SoundError::Decode);
        return nullptr;
    }
    return stream;
}

HSOUND Register(std::shared_ptr<TSoundStream> stream)
{
    TSoundTable& table = Table();
    {
        std::lock_guard lock(table.Mutex);
        // The handle came from the stream before it opened; adding it only while the table is
        // still initialised means Free cannot miss it.
        if (table.Initialised) {
            const HSOUND handle = stream->Handle();
            table.Streams.emplace(handle, std::move(stream));
            SetSoundError(SoundError::Ok);
            return handle;
        }
    }
    // Free ran while the stream opened.
    stream->Close();
    SetSoundError(SoundError::Init);
    return 0;
}
} // namespace

HSOUND NewSoundHandle()
{
    // On wrap-around the counter passes 0, the value every function here returns on failure.
    HSOUND handle = NextHandle++;
    while (handle == 0)
        handle = NextHandle++;
    return handle;
}

namespace Sound {

bool Init()
{
    // GStreamer is set up at most once per process; a failure is kept, so every later Init fails
    // with Driver too.
    static const bool gstReady = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok)
            qCWarning(lcSound) << "GStreamer is not usable:" << (error ? error->message : "");
        if (error)
            g_error_free(error);
        return ok;
    }();
    if (!gstReady)
        return Fail(SoundError::Driver);
    // Creates the callback dispatcher before Initialised is set, so before any stream can be
    // opened.
    TSyncDispatcher::Instance();
    TSoundTable& table = Table();
    std::lock_guard lock(table.Mutex);
    // A second Init without Free fails with Already and leaves the table as it is.
    if (table.Initialised)
        return Fail(SoundError::Already);
    table.Initialised = true;
    return Succeed();
}

bool Free()
{
    TSoundTable& table = Table();
    std::map<HSOUND, std::shared_ptr<TSoundStream>> streams;
    std::map<HSOUND, std::shared_ptr<TSoundEncoder>> encoders;
    {
        std::lock_guard lock(table.Mutex);
        if (!table.Initialised)
            return Fail(SoundError::Init);
        table.Initialised = false;
        // The maps are taken out under the lock, and their streams and encoders are closed after
        // it is released, so Close and Stop never run holding the table lock.
        streams.swap(table.Streams);
        encoders.swap(table.Encoders);
    }
    for (auto& [handle, stream] : streams)
        stream->Close();
    for (auto& [handle, encoder] : encoders)
        encoder->Stop();
    return Succeed();
}

bool IsInitialised()
{
    TSoundTable& table = Table();
    std::lock_guard lock(table.Mutex);
    return table.Initialised;
}

int ErrorGetCode()
{
    return SoundErrorGetCode();
}

void FlushCallbacks()
{
    TSyncDispatcher::Instance().Flush();
}

void SetNetTimeout(int milliseconds)
{
    TSoundStream::SetNetTimeout(milliseconds);
}

HSOUND StreamCreateFile(const QString& path, std::uint32_t flags)
{
    // The stream opens without the table lock; Register checks again, since Free may run
    // meanwhile.
    if (!IsInitialised())
        return FailWith(SoundError::Init, 0);
    int error = SoundError::Ok;
    std::shared_ptr<TSoundStream> stream =
        TSoundStream::OpenFile(NewSoundHandle(), path, (flags & StreamDecodeOnly) != 0, error);
    if (!stream)
        return FailWith(error, 0);
    return Register(std::move(stream));
}

HSOUND StreamCreateUrl(const QString& url, std::uint32_t flags, TDownloadProc download)
{
    if (!IsInitialised())
        return FailWith(SoundError::Init, 0);
    int error = SoundError::Ok;
    std::shared_ptr<TSoundStream> stream =
        TSoundStream::OpenUrl(NewSoundHandle(), url, (flags & StreamStatus) != 0, std::move(download), error);
    if (!stream)
        return FailWith(error, 0);
    return Register(std::move(stream));
}

bool StreamFree(HSOUND handle)
{
    TSoundTable& table = Table();
    std::shared_ptr<TSoundStream> stream;
    {
        // No Initialised check: after Free the map is empty, so a stale handle fails with Handle.
        std::lock_guard lock(table.Mutex);
        const auto found = table.Streams.find(handle);
        if (found == table.Streams.end())
            return Fail(SoundError::Handle);
        stream = found->second;
        table.Streams.erase(found);
    }
    // The stream's encoders leave the table and are stopped before the stream closes, all outside
    // the table lock.
    const std::vector<std::shared_ptr<TSoundEncoder>> encoders = stream->TakeEncoders();
    {
        std::lock_guard lock(table.Mutex);
        for (const std::shared_ptr<TSoundEncoder>& encoder : encoders)
            table.Encoders.erase(encoder->Handle());
    }
    for (const std::shared_ptr<TSoundEncoder>& encoder : encoders)
        encoder->Stop();
    stream->Close();
    return Succeed();
}

std::int64_t StreamGetFilePosition(HSOUND handle, EFilePosition mode)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    // An unknown or decode-only handle gives -1, with the error code already set by FindChannel.
    if (!stream)
        return -1;
    SetSoundError(SoundError::Ok);
    return stream->FilePosition(mode);
}

bool ChannelPlay(HSOUND handle, bool restart)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    // Stream calls report their error through this out parameter, which becomes the thread's error
    // code on failure.
    int error = SoundError::Ok;
    if (!stream->Play(restart, error))
        return Fail(error);
    return Succeed();
}

bool ChannelPause(HSOUND handle)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    int error = SoundError::Ok;
    if (!stream->Pause(error))
        return Fail(error);
    return Succeed();
}

EChannelState ChannelIsActive(HSOUND handle)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    // An unknown or decode-only handle reads as Stopped; only the error code tells it from a
    // stopped channel.
    if (!stream)
        return EChannelState::Stopped;
    SetSoundError(SoundError::Ok);
    return stream->State();
}

std::int64_t ChannelGetLength(HSOUND handle)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return -1;
    SetSoundError(SoundError::Ok);
    return stream->Length();
}

std::int64_t ChannelGetPosition(HSOUND handle)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return -1;
    SetSoundError(SoundError::Ok);
    return stream->Position();
}

bool ChannelSetPosition(HSOUND handle, std::int64_t bytes)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    int error = SoundError::Ok;
    if (!stream->Seek(bytes, error))
        return Fail(error);
    return Succeed();
}

double ChannelBytes2Seconds(HSOUND handle, std::int64_t bytes)
{
    if (!FindStream(handle))
        return -1.0;
    // Uses FindStream, so decode-only streams convert too; bytes are PCM bytes at 176400 a second,
    // so 352800 gives 2.0.
    if (bytes < 0)
        return FailWith(SoundError::IllegalParam, -1.0);
    SetSoundError(SoundError::Ok);
    return double(bytes) / double(PcmFormat::BytesPerSecond);
}

std::int64_t ChannelSeconds2Bytes(HSOUND handle, double seconds)
{
    if (!FindStream(handle))
        return -1;
    if (seconds < 0)
        return FailWith(SoundError::IllegalParam, -1);
    SetSoundError(SoundError::Ok);
    // Truncates to whole frames, so the result is a multiple of FrameBytes: 1.5 s gives 66150
    // frames, 264600 bytes; 0.00001 s gives 0.
    const std::int64_t frames = std::int64_t(seconds * PcmFormat::Rate);
    return frames * PcmFormat::FrameBytes;
}

bool ChannelSetAttribute(HSOUND handle, EAttribute attribute, float value)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    // Volume is the only attribute; any other fails with IllegalType.
    if (attribute != EAttribute::Volume)
        return Fail(SoundError::IllegalType);
    // The value goes to the stream as given; no range is checked here.
    stream->SetVolume(value);
    return Succeed();
}

bool ChannelGetAttribute(HSOUND handle, EAttribute attribute, float& value)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    if (attribute != EAttribute::Volume)
        return Fail(SoundError::IllegalType);
    value = stream->Volume();
    return Succeed();
}

QByteArrayList ChannelGetTags(HSOUND handle, ETagKind kind)
{
    const std::shared_ptr<TSoundStream> stream = FindStream(handle);
    if (!stream)
        return {};
    QByteArrayList tags = stream->Tags(kind);
    // An empty result sets NotAvailable; a bad handle also returns empty, with Init or Handle as
    // its code.
    SetSoundError(tags.isEmpty() ? SoundError::NotAvailable : SoundError::Ok);
    return tags;
}

HSOUND ChannelSetSync(HSOUND handle, ESyncKind kind, TSyncProc proc)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return 0;
    // A missing callback fails with IllegalParam, checked only after the channel was found.
    if (!proc)
        return FailWith(SoundError::IllegalParam, 0);
    SetSoundError(SoundError::Ok);
    return stream->AddSync(kind, std::move(proc));
}

bool ChannelRemoveSync(HSOUND handle, HSOUND sync)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    // A sync handle the stream does not know fails with Handle.
    if (!stream->RemoveSync(sync))
        return Fail(SoundError::Handle);
    return Succeed();
}

bool ChannelGetFft(HSOUND handle, TFftData& data)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(handle);
    if (!stream)
        return false;
    stream->Spectrum(data);
    return Succeed();
}

namespace {
// Registers a started encoder under its handle and lets the stream feed it.
HSOUND AttachEncoder(TSoundStream& stream, std::shared_ptr<TSoundEncoder> encoder)
{
    const HSOUND handle = encoder->Handle();
    {
        TSoundTable& table = Table();
        std::lock_guard lock(table.Mutex);
        // The encoder is registered before the stream gets it, so its handle is valid for
        // EncodeSetNotify from the start.
        table.Encoders.emplace(handle, encoder);
    }
    stream.AddEncoder(std::move(encoder));
    SetSoundError(SoundError::Ok);
    return handle;
}
} // namespace

HSOUND EncodeStart(HSOUND channel, const QString& commandLine, std::uint32_t flags)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(channel);
    if (!stream)
        return 0;
    int error = SoundError::Ok;
    // EncodeNoHeader turns off the header flag passed to Start.
    std::shared_ptr<TSoundEncoder> encoder =
        TSoundEncoder::Start(NewSoundHandle(), commandLine, (flags & EncodeNoHeader) == 0, error);
    if (!encoder)
        return FailWith(error, 0);
    return AttachEncoder(*stream, std::move(encoder));
}

HSOUND EncodeCopyStart(HSOUND channel, const QString& path)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(channel);
    if (!stream)
        return 0;
    // Copying is allowed only for streams that report MP3; others fail with NotAvailable.
    if (!stream->IsMp3Stream())
        return FailWith(SoundError::NotAvailable, 0);
    int error = SoundError::Ok;
    std::shared_ptr<TSoundEncoder> encoder = TSoundEncoder::StartCopy(NewSoundHandle(), path, error);
    if (!encoder)
        return FailWith(error, 0);
    return AttachEncoder(*stream, std::move(encoder));
}

bool ChannelIsMp3Stream(HSOUND channel)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(channel);
    if (!stream)
        return false;
    SetSoundError(SoundError::Ok);
    return stream->IsMp3Stream();
}

bool EncodeSetNotify(HSOUND encoder, TEncodeNotifyProc proc)
{
    TSoundTable& table = Table();
    std::shared_ptr<TSoundEncoder> found;
    {
        // No Initialised check is needed: Free empties Encoders, so a stale handle fails with
        // Handle.
        std::lock_guard lock(table.Mutex);
        const auto entry = table.Encoders.find(encoder);
        if (entry != table.Encoders.end())
            found = entry->second;
    }
    if (!found)
        return Fail(SoundError::Handle);
    found->SetNotify(std::move(proc));
    return Succeed();
}

bool EncodeStop(HSOUND channel)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(channel);
    if (!stream)
        return false;
    // Stops every encoder of the channel, not one; a channel without encoders still succeeds.
    const std::vector<std::shared_ptr<TSoundEncoder>> encoders = stream->TakeEncoders();
    {
        TSoundTable& table = Table();
        std::lock_guard lock(table.Mutex);
        for (const std::shared_ptr<TSoundEncoder>& encoder : encoders)
            table.Encoders.erase(encoder->Handle());
    }
    for (const std::shared_ptr<TSoundEncoder>& encoder : encoders)
        encoder->Stop();
    return Succeed();
}

EChannelState EncodeIsActive(HSOUND channel)
{
    const std::shared_ptr<TSoundStream> stream = FindChannel(channel);
    if (!stream)
        return EChannelState::Stopped;
    SetSoundError(SoundError::Ok);
    // Playing while at least one of the channel's encoders is active.
    return stream->HasActiveEncoder() ? EChannelState::Playing : EChannelState::Stopped;
}

QString TagsRead(HSOUND handle, const QString& format)
{
    const std::shared_ptr<TSoundStream> stream = FindStream(handle);
    if (!stream)
        return {};
    // Only a stream with a file path has tags to read here; any other fails with NotFile.
    if (stream->FilePath().isEmpty())
        return FailWith(SoundError::NotFile, QString());
    SetSoundError(SoundError::Ok);
    return FormatFileTags(stream->FilePath(), format);
}

} // namespace Sound
