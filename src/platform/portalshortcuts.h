#pragma once
// System-wide hot keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts),
// the way a Wayland session offers them: a client cannot grab keys there, it asks the portal
// to bind shortcuts and the desktop (after the user agrees) reports their activation.
//
// The exchange is asynchronous: CreateSession, then BindShortcuts, each answered by a
// Response signal on a request object; Activated then arrives for every press. Without a
// session bus or without the portal interface, Start returns false and nothing happens.
//
// UI thread; HotKeyPressed is emitted there.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

struct TPortalShortcut
{
    int Id = 0;
    QString Description;
    // In the portal's notation, e.g. "CTRL+ALT+p".
    QString PreferredTrigger;
};

class TPortalShortcuts : public QObject
{
    Q_OBJECT
public:
    explicit TPortalShortcuts(QDBusConnection connection = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);
    ~TPortalShortcuts() override;

    // True when the bus carries the portal with the GlobalShortcuts interface.
    bool Available() const;
    // Asks for a session and binds the shortcuts; false when the portal is not there. Bound
    // reports the outcome later.
    bool Start(const QList<TPortalShortcut>& shortcuts);

    // The portal's notation of Ctrl+Alt with a Qt::Key (letters, arrows).
    static QString TriggerFor(int key);

    static constexpr const char* ServiceName = "org.freedesktop.portal.Desktop";
    static constexpr const char* ObjectPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* InterfaceName = "org.freedesktop.portal.GlobalShortcuts";

Q_SIGNALS:
    void HotKeyPressed(int id);
    // ok: the desktop bound the shortcuts (the user may have refused some).
    void Bound(bool ok);

private Q_SLOTS:
    void OnSessionResponse(uint response, const QVariantMap& results);
    void OnBindResponse(uint response, const QVariantMap& results);
    void OnActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);

private:
    // The request object the portal answers on, watched before the call is made.
    QString WatchRequest(const QString& token, const char* slot);
    void Unwatch(QString& requestPath, const char* slot);
    void Bind();

    QDBusConnection Connection;
    QList<TPortalShortcut> Shortcuts;
    QString SessionHandle;
    QString SessionRequest;
    QString BindRequest;
};
