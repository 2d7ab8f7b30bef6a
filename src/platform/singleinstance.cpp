/*
 * Keeps one instance per socket name, using a local socket. Listen first probes the name with
 * IsRunning and only then creates the server, taking over a leftover socket file. A later process
 * calls Send, which writes one QDataStream record made of a code and a byte array. OnNewConnection
 * reads each record inside a stream transaction, so a record split over several reads is decoded
 * only once it is complete. It then routes the record to ActivateRequested or CopyDataReceived.
 */
#include "platform/singleinstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
// Probes and senders wait at most this long for the running instance to accept.
constexpr int ConnectTimeoutMs = 500;
constexpr qint64 MaxMessageBytes = 64 * 1024 * 1024; // a whole web page fits; a runaway sender does not
} // namespace

QString TSingleInstance::InstanceTitle()
{
    return QStringLiteral("Ploxa-7D3F0C52-8A41-4E6B-9C2D-5B17E0A9F364");
}

TSingleInstance::TSingleInstance(const QString& name, QObject* parent) : QObject(parent), Name(name)
{
}

TSingleInstance::~TSingleInstance()
{
    if (Server)
        Server->close();
}

bool TSingleInstance::IsRunning(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(ConnectTimeoutMs);
    // The probe only asks whether someone accepts. abort drops the connection without sending
    // anything.
    socket.abort();
    return connected;
}

bool TSingleInstance::WaitWhileRunning(const QString& name, int timeoutMs)
{
    // A negative timeout waits forever. The deadline is checked only after a probe that still
    // finds the instance.
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    while (IsRunning(name)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

bool TSingleInstance::Send(quint32 code, const QByteArray& data, const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // QDataStream writes the code, then the byte array with its length, which is the layout
    // OnNewConnection reads back.
    out << code << data;
    socket.write(message);
    if (!socket.waitForBytesWritten(5000))
        return false;
    socket.disconnectFromServer();
    // Waits only when the disconnect has not already completed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

bool TSingleInstance::Listen()
{
    if (IsRunning(Name))
        return false;
    Server = new QLocalServer(this);
    // UserAccessOption restricts the socket to the same user.
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server->listen(Name)) {
        // A socket file left behind by a crashed instance: nobody answered above, so take it over.
        QLocalServer::removeServer(Name);
        if (!Server->listen(Name)) {
            delete Server;
            Server = nullptr;
            return false;
        }
    }
    connect(Server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    return true;
}

bool TSingleInstance::IsListening() const
{
    return Server && Server->isListening();
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        // Each client socket deletes itself once its sender disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // More than 64 MiB buffered without a complete message ends the connection.
            if (socket->bytesAvailable() > MaxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            quint32 code = 0;
            QByteArray data;
            in >> code >> data;
            // An incomplete message rolls the stream back, and the next readyRead starts again
            // from the beginning. Codes other than the four handled below are dropped.
            if (!in.commitTransaction())
                return; // wait for the rest of the message
            if (code == CopyDataActivate)
                Q_EMIT ActivateRequested();
            else if (code == CopyDataAddFeed || code == CopyDataAddFolder || code == CopyDataOpen)
                Q_EMIT CopyDataReceived(code, data);
        });
    }
}
