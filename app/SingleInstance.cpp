/*
 * Keeps one copy per user through a local socket. A later start connects and sends the front
 * message, and the first copy's InstanceServer turns it into frontRequested.
 */
#include "SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace single_instance {

// The user id keeps accounts apart: user 1000 gets "OSKA2016M-instance-1000".
QString serverName() { return QStringLiteral("%1-%2").arg(QLatin1String(baseName)).arg(::getuid()); }

bool notifyRunningCopy(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // The waiting calls block by themselves, so this works before the event loop runs.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(frontMessage);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
    , server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(single_instance::frontMessage))
                    emit frontRequested();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool InstanceServer::listen()
{
    const QString name = single_instance::serverName();
    if (server->listen(name))
        return true;
    // The name is taken. A copy that is alive answers on it; otherwise it is a socket left behind by a
    // copy that crashed, which nobody answers any more.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(300)) {
        probe.disconnectFromServer();
        return false;
    }
    // Removed only after the probe went unanswered for 300 ms; removing it earlier would cut off a
    // live copy.
    QLocalServer::removeServer(name);
    return server->listen(name);
}
