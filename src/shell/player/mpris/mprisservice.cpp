/*
 * Exposes the player to the desktop's MPRIS2 media controls on the session bus. TMprisRoot and
 * TMprisPlayer are adaptors on one plain QObject owned by TMprisService. The player adaptor reads
 * everything live from TPlayerController and the current sound channel and forwards commands to
 * the controller. Once Register has exported that object and claimed the bus name, each
 * PlayerChanged or VolumeChanged from the controller makes AnnounceChanges send a
 * PropertiesChanged signal. That signal holds only the properties whose values differ from the
 * last snapshot sent.
 */
#include "shell/player/mpris/mprisservice.h"

#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/sound/sound.h"
#include "shell/player/playercontroller.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <mutex>

namespace {
// The object path the MPRIS2 specification fixes for every player; clients look for both
// interfaces there.
const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.ploxa");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Null when nothing is current or the current item is not a media item, which gives empty
// metadata.
TPloxaMediaItem* CurrentMedia(const TPlayerController& controller)
{
    return dynamic_cast<TPloxaMediaItem*>(controller.CurrentItem());
}

// The sound library counts in bytes; they are converted to seconds and then to the microseconds
// MPRIS uses (2.5 s gives 2500000). There is no channel, or the byte count is not positive, gives
// 0.
qint64 ChannelMicroseconds(bool length)
{
    const HSOUND channel = CurrentChannel();
    if (channel == 0)
        return 0;
    const qint64 bytes = length ? Sound::ChannelGetLength(channel) : Sound::ChannelGetPosition(channel);
    return bytes > 0 ? qint64(Sound::ChannelBytes2Seconds(channel, bytes) * 1e6) : 0;
}
} // namespace

QString MprisPlaybackStatus(const TPlayerController& controller)
{
    // Playing is checked before paused, so an item in neither state reports "Stopped".
    if (controller.IsPlaying())
        return QStringLiteral("Playing");
    if (controller.IsPaused())
        return QStringLiteral("Paused");
    return QStringLiteral("Stopped");
}

QVariantMap MprisMetadata(const TPloxaMediaItem* item, qint64 lengthMicroseconds)
{
    QVariantMap map;
    if (!item)
        return map;
    // The id is clamped to at least 0 so the path stays valid: an Id of -1 gives
    // "/org/ploxa/item/0".
    map.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/ploxa/item/%1").arg(qMax(0, item->Id)))));
    QString title;
    QString album;
    QStringList artists;
    {
        // Only the fields guarded by PlayerTextLock are copied under it; GetDisplayName and
        // IsLiveStream are called after it is released.
        std::lock_guard lock(item->PlayerTextLock);
        if (item->Kind() == EItemKind::RadioStation)
            title = static_cast<const TPloxaRadioStation*>(item)->StreamTitle;
        if (!item->Artist.isEmpty())
            artists << item->Artist;
        album = item->Album;
    }
    // For a station the album is always the station name, and the title falls back to it while no
    // stream title is known.
    if (item->Kind() == EItemKind::RadioStation) {
        // A station's name is what the applet shows as album; the song is the title.
        album = item->GetDisplayName();
        if (title.isEmpty())
            title = album;
    } else {
        title = item->GetDisplayName();
    }
    map.insert(QStringLiteral("xesam:title"), title);
    if (!artists.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), artists);
    if (!album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), album);
    // No length is sent for a live stream or when the channel's length is unknown or zero.
    if (lengthMicroseconds > 0 && !item->IsLiveStream())
        map.insert(QStringLiteral("mpris:length"), lengthMicroseconds);
    return map;
}

TMprisRoot::TMprisRoot(QObject* parent) : QDBusAbstractAdaptor(parent)
{
}

void TMprisRoot::Raise()
{
    if (OnRaise)
        OnRaise();
}

void TMprisRoot::Quit()
{
    if (OnQuit)
        OnQuit();
}

TMprisPlayer::TMprisPlayer(TPlayerController& controller, QObject* parent)
    : QDBusAbstractAdaptor(parent), Controller(controller)
{
}

QString TMprisPlayer::PlaybackStatus() const
{
    return MprisPlaybackStatus(Controller);
}

QVariantMap TMprisPlayer::Metadata() const
{
    return MprisMetadata(CurrentMedia(Controller), ChannelMicroseconds(true));
}

double TMprisPlayer::Volume() const
{
    const int volume = Controller.Volume();
    // A negative controller volume reports as 0.5; otherwise it is clamped to 0..100 and scaled,
    // so 73 gives 0.73 and 150 gives 1.0.
    return volume < 0 ? 0.5 : qBound(0, volume, 100) / 100.0;
}

