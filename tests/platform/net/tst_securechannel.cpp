// The shared connection layer: frames taken whole from a byte stream, the site-key handshake,
// sealed messages in any script, and the refusal of every peer that does not prove the key, of
// frames too long for the moment, and of sealed frames altered, replayed or reordered on the way.
#include "platform/core/Settings.h"
#include "platform/net/Frame.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::net;

namespace {

struct Pair {
    QTcpServer listener;
    SecureChannel* server = nullptr;
    SecureChannel* client = nullptr;
    QTcpSocket* raw = nullptr;  // the server side's socket

    // Connects a client socket; wraps the server end in a channel with serverKey and, when
    // clientKey is given, the client end in a channel with that key.
    bool connectPair(const QByteArray& serverKey, const QByteArray& clientKey) {
        if (!listener.isListening() && !listener.listen(QHostAddress::LocalHost))
            return false;
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        if (!listener.waitForNewConnection(5000))
            return false;
        raw = listener.nextPendingConnection();
        server = new SecureChannel(raw, SecureChannel::Role::Server, serverKey);
        if (!clientKey.isEmpty())
            client = new SecureChannel(socket, SecureChannel::Role::Client, clientKey);
        else
            clientSocket = socket;
        return true;
    }
    QTcpSocket* clientSocket = nullptr;  // a raw client when no client channel was made
    ~Pair() {
        delete server;
        delete client;
        delete clientSocket;
    }
};

// Sits between a workstation and the server and passes the frames on; in one direction it can
// play a sealed frame twice or swap the first two. Frames 0 and 1 of each direction are the
// handshake (hello, proof); the sealed messages follow.
struct Relay : QObject {
    enum Trick { Pass, Replay, Reorder };
    QTcpServer front;
    QTcpSocket* near = nullptr;  // the workstation's connection, accepted here
    QTcpSocket far;              // on to the server
    FrameBuffer buffers[2];      // 0: workstation to server, 1: server to workstation
    int passed[2] = {0, 0};
    QByteArray held;
    Trick trick = Pass;
    int direction = 0;

    bool start(quint16 serverPort) {
        if (!front.listen(QHostAddress::LocalHost))
            return false;
        connect(&front, &QTcpServer::newConnection, this, [this] {
            near = front.nextPendingConnection();
            connect(near, &QTcpSocket::readyRead, this, [this] { relay(0, near->readAll()); });
        });
        connect(&far, &QTcpSocket::readyRead, this, [this] { relay(1, far.readAll()); });
        far.connectToHost(QHostAddress::LocalHost, serverPort);
        return far.waitForConnected(5000);
    }
    void relay(int way, const QByteArray& bytes) {
        QTcpSocket* out = way == 0 ? &far : near;
        buffers[way].append(bytes);
        QByteArray payload;
        while (buffers[way].next(&payload)) {
            const int index = passed[way]++;
            const QByteArray frame = FrameBuffer::frame(payload);
            if (way != direction || index < 2 || trick == Pass) {
                out->write(frame);
            } else if (trick == Replay) {
                out->write(frame);
                if (index == 2)
                    out->write(frame);
            } else if (index == 2) {
                held = frame;  // the first sealed frame waits behind the second
            } else {
                out->write(frame);
                if (index == 3)
                    out->write(held);
            }
        }
    }
};

}  // namespace

class TestSecureChannel : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void siteKeyText_data();
    void siteKeyText();
    void siteKeyStore();
    void conversation();
    void handshakeLeavesAtOnce();
    void refusedPeers_data();
    void refusedPeers();
    void longFrameToAWorkstationBeforeTheProof();
    void alteredFrameEndsConnection();
    void replayedOrReorderedFrame_data();
    void replayedOrReorderedFrame();
};

void TestSecureChannel::frames_data() {
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<int>("chunk");  // arrival size; 0 = everything in one arrival
    const QList<QByteArray> two{"updateProStoreInfo", "updateIngotStoreInfo"};
    QTest::newRow("two in one arrival") << two << 0;
    QTest::newRow("byte by byte") << two << 1;
    QTest::newRow("split inside the length") << QList<QByteArray>{"abc", "", "defgh"} << 3;
    QTest::newRow("empty payloads") << QList<QByteArray>{"", ""} << 0;
}

