#pragma once
// System-wide hot keys with Ctrl+Alt held. On X11 the keys are grabbed on the root window
// (also with Caps Lock and Num Lock on, so they work whatever the lock state); elsewhere
// (Wayland, offscreen) registration reports false and nothing is grabbed.
//
// UI thread only; HotKeyPressed is emitted there.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QVector>

class TGlobalHotKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit TGlobalHotKeys(QObject* parent = nullptr);
    ~TGlobalHotKeys() override;

    // key: a Qt::Key (letters, arrows). False when the desktop offers no grabs or another
    // program holds the combination.
    bool Register(int id, int key);
    void UnregisterAll();
    static bool Available();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void HotKeyPressed(int id);

private:
    struct TGrab
    {
        int Id;
        quint8 KeyCode;
    };
    QVector<TGrab> Grabs;
    bool FilterInstalled = false;
};
