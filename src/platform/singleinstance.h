#pragma once
// One running Ploxa per user. The first process listens on a local socket named after the fixed
// instance title; a later process finds it there, asks it to come to the front or hands it data
// (the copy-data codes: 10 page markup to subscribe from, 11 a folder for the library), and exits.
//
// Lives on the UI thread; its signals are emitted there.
#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 CopyDataActivate = 0;
    static constexpr quint32 CopyDataAddFeed = 10;
    static constexpr quint32 CopyDataAddFolder = 11;
    // A stream, playlist, book or subscription file given on a later start's command line.
    static constexpr quint32 CopyDataOpen = 12;

    // The fixed title other processes find us by; never changes between versions.
    static QString InstanceTitle();

    // name: the socket name; tests pass their own so they never meet a real instance.
    explicit TSingleInstance(const QString& name = InstanceTitle(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when another process already listens under the name.
    static bool IsRunning(const QString& name = InstanceTitle());
    // Polls every millisecond while another instance is running ("/wait"); gives up after
    // timeoutMs (negative: never) and returns whether the other one is gone.
    static bool WaitWhileRunning(const QString& name = InstanceTitle(), int timeoutMs = -1);
    // Sends one message to the running instance; false when none answers.
    static bool Send(quint32 code, const QByteArray& data, const QString& name = InstanceTitle());

    // Starts listening; false when another instance holds the name.
    bool Listen();
    bool IsListening() const;

Q_SIGNALS:
    void ActivateRequested();
    // Codes other than 10, 11 and 12 are dropped before they reach this signal.
    void CopyDataReceived(quint32 code, const QByteArray& data);

private:
    void OnNewConnection();

    QString Name;
    QLocalServer* Server = nullptr;
};
