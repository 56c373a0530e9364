#include "client/core/ServerLink.h"

#include "client/core/var.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/ClientConnection.h"
#include "platform/net/SiteKey.h"

#include <QPointer>

namespace orvo::client {

struct ServerLink::Private {
    QPointer<orvo::net::ClientConnection> connection;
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
    if (m_d->connection) {
        m_d->connection->disconnect(this);
        m_d->connection->deleteLater();
    }
    m_d->connection = nullptr;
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
    auto* connection = new orvo::net::ClientConnection(host.trimmed(), port, key, this);
    m_d->connection = connection;
    connect(connection, &orvo::net::ClientConnection::messageReceived, this, &ServerLink::receive);
    connect(connection, &orvo::net::ClientConnection::connected, this, &ServerLink::connected);
    // A close during the handshake is tried again by the connection itself; what reaches us is
    // final: the server closed a proved conversation, or it does not know our site key (or speaks
    // no such protocol). For the client that is the server closing the connection.
    connect(connection, &orvo::net::ClientConnection::closed, this, &ServerLink::onDisconnected);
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
    const orvo::net::ClientConnection* c = m_d->connection;
    if (!c)
        return m_d->failed ? Error : Closed;
    if (c->isClosed())
        return Closing;
    switch (c->socketState()) {
        case QAbstractSocket::HostLookupState:
            return ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return Connecting;
        case QAbstractSocket::ConnectedState:
            return Connected;
        case QAbstractSocket::ClosingState:
            return Closing;
        default:
            return c->connectFailed() ? Error : Closed;
    }
}

bool ServerLink::isConnected() const {
    return state() == Connected;
}

bool ServerLink::send(const QString& message) {
    if (!isConnected() || !m_d->connection)
        return false;
    return m_d->connection->send(message);
}

void ServerLink::receive(const QString& message) {
    const QString trimmed = orvo::core::trimBlanks(message);
    var::lastServerMessage = trimmed;
    emit messageArrived(trimmed);
    emit rawMessageArrived(message);
}

}  // namespace orvo::client
