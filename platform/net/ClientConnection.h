#pragma once
// The workstation's end of one conversation with the connection server: a TCP connection to
// host:port and its secure channel (SecureChannel.h), as the client ORVO holds it.
//
// A server at its limit of peers that have not proved the site key yet lets newcomers wait in its
// backlog and may close a peer whose handshake takes long. A connection that the server closes
// before the handshake is done is therefore opened again at once, up to `retries` times; messages
// sent meanwhile wait and go out, in order, once a channel is established. A refusal of our own
// channel (the server did not prove the key) and a close after the handshake are final: closed().
#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace orvo::net {

class SecureChannel;

class ClientConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRetries = 3;

    // Starts connecting at once. An empty host fails at once (connectFailed()).
    ClientConnection(const QString& host, quint16 port, const QByteArray& siteKey, QObject* parent = nullptr,
                     int retries = DefaultRetries);
    ~ClientConnection() override;

    // The pause between the TCP connection and the hello, in milliseconds (0: none). Only tests
    // and benchmarks set it, to stand for a workstation or a network that handshakes slowly.
    void setHelloDelay(int ms) { m_helloDelay = ms; }

    // Sends one message: at once over an established channel, otherwise once one is. False (nothing
    // kept) when the connection is closed for good or could not be made.
    bool send(const QString& message);

    QAbstractSocket::SocketState socketState() const;
    bool isEstablished() const;
    bool isClosed() const { return m_closed; }       // closed for good (closed() was emitted)
    bool connectFailed() const { return m_failed; }  // no TCP connection could be made
    int retriesUsed() const { return m_retriesUsed; }

signals:
    void connected();  // the TCP connection of the first attempt is made
    void established();
    void messageReceived(const QString& message);
    // The server closed the connection after the handshake, or refused it for good, or every retry
    // was closed during its handshake. Not emitted by close() or the destructor.
    void closed();

private:
    void attempt();
    void startChannel();
    void onSocketGone();
    void finish();
    void drop();

    QString m_host;
    quint16 m_port;
    QByteArray m_siteKey;
    int m_retries;
    int m_retriesUsed = 0;
    int m_helloDelay = 0;
    QTcpSocket* m_socket = nullptr;
    SecureChannel* m_channel = nullptr;
    QList<QString> m_waiting;
    bool m_closed = false;
    bool m_failed = false;
    bool m_everConnected = false;
};

}  // namespace orvo::net