void TestSecureChannel::frames() {
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(int, chunk);
    QByteArray stream;
    for (const QByteArray& p : payloads)
        stream += FrameBuffer::frame(p);
    FrameBuffer buffer;
    QList<QByteArray> got;
    QByteArray payload;
    for (qsizetype i = 0; i < stream.size(); i += chunk ? chunk : stream.size()) {
        buffer.append(stream.mid(i, chunk ? chunk : stream.size()));
        while (buffer.next(&payload))
            got << payload;
    }
    QCOMPARE(got, payloads);
    QCOMPARE(buffer.pendingBytes(), 0);

    // A length beyond the limit is no frame of ours: the buffer fails for good.
    FrameBuffer bad;
    bad.append(QByteArray::fromHex("7fffffff") + "x");
    QVERIFY(!bad.next(&payload));
    QVERIFY(bad.failed());
}

void TestSecureChannel::siteKeyText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    const QString good = QString(64, QLatin1Char('a'));
    QTest::newRow("64 digits") << good << true;
    QTest::newRow("line end around") << " " + good.toUpper() + "\n" << true;
    QTest::newRow("63 digits") << good.left(63) << false;
    QTest::newRow("not hex") << QString(63, QLatin1Char('a')) + "g" << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSecureChannel::siteKeyText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(SiteKey::fromText(text).size(), valid ? SiteKey::Size : 0);
}

void TestSecureChannel::siteKeyStore() {
    QTemporaryDir dir;
    qputenv("ORVO_SECRET_KEY_FILE", dir.filePath("secret.key").toLocal8Bit());
    orvo::core::Registry registry(dir.filePath("machine.ini"));

    const QByteArray key = SiteKey::ensureServerKey(registry);
    QCOMPARE(key.size(), SiteKey::Size);
    QCOMPARE(SiteKey::ensureServerKey(registry), key);  // generated once
    const QString stored = registry.value(SiteKey::serverKeyPath(), SiteKey::valueName());
    QVERIFY(!stored.contains(SiteKey::toText(key), Qt::CaseInsensitive));  // never in clear
    QCOMPARE(SiteKey::loadWorkstationKey(registry), key);  // the server machine's own workstation

    // Carried to a workstation by a key file.
    const QString file = dir.filePath("site.key");
    QVERIFY(SiteKey::writeFile(file, key));
    QVERIFY(QFile::permissions(file) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser));
    orvo::core::Registry workstation(dir.filePath("workstation.ini"));
    QVERIFY(SiteKey::store(workstation, SiteKey::workstationKeyPath(), SiteKey::readFile(file)));
    QCOMPARE(SiteKey::loadWorkstationKey(workstation), key);

    // A key written in clear by hand is not taken.
    QVERIFY(workstation.setValue(SiteKey::workstationKeyPath(), SiteKey::valueName(), SiteKey::toText(key)));
    QVERIFY(SiteKey::load(workstation, SiteKey::workstationKeyPath()).isEmpty());
}

void TestSecureChannel::conversation() {
    const QByteArray key = SiteKey::generate();
    Pair pair;
    QVERIFY(pair.connectPair(key, key));
    QSignalSpy serverGot(pair.server, &SecureChannel::messageReceived);
    QSignalSpy clientGot(pair.client, &SecureChannel::messageReceived);
    QSignalSpy clientUp(pair.client, &SecureChannel::established);

    // Sent before the handshake is done: waits, then goes out in order.
    QVERIFY(pair.client->send(QStringLiteral("ConnectionString")));
    QVERIFY(pair.client->send(QStringLiteral("updateProStoreInfoAtOnce 货号")));
    QVERIFY(!pair.server->send(QStringLiteral("too early")));
    QTRY_COMPARE(serverGot.count(), 2);
    QCOMPARE(serverGot.at(0).at(0).toString(), QStringLiteral("ConnectionString"));
    QCOMPARE(serverGot.at(1).at(0).toString(), QStringLiteral("updateProStoreInfoAtOnce 货号"));
    QTRY_COMPARE(clientUp.count(), 1);

    QVERIFY(pair.server->send(QStringLiteral("Password = 密码")));
    QVERIFY(pair.server->send(QString()));
    QVERIFY(pair.server->send(QStringLiteral("start")));
    // Texts travel as UTF-8: what code page 936 cannot write arrives intact.
    const QString anyScript = QStringLiteral("Data Source=/srv/Ωмега ملف/🙂.sqlite");
    QVERIFY(pair.server->send(anyScript));
    QTRY_COMPARE(clientGot.count(), 4);
    QCOMPARE(clientGot.at(0).at(0).toString(), QStringLiteral("Password = 密码"));
    QCOMPARE(clientGot.at(1).at(0).toString(), QString());
    QCOMPARE(clientGot.at(2).at(0).toString(), QStringLiteral("start"));
    QCOMPARE(clientGot.at(3).at(0).toString(), anyScript);
}

