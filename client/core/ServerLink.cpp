#include "client/core/ServerLink.h"

#include "client/core/var.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"

#include <QPointer>
#include <QTcpSocket>

struct ServerLink::Private {
    QPointer<QTcpSocket> socket;
    QPointer<orvo::net::SecureChannel> channel;
    QString host;
    quint16 port = DefaultPort;
    bool peerClosed = false;  // the server closed the connection; kept until we close or reconnect
    bool failed = false;      // the last attempt could not connect
};

ServerLink::ServerLink() : d(std::make_unique<Private>()) {}

ServerLink::~ServerLink() = default;

ServerLink& ServerLink::instance() {
    // Lives for the whole run; the socket dies with the program.
    static ServerLink* link = new ServerLink;
    return *link;
}

void ServerLink::close() {
    if (d->channel) {
        d->channel->disconnect(this);
        if (d->socket) {
            d->socket->disconnect(this);
            d->socket->abort();
        }
        d->channel->deleteLater();
    } else if (d->socket) {
        d->socket->disconnect(this);
        d->socket->abort();
        d->socket->deleteLater();
    }
    d->channel = nullptr;
    d->socket = nullptr;
    d->peerClosed = false;
    d->failed = false;
}

void ServerLink::connectTo(const QString& host, quint16 port) {
    close();
    d->host = host;
    d->port = port;
    if (host.trimmed().isEmpty()) {
        d->failed = true;
        return;
    }
    const QByteArray key = orvo::net::SiteKey::loadWorkstationKey(orvo::core::Registry());
    auto* socket = new QTcpSocket;
    auto* channel = new orvo::net::SecureChannel(socket, orvo::net::SecureChannel::Role::Client, key, this);
    d->socket = socket;
    d->channel = channel;
    connect(channel, &orvo::net::SecureChannel::messageReceived, this, &ServerLink::receive);
    // A server that does not know our site key (or speaks no such protocol) ends the
    // conversation: for the client that is the server closing the connection.
    connect(channel, &orvo::net::SecureChannel::rejected, this, &ServerLink::onDisconnected);
    connect(socket, &QTcpSocket::connected, this, &ServerLink::connected);
    connect(socket, &QTcpSocket::disconnected, this, &ServerLink::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;  // disconnected() follows
        if (d->socket && d->socket->state() != QAbstractSocket::ConnectedState)
            d->failed = true;
    });
    socket->connectToHost(host.trimmed(), port);
}

void ServerLink::onDisconnected() {
    if (d->peerClosed)
        return;
    d->peerClosed = true;
    emit closedByPeer();
}

QString ServerLink::host() const {
    return d->host;
}

quint16 ServerLink::port() const {
    return d->port;
}

ServerLink::State ServerLink::state() const {
    if (d->peerClosed)
        return Closing;
    if (!d->socket)
        return d->failed ? Error : Closed;
    switch (d->socket->state()) {
        case QAbstractSocket::HostLookupState:
            return ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return Connecting;
        case QAbstractSocket::ConnectedState:
            return (d->channel && d->channel->isRejected()) ? Closing : Connected;
        case QAbstractSocket::ClosingState:
            return Closing;
        default:
            return d->failed ? Error : Closed;
    }
}

bool ServerLink::isConnected() const {
    return state() == Connected;
}

bool ServerLink::send(const QString& message) {
    if (!isConnected() || !d->channel)
        return false;
    return d->channel->send(message);
}

void ServerLink::receive(const QString& message) {
    const QString trimmed = orvo::core::trimBlanks(message);
    var::lastServerMessage = trimmed;
    emit messageArrived(trimmed);
    emit rawMessageArrived(message);
}
