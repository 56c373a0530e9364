/*
 * Keeps one conversation going over a series of sockets: attempt() opens a socket, startChannel()
 * puts a SecureChannel on it once TCP is up, and onSocketGone() chooses between another attempt
 * and finish(). Outgoing messages stay in m_waiting, which outlives the single channels, until one
 * is established. m_closed and m_failed are both final, and send() refuses once either is set.
 */
#include "platform/net/ClientConnection.h"

#include "platform/net/SecureChannel.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace orvo::net {

ClientConnection::ClientConnection(const QString& host, quint16 port, const QByteArray& siteKey,
                                   QObject* parent, int retries)
    : QObject(parent), m_host(host.trimmed()), m_port(port), m_siteKey(siteKey), m_retries(retries) {
    if (m_host.isEmpty()) {
        m_failed = true;
        return;
    }
    attempt();
}

ClientConnection::~ClientConnection() {
    drop();
}

void ClientConnection::drop() {
    // The channel owns its socket once it exists.
    QObject* owner = m_channel ? static_cast<QObject*>(m_channel) : static_cast<QObject*>(m_socket);
    // Disconnecting comes before abort(), whose disconnected() signal could otherwise run
    // onSocketGone() and start a retry or emit closed().
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    if (m_channel)
        m_channel->disconnect(this);
    // Deleting only the owner, and later, avoids freeing the socket twice or inside one of its own
    // signals.
    if (owner)
        owner->deleteLater();
    m_socket = nullptr;
    m_channel = nullptr;
}

void ClientConnection::attempt() {
    drop();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        if (!m_everConnected) {
            m_everConnected = true;
            emit connected();
        }
        if (m_helloDelay > 0) {
            QPointer<QTcpSocket> socket(m_socket);
            // A retry may have replaced the socket by the time the timer fires, so the channel
            // starts only if this very socket is current, still connected and without a channel.
            QTimer::singleShot(m_helloDelay, this, [this, socket] {
                if (socket && socket == m_socket && !m_channel &&
                    socket->state() == QAbstractSocket::ConnectedState)
                    startChannel();
            });
        } else {
            startChannel();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::onSocketGone);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError || !m_socket ||
            m_socket->state() == QAbstractSocket::ConnectedState)
            return;  // disconnected() follows, or the error does not end the connection
        if (!m_everConnected)
            m_failed = true;  // the server cannot be reached at all
        else
            finish();  // it went away between two attempts
    });
    m_socket->connectToHost(m_host, m_port);
}

void ClientConnection::startChannel() {
    // The socket is already connected here, so the channel's constructor sends the hello itself.
    m_channel = new SecureChannel(m_socket, SecureChannel::Role::Client, m_siteKey, this);
    connect(m_channel, &SecureChannel::messageReceived, this, &ClientConnection::messageReceived);
    connect(m_channel, &SecureChannel::established, this, [this] {
        QPointer<ClientConnection> self(this);
        emit established();
        const QList<QString> waiting = std::exchange(m_waiting, {});
        for (const QString& message : waiting) {
            if (!self || !m_channel || !m_channel->send(message))
                return;
        }
    });
    // The server failed our check of its proof: no retry can change that.
    connect(m_channel, &SecureChannel::rejected, this, [this] { finish(); });
}

void ClientConnection::onSocketGone() {
    if (m_closed)
        return;
    if (!m_channel || (!m_channel->isEstablished() && !m_channel->isRejected())) {
        // Closed by the server during the handshake: a server at its limit of unproved peers
        // does that to the slow ones. Go back into its queue.
        if (m_retriesUsed < m_retries) {
            // With m_retries at 3, the first three closes during a handshake each lead to a new
            // attempt and the fourth falls through to finish().
            ++m_retriesUsed;
            // Queued, because attempt() drops the socket whose disconnected() signal is still
            // being delivered.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_closed)
                        attempt();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    finish();
}

// A refused channel gets here twice, from the abort's disconnected() and from rejected(); the flag
// lets closed() out once.
void ClientConnection::finish() {
    if (m_closed)
        return;
    m_closed = true;
    m_waiting.clear();
    emit closed();
}

bool ClientConnection::send(const QString& message) {
    if (m_closed || m_failed)
        return false;
    if (m_channel && m_channel->isEstablished())
        return m_channel->send(message);
    // True here means queued, not sent: finish() discards what still waits.
    m_waiting.append(message);
    return true;
}

QAbstractSocket::SocketState ClientConnection::socketState() const {
    return m_socket ? m_socket->state() : QAbstractSocket::UnconnectedState;
}

bool ClientConnection::isEstablished() const {
    return m_channel && m_channel->isEstablished();
}

}  // namespace orvo::net
