/*
 * Plays internet TV stations by opening their addresses on worker threads and following buffering
 * and video events on the UI thread. PlayTV stops what plays and starts a thread running OpenTV.
 * OpenTV builds the address list through ResolveStreamUrl when needed and tries each address until
 * one opens; Opened then sets the volume, shows the window and starts playback on a short-lived
 * thread. A generation number under ItemUse ties each opening to the latest PlayTV. Stop raises
 * it, cancels the shared HTTP client and begins the old shutdown signal, so a superseded thread's
 * Touch and HandOver calls fail.
 */
#include "playback/tvplayer.h"

#include "items/ploxamediaitem.h"
#include "net/http/httpclient.h"
#include "platform/uihandover.h"
#include "playback/currentchannel.h"
#include "playback/playbacklog.h"
#include "playback/streamresolver.h"
#include "util/translate.h"

#include <QTimer>

namespace {
// Volume (0-100) applied when a stream opens, through the SetVolume hook when one is set.
constexpr int OpeningVolume = 50;

QString BufferingText(int percent)
{
    // The translated text keeps printf-style markers that are replaced by hand: 42 gives
    // "Buffering 42%" from the untranslated text.
    QString text = Translate(QStringLiteral("Buffering %d%%"));
    text.replace(QLatin1String("%d"), QString::number(percent));
    text.replace(QLatin1String("%%"), QLatin1String("%"));
    return text;
}
} // namespace

TTvPlayer::TTvPlayer(QObject* parent)
    : QObject(parent), OpenEnded(std::make_shared<TShutdownSignal>()),
      Resolver(std::make_shared<THttpClient>())
{
    // Parented to this object so Qt deletes it with the player; its 100 ms ticks drive
    // BufferingTick.
    Buffering = new QTimer(this);
    Buffering->setInterval(100);
    connect(Buffering, &QTimer::timeout, this, &TTvPlayer::BufferingTick);
}

TTvPlayer::~TTvPlayer()
{
    // Stops and joins every worker before the members go, so no thread runs into a destroyed
    // player.
    Shutdown();
}

HVIDEO TTvPlayer::Channel() const
{
    // The current channel holds a video handle only while a station of ours plays.
    return Current ? CurrentChannel() : 0;
}

void TTvPlayer::PlayTV(TPloxaMediaItem* station, bool showWindowAtOnce)
{
    // Once Shutdown has set Closing, PlayTV does nothing.
    if (!station || Closing)
        return;
    // Stop runs either way (the hook is expected to call it), so the generation read below is
    // already the raised one.
    if (Hooks.StopPlayback)
        Hooks.StopPlayback(true);
    else
        Stop();
    Current = station;
    OpenFailed = false;
    Refresh();
    // When the window is not shown now, Opened shows it once the stream is known to carry a
    // picture.
    ShowOnPicture = !showWindowAtOnce;
    if (showWindowAtOnce && Hooks.ShowTvOut)
        Hooks.ShowTvOut();
    quint64 generation;
    {
        std::lock_guard lock(ItemUse);
        // The generation read after Stop names this opening; any later Stop or PlayTV makes it
        // stale.
        generation = Generation;
    }
    // Only finished threads are joined, so the UI thread never waits for an opening still blocked
    // on the network.
    ReapThreads(false);
    StartThread([this, station, generation] { OpenTV(station, generation); });
}

void TTvPlayer::Stop()
{
    HVIDEO channel = 0;
    {
        std::lock_guard lock(ItemUse);
        // Raising the generation under ItemUse makes every later Touch and HandOver of older
        // openings fail.
        ++Generation;
        // The old signal is begun and then replaced, so hand-overs tied to it can be abandoned
        // while the next opening gets a fresh one.
        OpenEnded->Begin();
        OpenEnded = std::make_shared<TShutdownSignal>();
        // Cancelling the old client ends a look-up in progress; BuildStreamUrls then sees
        // IsCancelled and stores nothing.
        Resolver->Cancel();
        Resolver = std::make_shared<THttpClient>();
        if (Current) {
            channel = CurrentChannel();
            // The channel is taken under the same lock OpenTV sets it under, so a handle is either
            // taken here and freed below or freed by OpenTV itself.
            SetCurrentChannel(0);
        }
    }
    Video::AbortOpens();
    // AbortOpens and the freeing run after the lock is released, so the TV thread's short steps
    // are not held up by them.
    if (channel != 0)
        Video::StreamFree(channel);
    Buffering->stop();
    Started = PlayingNow = false;
    // With Current cleared, Channel() returns 0 and later video events and ticks ignore the old
    // stream.
    Current = nullptr;
}

void TTvPlayer::PlayPause()
{
    const HVIDEO channel = Channel();
    if (channel == 0)
        return;
    if (PlayingNow)
        Video::Pause(channel);
    else
        Video::Play(channel);
    PlayingNow = !PlayingNow;
    Refresh();
}

