/*
 * Proves the site key between two peers on one TCP socket and then carries sealed text messages
 * over it. The client sends a hello with a random nonce, the server answers with its own, the
 * client proves the key over both nonces, and only then does the server prove it in turn. Arriving
 * bytes go from onReadyRead() through the frame buffer to handleFrame(), which acts by state:
 * Hello, Proof, Established. A failed check ends in reject(), and Rejected is never left. Outgoing
 * text goes through send(), sendSealed() and writeFrame(), with one key and one counter per
 * direction.
 */
#include "platform/net/SecureChannel.h"

#include "platform/net/Frame.h"

#include <QPointer>
#include <QTcpSocket>
#include <QtEndian>

#include <sodium.h>

namespace orvo::net {

namespace {

constexpr char kMagic[] = "ORVO";
constexpr int kMagicSize = 4;
constexpr char kVersion = 0x01;
constexpr int kHelloSize = kMagicSize + 1 + SecureChannel::NonceSize;
// The hello exactly fills the frame limit that holds during the handshake; a longer hello with the
// old limit would fail the peer's buffer.
static_assert(kHelloSize == SecureChannel::HandshakeMaxPayload);
// What the socket may hold unread at a time; the frame buffer takes it from there.
constexpr qint64 kReadChunk = 64 * 1024;
constexpr int kKeySize = 32;
// The libsodium calls for proofs and sealing take a key pointer without a length, so the sizes
// must agree at compile time.
static_assert(crypto_auth_BYTES == 32 && crypto_auth_KEYBYTES == kKeySize);
static_assert(crypto_secretbox_KEYBYTES == kKeySize);

QByteArray keyedHash(int outSize, const QByteArray& key, const QByteArray& message) {
    QByteArray out(outSize, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(outSize),
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                       reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()));
    return out;
}

// The counter fills the first 8 bytes in little-endian order and the rest stays zero: counter 1
// gives 01 followed by 23 zero bytes. A nonce must not repeat under one key, which holds as long
// as the counter only grows while that key is in use.
QByteArray counterNonce(quint64 counter) {
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    qToLittleEndian<quint64>(counter, nonce.data());
    return nonce;
}

QByteArray helloFrame(const QByteArray& nonce) {
    QByteArray payload(kMagic, kMagicSize);
    payload.append(kVersion);
    payload.append(nonce);
    return payload;
}

// sodium_memzero is used because a compiler may drop a plain memset on memory that is about to be
// released.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

}  // namespace

SecureChannel::SecureChannel(QTcpSocket* socket, Role role, const QByteArray& siteKey, QObject* parent)
    : QObject(parent), m_socket(socket), m_role(role), m_buffer(new FrameBuffer), m_siteKey(siteKey) {
    if (sodium_init() < 0 || m_siteKey.size() != kKeySize) {
        // Without a usable key nobody can be proved: the channel refuses everything.
        m_state = State::Rejected;
        m_refusal = Refusal::NoKey;
    } else {
        // The proofs get a key of their own, derived under a separate label, so the site key
        // itself never serves as the MAC key.
        m_authKey = keyedHash(kKeySize, m_siteKey, QByteArrayLiteral("ORVO handshake v1"));
    }
    // The channel takes the socket over; whoever created it must not delete it separately any
    // more.
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadChunk);
    // Until the peer has proved the key it can make this side hold no more than a hello's length
    // per frame.
    m_buffer->setMaxPayload(HandshakeMaxPayload);
    connect(m_socket, &QTcpSocket::readyRead, this, &SecureChannel::onReadyRead);
    if (m_role == Role::Client) {
        connect(m_socket, &QTcpSocket::connected, this, &SecureChannel::onConnected);
        // A socket that is already connected will not emit connected() again, so the hello has to
        // start from here. m_helloSent keeps it to one.
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            onConnected();
    }
}

SecureChannel::~SecureChannel() {
    wipe(m_siteKey);
    wipe(m_authKey);
    wipe(m_sendKey);
    wipe(m_receiveKey);
    delete m_buffer;
}

void SecureChannel::onConnected() {
    if (m_state != State::Hello || m_helloSent)
        return;
    m_clientNonce = QByteArray(NonceSize, Qt::Uninitialized);
    randombytes_buf(m_clientNonce.data(), size_t(NonceSize));
    m_helloSent = true;
    writeFrame(helloFrame(m_clientNonce));
}

