// The shared connection layer: frames taken whole from a byte stream, the site-key handshake,
// sealed messages, and the refusal of every peer that does not prove the key.
#include "platform/core/Settings.h"
#include "platform/net/Frame.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"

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
    void refusedPeers_data();
    void refusedPeers();
    void alteredFrameEndsConnection();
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
    QTRY_COMPARE(clientGot.count(), 3);
    QCOMPARE(clientGot.at(0).at(0).toString(), QStringLiteral("Password = 密码"));
    QCOMPARE(clientGot.at(1).at(0).toString(), QString());
    QCOMPARE(clientGot.at(2).at(0).toString(), QStringLiteral("start"));
}

void TestSecureChannel::refusedPeers_data() {
    QTest::addColumn<QByteArray>("clientKey");  // empty: a raw client that writes `raw`
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("wrong key") << SiteKey::generate() << QByteArray();
    QTest::newRow("plain text") << QByteArray() << QByteArray("ConnectionString");
    QTest::newRow("framed plain text") << QByteArray() << FrameBuffer::frame("ConnectionString");
    QTest::newRow("oversized length") << QByteArray() << QByteArray::fromHex("ffffffff");
}

void TestSecureChannel::refusedPeers() {
    QFETCH(QByteArray, clientKey);
    QFETCH(QByteArray, raw);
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
    if (pair.client)
        QVERIFY(!pair.client->isEstablished());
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

QTEST_GUILESS_MAIN(TestSecureChannel)
#include "tst_securechannel.moc"