// Each step of the handshake and each answer of the server is on its way when the call that wrote
// it returns: every wait below watches one socket alone, and no event loop runs in between.
void TestSecureChannel::handshakeLeavesAtOnce() {
    const QByteArray key = SiteKey::generate();
    Pair pair;
    QVERIFY(pair.connectPair(key, key));
    QTcpSocket* workstation = pair.client->socket();
    QVERIFY(workstation->waitForConnected(5000));  // the hello is written here
    QVERIFY(pair.raw->waitForReadyRead(5000));     // hello in, the server's hello out
    QVERIFY(workstation->waitForReadyRead(5000));  // the server's hello in, the proof out
    QVERIFY(pair.raw->waitForReadyRead(5000));     // the proof in, the server's proof out
    QVERIFY(pair.server->isEstablished());
    QVERIFY(workstation->waitForReadyRead(5000));
    QVERIFY(pair.client->isEstablished());

    QSignalSpy clientGot(pair.client, &SecureChannel::messageReceived);
    QVERIFY(pair.server->send(QStringLiteral("start")));
    QVERIFY(workstation->waitForReadyRead(5000));
    QCOMPARE(clientGot.count(), 1);
}

void TestSecureChannel::refusedPeers_data() {
    using R = SecureChannel::Refusal;
    QTest::addColumn<QByteArray>("clientKey");  // empty: a raw client that writes `raw`
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<R>("refusal");
    QTest::newRow("wrong key") << SiteKey::generate() << QByteArray() << R::WrongKey;
    QTest::newRow("plain text") << QByteArray() << QByteArray("ConnectionString") << R::Oversized;
    QTest::newRow("framed plain text")
        << QByteArray() << FrameBuffer::frame("ConnectionString") << R::Malformed;
    QTest::newRow("oversized length") << QByteArray() << QByteArray::fromHex("ffffffff") << R::Oversized;
    // Before the proof nothing longer than a hello is taken: refused on the length field alone,
    // without waiting for a body that may never come.
    QTest::newRow("1 MiB announced, body held back")
        << QByteArray() << QByteArray::fromHex("00100000") + QByteArray(100, 'x') << R::Oversized;
    QTest::newRow("one byte longer than a hello")
        << QByteArray() << FrameBuffer::frame(QByteArray(SecureChannel::HandshakeMaxPayload + 1, 'x'))
        << R::Oversized;
}

void TestSecureChannel::refusedPeers() {
    QFETCH(QByteArray, clientKey);
    QFETCH(QByteArray, raw);
    QFETCH(SecureChannel::Refusal, refusal);
    Pair pair;
    QVERIFY(pair.connectPair(SiteKey::generate(), clientKey));
    QSignalSpy rejected(pair.server, &SecureChannel::rejected);
    QSignalSpy serverGot(pair.server, &SecureChannel::messageReceived);
    QTcpSocket* peer = pair.client ? pair.client->socket() : pair.clientSocket;
    QByteArray seenByPeer;
    if (pair.client) {
        pair.client->send(QStringLiteral("ConnectionString"));
    } else {
        peer->write(raw);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] { seenByPeer += peer->readAll(); });
    }
    QTRY_COMPARE(rejected.count(), 1);
    QVERIFY(!pair.server->isEstablished());
    QCOMPARE(serverGot.count(), 0);
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(seenByPeer.isEmpty());  // no answer of any kind
    QCOMPARE(pair.server->refusal(), refusal);
    if (pair.client)
        QVERIFY(!pair.client->isEstablished());
}

