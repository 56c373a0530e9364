#pragma once
// One connection between a workstation (the client ORVO) and the connection server, as both
// ends speak it. Only a peer that knows the installation's site key (SiteKey.h) gets through,
// and nothing of the conversation crosses the wire in clear.
//
// Wire format: frames of FrameBuffer (4-byte big-endian length, then the payload).
//
// Handshake (Nc, Ns: 32 random bytes each; K: the 32-byte site key):
//   Ka  = BLAKE2b-256 keyed with K over "ORVO handshake v1"
//   1. client -> server  "ORVO" 0x01 Nc                        (37 bytes)
//   2. server -> client  "ORVO" 0x01 Ns                        (37 bytes)
//   3. client -> server  HMAC-SHA512-256(Ka, "client" Nc Ns)   (32 bytes, crypto_auth)
//   4. server -> client  HMAC-SHA512-256(Ka, "server" Nc Ns)   (32 bytes)
// The server checks 3 before it sends 4 and before it takes any message; the client checks 4
// before it takes any message. A wrong or malformed handshake frame ends the connection at once
// without an answer, and so does a length field beyond the largest handshake frame (37 bytes)
// before the peer has proved the key: an unproved peer never makes either end hold more than a
// few dozen bytes for it.
//
// Session keys: S = BLAKE2b-512 keyed with K over "ORVO session v1" Nc Ns; the first 32 bytes
// seal what the client sends, the last 32 bytes what the server sends.
// Every later frame is one message: XSalsa20-Poly1305 (crypto_secretbox_easy) of the message's
// text in UTF-8, under the sender's key, with the nonce being the sender's frame counter
// (0, 1, 2, ...; 8 bytes little-endian followed by 16 zero bytes), not transmitted. A frame that
// does not open (wrong key, altered, replayed, reordered) ends the connection.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace orvo::net {

class FrameBuffer;

class SecureChannel : public QObject {
    Q_OBJECT
public:
    enum class Role { Client, Server };
    static constexpr int NonceSize = 32;
    // The largest frame of the handshake, and so the largest one accepted before the proof.
    static constexpr int HandshakeMaxPayload = 4 + 1 + NonceSize;

    // Why a channel ended the connection.
    enum class Refusal {
        None,
        Malformed,  // a handshake frame of the wrong shape
        WrongKey,   // the proof did not match: another installation's key, or none
        Oversized,  // a length field beyond what the channel's state accepts
        Unopened,   // a sealed frame that does not open: altered, replayed or reordered
        NoKey,      // this end has no usable site key
    };

    // The channel takes over the socket (it becomes the channel's child). A client channel
    // opens the handshake as soon as the socket is connected (at once when it already is).
    // One channel serves one TCP connection: a new connection needs a new channel.
    SecureChannel(QTcpSocket* socket, Role role, const QByteArray& siteKey, QObject* parent = nullptr);
    ~SecureChannel() override;

    QTcpSocket* socket() const { return m_socket; }
    Role role() const { return m_role; }
    bool isEstablished() const { return m_state == State::Established; }
    bool isRejected() const { return m_state == State::Rejected; }
    Refusal refusal() const { return m_refusal; }
    // The refusal in words, for the server's log (never anything of the key or the messages).
    static QString refusalText(Refusal refusal);

    // Sends one message as one sealed frame. A client's messages sent before the handshake is
    // done wait and go out in order once it is. A server channel refuses to send before the
    // peer has proved the key. False when the message cannot be handed to the socket.
    bool send(const QString& message);

signals:
    void established();
    void messageReceived(const QString& message);
    // The peer failed the handshake or sent a frame that does not open; the socket is aborted.
    void rejected();

private:
    enum class State { Hello, Proof, Established, Rejected };

    void onConnected();
    void onReadyRead();
    void handleFrame(const QByteArray& payload);
    void reject(Refusal why);
    void deriveKeys();
    QByteArray proof(const char* label) const;
    bool writeFrame(const QByteArray& payload);
    bool sendSealed(const QString& message);

    QTcpSocket* m_socket;
    Role m_role;
    State m_state = State::Hello;
    Refusal m_refusal = Refusal::None;
    FrameBuffer* m_buffer;
    QByteArray m_siteKey;
    QByteArray m_authKey;
    QByteArray m_clientNonce;
    QByteArray m_serverNonce;
    QByteArray m_sendKey;
    QByteArray m_receiveKey;
    quint64 m_sendCounter = 0;
    quint64 m_receiveCounter = 0;
    bool m_helloSent = false;
    QList<QString> m_waiting;  // client: messages sent before the handshake was done
};

}  // namespace orvo::net