void TMprisPlayer::SetVolume(double volume)
{
    // Clamped then rounded to the nearest whole percent: 0.734 becomes 73, and -0.2 becomes 0.
    Controller.SetVolume(int(std::nearbyint(qBound(0.0, volume, 1.0) * 100)));
}

qlonglong TMprisPlayer::Position() const
{
    return ChannelMicroseconds(false);
}

bool TMprisPlayer::CanStep() const
{
    // Both CanGoNext and CanGoPrevious read this, and Next and Previous check it before acting.
    return Controller.PanelState().PriorNextVisible;
}

bool TMprisPlayer::CanPlay() const
{
    return Controller.CurrentItem() != nullptr;
}

bool TMprisPlayer::CanPause() const
{
    return Controller.PanelState().PlayPauseVisible;
}

void TMprisPlayer::Play()
{
    // Only resumes a paused item; a stopped player is not started from the bus.
    if (Controller.IsPaused())
        Controller.PlayPause();
}

void TMprisPlayer::Pause()
{
    // Pauses only what is playing, so a repeated Pause does not toggle back to playing.
    if (Controller.IsPlaying())
        Controller.PlayPause();
}

void TMprisPlayer::PlayPause()
{
    // Toggles only when something is playing or paused, leaving a stopped player alone.
    if (Controller.IsPlaying() || Controller.IsPaused())
        Controller.PlayPause();
}

void TMprisPlayer::Stop()
{
    // false: the TV window is not kept open.
    Controller.StopPlayback(false);
}

void TMprisPlayer::Next()
{
    if (CanStep())
        Controller.PlayNext();
}

void TMprisPlayer::Previous()
{
    if (CanStep())
        Controller.PlayPrior();
}

void TMprisPlayer::Seek(qlonglong)
{
}

void TMprisPlayer::SetPosition(const QDBusObjectPath&, qlonglong)
{
}

void TMprisPlayer::OpenUri(const QString&)
{
}

QVariantMap TMprisPlayer::Snapshot() const
{
    // Position and the constant properties are left out, so they never appear in
    // PropertiesChanged.
    return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
            {QStringLiteral("Metadata"), Metadata()},
            {QStringLiteral("Volume"), Volume()},
            {QStringLiteral("CanGoNext"), CanStep()},
            {QStringLiteral("CanGoPrevious"), CanStep()},
            {QStringLiteral("CanPlay"), CanPlay()},
            {QStringLiteral("CanPause"), CanPause()}};
}

QVariantMap TMprisPlayer::TakeChanges()
{
    // With LastSent empty, every key differs from the invalid QVariant that value() returns, so
    // the first call reports all seven entries.
    const QVariantMap now = Snapshot();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (LastSent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // Replaced even when nothing changed, so each call compares with the state at the previous
    // call.
    LastSent = now;
    return changed;
}

// The adaptors are children of Object, which is a child of this service, so deleting the service
// deletes all three.
TMprisService::TMprisService(TPlayerController& controller, QObject* parent)
    : QObject(parent), Object(new QObject(this)), RootAdaptor(new TMprisRoot(Object)),
      PlayerAdaptor(new TMprisPlayer(controller, Object))
{
    // Connected before registration; AnnounceChanges ignores these signals until Register has
    // succeeded.
    connect(&controller, &TPlayerController::PlayerChanged, this, &TMprisService::AnnounceChanges);
    connect(&controller, &TPlayerController::VolumeChanged, this, &TMprisService::AnnounceChanges);
}

TMprisService::~TMprisService()
{
    // Unregisters only what a successful Register claimed.
    if (Registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(ObjectPath);
        bus.unregisterService(BusName);
    }
}

bool TMprisService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // ExportAdaptors publishes both adaptors' interfaces at the one path.
    if (!bus.registerObject(ObjectPath, Object, QDBusConnection::ExportAdaptors))
        return false;
    // When the name cannot be claimed, the exported object is removed again, so a failed Register
    // leaves nothing on the bus.
    if (!bus.registerService(BusName)) {
        bus.unregisterObject(ObjectPath);
        return false;
    }
    Registered = true;
    // Primes LastSent with the current state and discards the result, so the first announcement
    // carries only later changes.
    PlayerAdaptor->TakeChanges();
    return true;
}

void TMprisService::AnnounceChanges()
{
    if (!Registered)
        return;
    const QVariantMap changed = PlayerAdaptor->TakeChanges();
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // properties, as PropertiesChanged requires.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
