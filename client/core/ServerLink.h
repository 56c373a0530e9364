#pragma once
// The client's one channel to ORVOServer. The connection window owns its life (connecting,
// reconnecting, reacting to the server's broadcasts); every other part of the client only
// sends through it and listens to what arrives.
//
// Every arrival is one message, its text carried as UTF-8 by the secure channel
// (platform/net/SecureChannel.h), so that paths and tokens in any script arrive intact. Before
// any listener hears of it, var::lastServerMessage holds the arrival trimmed of leading and
// trailing blanks (also for an arrival of blanks only, which then leaves the empty text there).
// Then messageArrived(trimmed) and rawMessageArrived(asArrived) are emitted, in that order.
#include <QObject>
#include <QString>

#include <memory>

namespace orvo::client {

class ServerLink : public QObject {
    Q_OBJECT
public:
    // The state of the socket, with the numbers the connection window's poll tests.
    enum State {
        Closed = 0,
        ResolvingHost = 4,
        Connecting = 6,
        Connected = 7,
        Closing = 8,  // the peer closed the connection
        Error = 9,
    };

    static constexpr quint16 DefaultPort = 7510;

    static ServerLink& instance();

    // Sends one message to the server. False (nothing sent) when the link is not connected.
    bool send(const QString& message);
    bool isConnected() const;
    State state() const;

    // Starts a new connection attempt to host:port (asynchronous); an open socket is closed
    // first. An empty host name makes the attempt fail at once (state Error). A connection that
    // the server closes during its handshake (a server taking a burst of workstations) is opened
    // again by itself a few times (platform/net/ClientConnection.h) before closedByPeer().
    void connectTo(const QString& host, quint16 port = DefaultPort);
    // Closes the socket; no closedByPeer() follows.
    void close();
    QString host() const;
    quint16 port() const;

    // Handles one arrival as it came from the server (the secure channel calls it for every
    // message; tests hand it texts directly).
    void receive(const QString& message);

signals:
    void messageArrived(const QString& trimmed);
    void rawMessageArrived(const QString& asArrived);
    void connected();
    // The server (or the network) closed the connection.
    void closedByPeer();

private:
    ServerLink();
    ~ServerLink() override;
    void onDisconnected();

    struct Private;
    std::unique_ptr<Private> m_d;
};

}  // namespace orvo::client