void TTvPlayer::Shutdown()
{
    // Makes repeated calls harmless, including the destructor's after an explicit Shutdown.
    if (Closing)
        return;
    Closing = true;
    Stop();
    ReapThreads(true);
}

void TTvPlayer::StartThread(std::function<void()> work)
{
    // The flag is shared with the thread so ReapThreads can tell, without blocking, whether it has
    // ended.
    auto done = std::make_shared<std::atomic<bool>>(false);
    Workers.push_back({std::thread([work = std::move(work), done] {
                           try {
                               work();
                           } catch (const std::exception& e) {
                               // An std::exception ends only this work; the done flag below is
                               // still set.
                               qCWarning(lcPlayback) << "TV thread failed:" << e.what();
                           }
                           *done = true;
                       }),
                       done});
}

void TTvPlayer::ReapThreads(bool all)
{
    for (auto it = Workers.begin(); it != Workers.end();) {
        // With all false, running threads stay listed; with all true the loop blocks until each
        // one ends.
        if (all || *it->Done) {
            if (it->Thread.joinable())
                it->Thread.join();
            it = Workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool TTvPlayer::IsLatest(quint64 generation) const
{
    std::lock_guard lock(ItemUse);
    return Generation == generation;
}

bool TTvPlayer::Touch(quint64 generation, const std::function<void()>& touch)
{
    std::lock_guard lock(ItemUse);
    // touch runs under ItemUse, so it must not call Touch, IsLatest or HandOver, since std::mutex
    // is not recursive. Touches that also need PlayerTextLock take it after ItemUse.
    if (Generation != generation)
        return false;
    touch();
    return true;
}

bool TTvPlayer::HandOver(quint64 generation, const std::function<void()>& call)
{
    std::shared_ptr<TShutdownSignal> ended;
    {
        std::lock_guard lock(ItemUse);
        if (Generation != generation)
            return false;
        // The signal of this generation is captured under the lock, so a Stop after this point
        // begins the very signal the call is tied to.
        ended = OpenEnded;
    }
    return RunOnUiThreadUnlessShutdown(
        [this, generation, call] {
            {
                std::lock_guard lock(ItemUse);
                // Checked again on the UI thread, because Stop may have run between the first
                // check and this call.
                if (Generation != generation)
                    return;
            }
            call();
        },
        *ended);
}

void TTvPlayer::SetStatus(TPloxaMediaItem* station, const QString& status)
{
    std::lock_guard lock(station->PlayerTextLock);
    station->StatusText = status;
}

void TTvPlayer::OpenTV(TPloxaMediaItem* station, quint64 generation)
{
    // A second opening waits here until the first has finished.
    std::lock_guard tvLock(TvLock);
    if (!HandOver(generation, [this, station] {
            // The played item is set on the UI thread before anything else; a superseded opening
            // stops here.
            if (Hooks.SetPlayedItem)
                Hooks.SetPlayedItem(station);
        }))
        return;
    bool needUrls = false;
    if (!Touch(generation, [&] {
            std::lock_guard lock(station->PlayerTextLock);
            station->ErrorText.clear();
            station->StatusText = Translate(QStringLiteral("Connecting to stream..."));
            // Addresses are built only when the list is empty, so a replay through PlayTV reuses
            // the rotated list.
            needUrls = station->StreamUrls.isEmpty();
        }))
        return;
    HandOver(generation, [this] { Refresh(); });
    if (needUrls)
        BuildStreamUrls(station, generation);

    QStringList urls;
    if (!Touch(generation, [&] {
            std::lock_guard lock(station->PlayerTextLock);
            // A copy is taken so the slow opens below run without holding any lock.
            urls = station->StreamUrls;
        }))
        return;
    // From the sound layer's callback thread; the hand-over queue orders it after what that
    // thread did, which Qt's event queue would leave to its own (unseen) locks.
    const auto onEvent = [this](HVIDEO handle, Video::EEvent kind, int flag) {
        PostToUiThread(this, [this, handle, kind, flag] { OnVideoEvent(handle, kind, flag); });
    };
    bool opened = false;
    for (int index = 0; index < urls.size() && !opened; ++index) {
        const HVIDEO handle = Video::StreamCreateUrl(urls[index], onEvent);
        // A handle above 1 counts as opened; anything else sets "Error opening stream" and the
        // loop moves to the next address.
        if (handle > 1) {
            // Taken only while this opening is the latest; otherwise nobody would free it.
            opened = Touch(generation, [&] {
                SetCurrentChannel(handle);
                // Rotating puts the address after the working one first, so a replay after Ended
                // starts from the next address.
                RotateUrls(*station, index);
            });
            if (!opened) {
                // A stream opened for a superseded generation was never seen by Stop, so it is
                // freed here.
                Video::StreamFree(handle);
                return;
            }
        } else if (!Touch(generation,
                          [&] { SetStatus(station, Translate(QStringLiteral("Error opening stream"))); })) {
            return;
        }
    }
    // When every address failed, OpenFailed is set and the last "Error opening stream" status
    // stays.
    if (opened)
        HandOver(generation, [this, generation] { Opened(generation); });
    else
        HandOver(generation, [this] { OpenFailed = true; });
    HandOver(generation, [this] { Refresh(); });
}

void TTvPlayer::BuildStreamUrls(TPloxaMediaItem* station, quint64 generation)
{
    QStringList addresses;
    std::shared_ptr<THttpClient> resolver;
    if (!Touch(generation, [&] {
            std::lock_guard lock(station->PlayerTextLock);
            // A literal "URL Required" media address is cleared in the station itself, so the loop
            // below skips it as empty.
            if (station->MediaUrl == QLatin1String("URL Required"))
                station->MediaUrl.clear();
            addresses << station->MediaUrl << station->AltStreamUrls;
            // Copies the client pointer under the lock; a later Stop replaces Resolver but cancels
            // this same client.
            resolver = Resolver;
        }))
        return;
    QStringList urls;
    QStringList labels;
    for (const QString& address : addresses) {
        if (address.isEmpty())
            continue;
        if (!address.toLower().contains(QLatin1String("mms://")))
            ResolveStreamUrl(address, urls, labels, *resolver);
        // After a Stop the partial list is dropped and StreamUrls keeps its old value.
        if (resolver->IsCancelled())
            return;
        if (!ContainsUrl(urls, address)) {
            urls.append(address);
            labels.append(QString());
        }
    }
    Touch(generation, [&] {
        std::lock_guard lock(station->PlayerTextLock);
        station->StreamUrls = urls;
        station->StreamLabels = labels;
    });
}

void TTvPlayer::Opened(quint64 generation)
{
    TPloxaMediaItem* station = Current;
    const HVIDEO channel = Channel();
    // A Stop between the hand-over and this call leaves no station or channel.
    if (!station || channel == 0)
        return;
    if (Hooks.SetVolume)
        Hooks.SetVolume(OpeningVolume);
    else
        Video::SetVolume(channel, OpeningVolume);
    if (!Video::HasVideo(channel)) {
        // When the hook takes the item over, the window, playback and buffering timer below are
        // all skipped.
        if (Hooks.NoPicture && Hooks.NoPicture(station))
            return;
        std::lock_guard lock(station->PlayerTextLock);
        station->ErrorText = Translate(QStringLiteral("The stream has no picture"));
    }
    if (ShowOnPicture && Hooks.ShowTvOut)
        Hooks.ShowTvOut();
    ShowOnPicture = false;
    Q_EMIT StreamOpened(channel);
    // The first Play may take a while (a network source starting): not on the UI thread.
    StartThread([this, channel, generation] {
        // Video::Play may block, so it runs on a worker; its Refresh is dropped when a newer
        // opening began meanwhile.
        Video::Play(channel);
        PostToUiThread(this, [this, generation] {
            if (IsLatest(generation))
                Refresh();
        });
    });
    Buffering->start();
    Refresh();
}

void TTvPlayer::BufferingTick()
{
    TPloxaMediaItem* station = Current;
    const HVIDEO channel = Channel();
    if (!station || channel == 0) {
        Buffering->stop();
        return;
    }
    const int percent = Video::GetCurrentBuffering(channel);
    // A zero reading keeps the previous status, such as "Connecting to stream...".
    if (percent != 0)
        SetStatus(station, BufferingText(percent));
    if (percent == 100) {
        Buffering->stop();
        SetStatus(station, QString());
        // Started and PlayingNow are set only the first time the buffer fills, so a later refill
        // does not undo a pause.
        if (!Started)
            Started = PlayingNow = true;
    }
    Refresh();
}

void TTvPlayer::OnVideoEvent(HVIDEO handle, Video::EEvent kind, int flag)
{
    TPloxaMediaItem* station = Current;
    // Events of a stream that is no longer current, such as one freed by Stop, are ignored.
    if (!station || handle != Channel())
        return;
    switch (kind) {
    case Video::EEvent::Buffering:
        // Flag 1 starts buffering; any other value ends it.
        if (flag == 1) {
            Buffering->start();
        } else {
            const double length = Video::GetLength(handle);
            // A stream of known length that has reached its end is reopened, as on Ended, instead
            // of being marked as playing.
            if (length > 0 && Video::GetPosition(handle) >= length) {
                PlayTV(station);
                return;
            }
            Buffering->stop();
            SetStatus(station, QString());
            if (!Started)
                Started = PlayingNow = true;
        }
        break;
    case Video::EEvent::AttachWindow:
        Q_EMIT StreamOpened(handle);
        break;
    case Video::EEvent::Ended:
        // The same station again, from its next address.
        PlayTV(station);
        // Returns without Refresh because PlayTV has already refreshed.
        return;
    }
    Refresh();
}

void TTvPlayer::Refresh()
{
    if (Hooks.RefreshPlayerState)
        Hooks.RefreshPlayerState();
    Q_EMIT StateChanged();
}
