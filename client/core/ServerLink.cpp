#include "client/core/ServerLink.h"

#include "client/core/var.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"

#include <QPointer>
#include <QTcpSocket>

namespace orvo::client {

struct ServerLink::Private {
    QPointer<QTcpSocket> socket;
    QPointer<orvo::net::SecureChannel> channel;
    QString host;
    quint16 port = DefaultPort;
    bool peerClosed = false;  // the server closed the connection; kept until we close or reconnect
    bool failed = false;      // the last attempt could not connect
};

ServerLink::ServerLink() : m_d(std::make_unique<Private>()) {}

ServerLink::~ServerLink() = default;

ServerLink& ServerLink::instance() {
    // Lives for the whole run; the socket dies with the program.
    static ServerLink* link = new ServerLink;
    return *link;
}

void ServerLink::close() {
    if (m_d->channel) {
        m_d->channel->disconnect(this);
        if (m_d->socket) {
            m_d->socket->disconnect(this);
            m_d->socket->abort();
        }
        m_d->channel->deleteLater();
    } else if (m_d->socket) {
        m_d->socket->disconnect(this);
        m_d->socket->abort();
        m_d->socket->deleteLater();
    }
    m_d->channel = nullptr;
    m_d->socket = nullptr;
    m_d->peerClosed = false;
    m_d->failed = false;
}

void ServerLink::connectTo(const QString& host, quint16 port) {
    close();
    m_d->host = host;
    m_d->port = port;
    if (host.trimmed().isEmpty()) {
        m_d->failed = true;
        return;
    }
    const QByteArray key = orvo::net::SiteKey::loadWorkstationKey(orvo::core::Registry());
    auto* socket = new QTcpSocket;
    auto* channel = new orvo::net::SecureChannel(socket, orvo::net::SecureChannel::Role::Client, key, this);
    m_d->socket = socket;
    m_d->channel = channel;
    connect(channel, &orvo::net::SecureChannel::messageReceived, this, &ServerLink::receive);
    // A server that does not know our site key (or speaks no such protocol) ends the
    // conversation: for the client that is the server closing the connection.
    connect(channel, &orvo::net::SecureChannel::rejected, this, &ServerLink::onDisconnected);
    connect(socket, &QTcpSocket::connected, this, &ServerLink::connected);
    connect(socket, &QTcpSocket::disconnected, this, &ServerLink::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;  // disconnected() follows
        if (m_d->socket && m_d->socket->state() != QAbstractSocket::ConnectedState)
            m_d->failed = true;
    });
    socket->connectToHost(host.trimmed(), port);
}

void ServerLink::onDisconnected() {
    if (m_d->peerClosed)
        return;
    m_d->peerClosed = true;
    emit closedByPeer();
}

QString ServerLink::host() const {
    return m_d->host;
}

quint16 ServerLink::port() const {
    return m_d->port;
}

ServerLink::State ServerLink::state() const {
    if (m_d->peerClosed)
        return Closing;
    if (!m_d->socket)
        return m_d->failed ? Error : Closed;
    switch (m_d->socket->state()) {
        case QAbstractSocket::HostLookupState:
            return ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return Connecting;
        case QAbstractSocket::ConnectedState:
            return (m_d->channel && m_d->channel->isRejected()) ? Closing : Connected;
        case QAbstractSocket::ClosingState:
            return Closing;
        default:
            return m_d->failed ? Error : Closed;
    }
}

bool ServerLink::isConnected() const {
    return state() == Connected;
}

bool ServerLink::send(const QString& message) {
    if (!isConnected() || !m_d->channel)
        return false;
    return m_d->channel->send(message);
}

void ServerLink::receive(const QString& message) {
    const QString trimmed = orvo::core::trimBlanks(message);
    var::lastServerMessage = trimmed;
    emit messageArrived(trimmed);
    emit rawMessageArrived(message);
}

}  // namespace orvo::client