void SecureChannel::onReadyRead() {
    // Slots run from handleFrame() may delete the channel, so self is tested before any member is
    // touched again.
    QPointer<SecureChannel> self(this);
    // What has arrived, in one piece of its own size: readAll() on a socket starts at a block of
    // 16 KiB and grows it until a read comes back empty, at every message.
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    if (m_state == State::Rejected)
        return;
    m_buffer->append(bytes);
    QByteArray payload;
    // One arrival can hold several frames, and the state and size limit may change between them: a
    // frame behind the final proof is already read under the limit for messages.
    while (self && m_state != State::Rejected && m_buffer->next(&payload))
        handleFrame(payload);
    // next() returns false both for an incomplete frame and for an overlong one; failed() tells
    // them apart.
    if (self && m_state != State::Rejected && m_buffer->failed())
        reject(Refusal::Oversized);
}

void SecureChannel::handleFrame(const QByteArray& payload) {
    switch (m_state) {
        case State::Hello: {
            // The size test comes first, so that at() is never asked for a byte beyond a short
            // payload.
            const bool wellFormed = payload.size() == kHelloSize &&
                                    payload.startsWith(QByteArray(kMagic, kMagicSize)) &&
                                    payload.at(kMagicSize) == kVersion;
            if (!wellFormed) {
                reject(Refusal::Malformed);
                return;
            }
            if (m_role == Role::Server) {
                m_clientNonce = payload.mid(kMagicSize + 1);
                m_serverNonce = QByteArray(NonceSize, Qt::Uninitialized);
                randombytes_buf(m_serverNonce.data(), size_t(NonceSize));
                m_state = State::Proof;
                writeFrame(helloFrame(m_serverNonce));
            } else {
                // Without a hello of its own the client has no nonce for the proof to cover, so a
                // server that speaks first is refused.
                if (!m_helloSent) {
                    reject(Refusal::Malformed);
                    return;
                }
                m_serverNonce = payload.mid(kMagicSize + 1);
                m_state = State::Proof;
                writeFrame(proof("client"));
            }
            return;
        }
        case State::Proof: {
            // This is the peer's label, not our own. As the two sides use different labels, a
            // proof sent back to its sender does not verify.
            const QByteArray label =
                m_role == Role::Server ? QByteArrayLiteral("client") : QByteArrayLiteral("server");
            QByteArray message = label + m_clientNonce + m_serverNonce;
            const bool proved =
                payload.size() == crypto_auth_BYTES &&
                crypto_auth_verify(reinterpret_cast<const unsigned char*>(payload.constData()),
                                   reinterpret_cast<const unsigned char*>(message.constData()),
                                   size_t(message.size()),
                                   reinterpret_cast<const unsigned char*>(m_authKey.constData())) == 0;
            if (!proved) {
                reject(payload.size() == crypto_auth_BYTES ? Refusal::WrongKey : Refusal::Malformed);
                return;
            }
            deriveKeys();
            if (m_role == Role::Server && !writeFrame(proof("server"))) {
                reject(Refusal::Malformed);
                return;
            }
            m_state = State::Established;
            // Sealed frames may now be up to 1 MiB, which leaves 1,048,560 bytes for the text
            // after the 16-byte MAC.
            m_buffer->setMaxPayload(FrameBuffer::MaxPayload);
            QPointer<SecureChannel> self(this);
            emit established();
            if (!self)
                return;
            // The list is emptied before the loop, so nothing that happens during sending can
            // alter what is being iterated.
            const QList<QString> waiting = std::exchange(m_waiting, {});
            for (const QString& message : waiting) {
                if (!self || !sendSealed(message))
                    return;
            }
            return;
        }
        case State::Established: {
            // Anything shorter than the MAC would give plain a negative size. Exactly 16 bytes is
            // valid and opens to an empty message.
            if (payload.size() < int(crypto_secretbox_MACBYTES)) {
                reject(Refusal::Unopened);
                return;
            }
            QByteArray plain(payload.size() - int(crypto_secretbox_MACBYTES), Qt::Uninitialized);
            // The counter is not on the wire; each side counts for itself. The third frame opens
            // with counter 2, and the same frame sent again would be tried with 3 and fail.
            const QByteArray nonce = counterNonce(m_receiveCounter);
            if (crypto_secretbox_open_easy(
                    reinterpret_cast<unsigned char*>(plain.data()),
                    reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size()),
                    reinterpret_cast<const unsigned char*>(nonce.constData()),
                    reinterpret_cast<const unsigned char*>(m_receiveKey.constData())) != 0) {
                reject(Refusal::Unopened);
                return;
            }
            ++m_receiveCounter;
            emit messageReceived(QString::fromUtf8(plain));
            return;
        }
        case State::Rejected:
            return;
    }
}

