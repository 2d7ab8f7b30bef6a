#pragma once
// The desktop's media controls (MPRIS2 over the session bus): the two adaptors of
// "/org/mpris/MediaPlayer2" — org.mpris.MediaPlayer2 (identity, raise, quit) and
// org.mpris.MediaPlayer2.Player (play, pause, next, previous, stop, volume and the metadata
// with the stream title) — so media keys and panel applets drive the player.
//
// UI thread. TMprisService owns the object the adaptors hang on; Register claims the name
// "org.mpris.MediaPlayer2.ploxa" only when a session bus is there, otherwise everything stays
// usable without a bus (the tests call the adaptors directly).
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class TPlayerController;
class TPloxaMediaItem;

// "Playing", "Paused" or "Stopped".
QString MprisPlaybackStatus(const TPlayerController& controller);
// mpris:trackid, xesam:title (the stream title of a station, else the item's name),
// xesam:artist, xesam:album, mpris:length (microseconds, files only); empty without an item.
QVariantMap MprisMetadata(const TPloxaMediaItem* item, qint64 lengthMicroseconds);

class TMprisRoot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit TMprisRoot(QObject* parent);

    std::function<void()> OnRaise;
    std::function<void()> OnQuit;

    QString Identity() const { return QStringLiteral("Ploxa"); }
    QString DesktopEntry() const { return QStringLiteral("ploxa"); }
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();
};

class TMprisPlayer : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanStep)
    Q_PROPERTY(bool CanGoPrevious READ CanStep)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    TMprisPlayer(TPlayerController& controller, QObject* parent);

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    double Rate() const { return 1.0; }
    bool CanStep() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const { return false; }
    bool CanControl() const { return true; }

    // The properties that differ from the last call, as PropertiesChanged carries them.
    QVariantMap TakeChanges();

public Q_SLOTS:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

private:
    QVariantMap Snapshot() const;

    TPlayerController& Controller;
    QVariantMap LastSent;
};

class TMprisService : public QObject
{
    Q_OBJECT
public:
    TMprisService(TPlayerController& controller, QObject* parent);
    ~TMprisService() override;

    // Claims the bus name on the session bus; false (and nothing registered) without a bus.
    bool Register();

    TMprisRoot& Root() const { return *RootAdaptor; }
    TMprisPlayer& Player() const { return *PlayerAdaptor; }

private:
    void AnnounceChanges();

    QObject* Object;
    TMprisRoot* RootAdaptor;
    TMprisPlayer* PlayerAdaptor;
    bool Registered = false;
};