void TestSecureChannel::longFrameToAWorkstationBeforeTheProof() {
    // The workstation's end holds a stranger to the same rule.
    QTcpServer fake;
    QVERIFY(fake.listen(QHostAddress::LocalHost));
    auto* socket = new QTcpSocket;
    SecureChannel client(socket, SecureChannel::Role::Client, SiteKey::generate());
    QSignalSpy rejected(&client, &SecureChannel::rejected);
    socket->connectToHost(QHostAddress::LocalHost, fake.serverPort());
    QVERIFY(fake.waitForNewConnection(5000));
    QTcpSocket* server = fake.nextPendingConnection();
    server->write(QByteArray::fromHex("00100000") + QByteArray(100, 'x'));
    QTRY_COMPARE(rejected.count(), 1);
    QCOMPARE(client.refusal(), SecureChannel::Refusal::Oversized);
}

void TestSecureChannel::alteredFrameEndsConnection() {
    const QByteArray key = SiteKey::generate();
    Pair pair;
    QVERIFY(pair.connectPair(key, key));
    QSignalSpy serverUp(pair.server, &SecureChannel::established);
    QSignalSpy clientUp(pair.client, &SecureChannel::established);
    QTRY_COMPARE(clientUp.count(), 1);
    QCOMPARE(serverUp.count(), 1);
    QSignalSpy rejected(pair.server, &SecureChannel::rejected);
    QSignalSpy serverGot(pair.server, &SecureChannel::messageReceived);
    // A frame of the right size that was not sealed with the session key.
    pair.client->socket()->write(FrameBuffer::frame(QByteArray(16 + 5, 'x')));
    QTRY_COMPARE(rejected.count(), 1);
    QCOMPARE(serverGot.count(), 0);
}

void TestSecureChannel::replayedOrReorderedFrame_data() {
    QTest::addColumn<int>("trick");
    QTest::addColumn<int>("direction");  // 0: workstation to server, 1: the other way
    QTest::addColumn<QStringList>("delivered");
    QTest::newRow("replayed to the server") << int(Relay::Replay) << 0 << QStringList{"first"};
    QTest::newRow("reordered to the server") << int(Relay::Reorder) << 0 << QStringList();
    QTest::newRow("replayed to the workstation") << int(Relay::Replay) << 1 << QStringList{"first"};
    QTest::newRow("reordered to the workstation") << int(Relay::Reorder) << 1 << QStringList();
    QTest::newRow("passed on as sent") << int(Relay::Pass) << 0 << QStringList{"first", "second"};
}

void TestSecureChannel::replayedOrReorderedFrame() {
    QFETCH(int, trick);
    QFETCH(int, direction);
    QFETCH(QStringList, delivered);
    const QByteArray key = SiteKey::generate();
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    Relay relay;
    relay.trick = Relay::Trick(trick);
    relay.direction = direction;
    QVERIFY(relay.start(listener.serverPort()));
    QVERIFY(listener.waitForNewConnection(5000));
    SecureChannel server(listener.nextPendingConnection(), SecureChannel::Role::Server, key);
    auto* socket = new QTcpSocket;
    SecureChannel client(socket, SecureChannel::Role::Client, key);
    socket->connectToHost(QHostAddress::LocalHost, relay.front.serverPort());
    QSignalSpy clientUp(&client, &SecureChannel::established);
    QTRY_COMPARE(clientUp.count(), 1);

    SecureChannel& sender = direction == 0 ? client : server;
    SecureChannel& receiver = direction == 0 ? server : client;
    QStringList got;
    connect(&receiver, &SecureChannel::messageReceived, this, [&](const QString& m) { got << m; });
    QSignalSpy rejected(&receiver, &SecureChannel::rejected);
    QVERIFY(sender.send("first"));
    QVERIFY(sender.send("second"));
    if (Relay::Trick(trick) == Relay::Pass) {
        QTRY_COMPARE(got, delivered);
        QVERIFY(!receiver.isRejected());
        return;
    }
    QTRY_COMPARE(rejected.count(), 1);
    QCOMPARE(receiver.refusal(), SecureChannel::Refusal::Unopened);
    QCOMPARE(got, delivered);  // nothing after the frame that did not open
    QVERIFY(!receiver.send("third"));
}

ORVO_TEST_GUILESS_MAIN(TestSecureChannel)
#include "tst_securechannel.moc"