// Must build the same bytes as the check in handleFrame(): label, client nonce, server nonce, in
// that order on both sides.
QByteArray SecureChannel::proof(const char* label) const {
    QByteArray message = QByteArray(label) + m_clientNonce + m_serverNonce;
    QByteArray mac(crypto_auth_BYTES, Qt::Uninitialized);
    crypto_auth(reinterpret_cast<unsigned char*>(mac.data()),
                reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                reinterpret_cast<const unsigned char*>(m_authKey.constData()));
    return mac;
}

// One 64-byte hash is split in two: the first 32 bytes seal what the client sends, the last 32
// what the server sends. Both directions start at counter 0, so a shared key would use the same
// nonce twice. The fresh nonces of each handshake give new keys, which is why the counters can
// restart.
void SecureChannel::deriveKeys() {
    QByteArray session = keyedHash(2 * kKeySize, m_siteKey,
                                   QByteArrayLiteral("ORVO session v1") + m_clientNonce + m_serverNonce);
    const QByteArray clientKey = session.left(kKeySize);
    const QByteArray serverKey = session.mid(kKeySize);
    m_sendKey = m_role == Role::Client ? clientKey : serverKey;
    m_receiveKey = m_role == Role::Client ? serverKey : clientKey;
    wipe(session);
    m_sendCounter = 0;
    m_receiveCounter = 0;
}

QString SecureChannel::refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return QString();
        case Refusal::Malformed:
            return QStringLiteral("malformed handshake");
        case Refusal::WrongKey:
            return QStringLiteral("did not prove the site key");
        case Refusal::Oversized:
            return QStringLiteral("frame longer than allowed");
        case Refusal::Unopened:
            return QStringLiteral("sealed frame did not open (altered, replayed or reordered)");
        case Refusal::NoKey:
            return QStringLiteral("no usable site key");
    }
    return QString();
}

// The state is set before abort(), which can emit disconnected() at once:
// ClientConnection::onSocketGone() then sees a refusal and does not retry. The early return keeps
// the first reason.
void SecureChannel::reject(Refusal why) {
    if (m_state == State::Rejected)
        return;
    m_state = State::Rejected;
    m_refusal = why;
    m_waiting.clear();
    wipe(m_sendKey);
    wipe(m_receiveKey);
    m_socket->abort();
    emit rejected();
}

// True means that the socket took the whole frame, not that the peer has received it.
bool SecureChannel::writeFrame(const QByteArray& payload) {
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QByteArray frame = FrameBuffer::frame(payload);
    if (m_socket->write(frame) != frame.size())
        return false;
    // The server's frames and the handshake leave at once rather than on the event loop's next
    // pass: the peer waits for each of them (a server at its limit of unproved peers closes one
    // that stays silent). A workstation's messages written in one go still leave together on that
    // pass.
    if (m_role == Role::Server || m_state != State::Established)
        m_socket->flush();
    return true;
}

bool SecureChannel::sendSealed(const QString& message) {
    const QByteArray plain = message.toUtf8();
    QByteArray sealed(plain.size() + int(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const QByteArray nonce = counterNonce(m_sendCounter);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()),
                          reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(m_sendKey.constData()));
    if (!writeFrame(sealed))
        return false;
    // Steps once per frame written, to stay equal to the peer's m_receiveCounter.
    ++m_sendCounter;
    return true;
}

bool SecureChannel::send(const QString& message) {
    switch (m_state) {
        case State::Established:
            return sendSealed(message);
        case State::Hello:
        case State::Proof:
            // Only a client may queue before the handshake is done, and only while its socket is
            // connecting or connected. ClientConnection keeps its own queue and calls this on
            // established channels only.
            if (m_role == Role::Client && m_socket->state() != QAbstractSocket::UnconnectedState) {
                m_waiting.append(message);
                return true;
            }
            return false;
        case State::Rejected:
            return false;
    }
    return false;
}

}  // namespace orvo::net
