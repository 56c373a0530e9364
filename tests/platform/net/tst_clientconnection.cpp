// The workstation's connection: closed by the server during its handshake it goes back into the
// server's queue (a few times), and what it was asked to send goes out once, after the handshake;
// a close after the handshake, a server that speaks no such protocol and a server that cannot be
// reached are final at once.
#include "platform/net/ClientConnection.h"
#include "platform/net/Frame.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace orvo::net;

namespace {

// A server that closes its first `closeEarly` connections as soon as their hello is in, then
// serves the next one properly (echoing every message), or, as told, closes it after the
// handshake or answers its hello with garbage.
struct Server : QObject {
    enum Then { Serve, CloseAfterProof, Garbage };
    QTcpServer listener;
    QByteArray key = SiteKey::generate();
    int closeEarly = 0;
    Then then = Serve;
    int accepted = 0;
    QStringList received;

    Server() {
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection())
                take(s);
        });
    }
    void take(QTcpSocket* s) {
        if (accepted++ < closeEarly) {
            connect(s, &QTcpSocket::readyRead, s, [s] { s->abort(); });
            return;
        }
        if (then == Garbage) {
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write(FrameBuffer::frame(QByteArray(37, 'x')));
            });
            return;
        }
        auto* channel = new SecureChannel(s, SecureChannel::Role::Server, key, this);
        connect(channel, &SecureChannel::established, this, [this, channel, s] {
            if (then == CloseAfterProof)
                QMetaObject::invokeMethod(
                    s, [s] { s->disconnectFromHost(); }, Qt::QueuedConnection);
            (void)channel;
        });
        connect(channel, &SecureChannel::messageReceived, this, [this, channel](const QString& m) {
            received << m;
            channel->send(m);
        });
    }
};

}  // namespace

class TestClientConnection : public QObject {
    Q_OBJECT
private slots:
    void closedDuringHandshake_data();
    void closedDuringHandshake();
    void nothingListening();
};

void TestClientConnection::closedDuringHandshake_data() {
    QTest::addColumn<int>("closeEarly");
    QTest::addColumn<int>("then");
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("retries");
    QTest::newRow("served at once") << 0 << int(Server::Serve) << true << 0;
    QTest::newRow("closed once, then served") << 1 << int(Server::Serve) << true << 1;
    QTest::newRow("closed three times, then served") << 3 << int(Server::Serve) << true << 3;
    QTest::newRow("closed four times: given up") << 4 << int(Server::Serve) << false << 3;
    QTest::newRow("closed after the handshake: final") << 0 << int(Server::CloseAfterProof) << false << 0;
    QTest::newRow("no such protocol: final") << 0 << int(Server::Garbage) << false << 0;
}

void TestClientConnection::closedDuringHandshake() {
    QFETCH(int, closeEarly);
    QFETCH(int, then);
    QFETCH(bool, served);
    QFETCH(int, retries);
    Server server;
    server.closeEarly = closeEarly;
    server.then = Server::Then(then);
    ClientConnection client("127.0.0.1", server.listener.serverPort(), server.key);
    QSignalSpy closed(&client, &ClientConnection::closed);
    QSignalSpy connected(&client, &ClientConnection::connected);
    QStringList got;
    connect(&client, &ClientConnection::messageReceived, this, [&got](const QString& m) { got << m; });
    // Sent before anything is established: it waits, and goes out once.
    QVERIFY(client.send("ConnectionString"));
    if (served) {
        QTRY_COMPARE(got, QStringList{"ConnectionString"});
        QCOMPARE(server.received, QStringList{"ConnectionString"});
        QVERIFY(client.isEstablished());
        QVERIFY(client.send("again"));
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(closed.count(), 0);
    } else {
        QTRY_COMPARE(closed.count(), 1);
        QTest::qWait(50);
        QCOMPARE(closed.count(), 1);
        QVERIFY(client.isClosed());
        QVERIFY(!client.send("late"));
        QVERIFY(server.received.isEmpty() || then == Server::CloseAfterProof);
    }
    QCOMPARE(client.retriesUsed(), retries);
    QCOMPARE(server.accepted, 1 + retries);
    QCOMPARE(connected.count(), 1);
    QVERIFY(!client.connectFailed());
}

void TestClientConnection::nothingListening() {
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    ClientConnection client("127.0.0.1", port, SiteKey::generate());
    QSignalSpy closed(&client, &ClientConnection::closed);
    QTRY_VERIFY(client.connectFailed());
    QCOMPARE(client.retriesUsed(), 0);
    QCOMPARE(closed.count(), 0);
    QVERIFY(!client.send("ConnectionString"));
    ClientConnection blank("  ", port, SiteKey::generate());
    QVERIFY(blank.connectFailed());
}

ORVO_TEST_MAIN(TestClientConnection)
#include "tst_clientconnection.moc"
