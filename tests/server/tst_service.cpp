// The connection service driven directly, through real workstation connections on loopback:
// message matching, framing, index assignment and broadcast order, the stopped state, texts in
// any script, and the peers it must not let harm it: the unproved, the oversized, the ones that
// never read, and a listener out of descriptors.
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/ClientConnection.h"
#include "platform/net/Frame.h"
#include "platform/net/ReadLogin.h"
#include "server/registry/ReadLogin.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace kit;
using orvo::core::Ticker;
using orvo::server::StockKind;

namespace {

// A peer that speaks raw bytes: a stranger, or a workstation cut short.
struct RawPeer {
    QTcpSocket socket;
    explicit RawPeer(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        (void)socket.waitForConnected(5000);
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

QByteArray hello() {
    return orvo::net::FrameBuffer::frame(QByteArray("ORVO\x01", 5) + QByteArray(32, 'n'));
}

}  // namespace

class TestService : public QObject {
    Q_OBJECT
private slots:
    void init() { Ticker::setManual(true); }
    void matching_data();
    void matching();
    void readingLogin_data();
    void readingLogin();
    void twoRequestsInOneWrite();
    void answersLeaveAtOnce();
    void indexesAndBroadcastOrder();
    void failingSendDropsOnlyThatClient();
    void fullRefusesOneConnection();
    void stoppedState();
    void requestDuringStartIsServed();
    void pathsInAnyScript();
    void limitSettings_data();
    void limitSettings();
    void peerCheck_data();
    void peerCheck();
    void handshakeDeadline();
    void unprovedCap();
    void burstOfWorkstations();
    void silentFlood_data();
    void silentFlood();
    void sizeBeforeProof_data();
    void sizeBeforeProof();
    void clientThatNeverReads();
    void descriptorsRunOut();
};

void TestService::matching_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("replies");  // "<cs>" stands for the connection string
    QTest::addColumn<bool>("proArmed");
    QTest::addColumn<bool>("ingotArmed");

    const QStringList none;
    QTest::newRow("connection string") << "ConnectionString" << QStringList{"<cs>"} << false << false;
    QTest::newRow("connection string, any case")
        << "cONNECTIONsTRING" << QStringList{"<cs>"} << false << false;
    QTest::newRow("connection string, blank in front") << " ConnectionString" << none << false << false;
    QTest::newRow("plain product") << "updateProStoreInfo" << none << true << false;
    QTest::newRow("plain ingot, capitals") << "UPDATEINGOTSTOREINFO" << none << false << true;
    QTest::newRow("plain product, trailing blank") << "updateProStoreInfo " << none << false << false;
    QTest::newRow("at once, blanks around")
        << "  updateProStoreInfoAtOnce3.25  " << QStringList{"3.25"} << false << false;
    QTest::newRow("at once, capitals, token keeps case")
        << "UPDATEPROSTOREINFOATONCEAbc" << QStringList{"Abc"} << false << false;
    QTest::newRow("at once without token") << "updateProStoreInfoAtOnce" << QStringList{""} << false << false;
    QTest::newRow("ingot at once, inner blank kept")
        << "updateIngotStoreInfoAtOnce 0.5" << QStringList{" 0.5"} << false << false;
    QTest::newRow("shorter than the keyword") << "updateProStoreInfoAtOnc" << none << false << false;
    QTest::newRow("tab is no blank") << "\tupdateProStoreInfoAtOnce1" << none << false << false;
    QTest::newRow("anything else") << "hello" << none << false << false;
    QTest::newRow("chinese token") << "updateProStoreInfoAtOnce库存" << QStringList{"库存"} << false << false;
    // Outside code page 936: Cyrillic, Greek, Arabic, a character beyond the basic plane.
    QTest::newRow("token in any script")
        << "updateIngotStoreInfoAtOnceЖΩع𝄞é" << QStringList{"ЖΩع𝄞é"} << false << false;
}

void TestService::matching() {
    QFETCH(QString, message);
    QFETCH(QStringList, replies);
    QFETCH(bool, proArmed);
    QFETCH(bool, ingotArmed);
    Env env;
    auto service = env.service();
    QVERIFY(service);
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());

    client.send(message);
    const QString cs = service->connectionString();
    QStringList got = client.drainWith(cs);
    for (QString& r : replies)
        r.replace("<cs>", cs);
    // drainWith removed its own answer; a reply that was the connection string stays.
    QCOMPARE(got, replies);
    QCOMPARE(service->schedule(StockKind::Product).isPending(), proArmed);
    QCOMPARE(service->schedule(StockKind::Ingot).isPending(), ingotArmed);
    QVERIFY(!service->rebuildBusy());  // nothing was pending, so no at-once request ran anything
    QVERIFY(env.runs.isEmpty());
}

// The reading login's connection string goes only to a workstation that asks for it, after a
// prefix of its own: on SQLite the main one again, on PostgreSQL the stored reading login's.
void TestService::readingLogin_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("readUser");  // stored beforehand; empty: none
    QTest::addColumn<QString>("expected");  // "<cs>" stands for the main connection string
    QTest::newRow("SQLite: the same file") << "SQLite"
                                           << ""
                                           << "<cs>";
    QTest::newRow("PostgreSQL: the reading login") << "PostgreSQL"
                                                   << "orvo_read"
                                                   << "orvo_read";
    QTest::newRow("PostgreSQL without a reading login") << "PostgreSQL"
                                                        << ""
                                                        << "";
}

void TestService::readingLogin() {
    QFETCH(QString, engine);
    QFETCH(QString, readUser);
    QFETCH(QString, expected);
    Env env;
    env.setting("DataEngine", engine);
    env.setting("DataStartCommand", "");
    if (!readUser.isEmpty())
        QVERIFY(orvo::regedit::storeReadLogin({readUser, "pw;\"x"}));
    auto service = env.service();
    QVERIFY(service);
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    const QString cs = service->connectionString();
    QVERIFY(client.drainWith(cs).isEmpty());  // nothing unasked for

    client.send("readconnectionstring");
    QVERIFY(QTest::qWaitFor([&] { return !client.got.isEmpty(); }, 5000));
    const QString reply = client.got.takeFirst();
    QVERIFY(reply.startsWith(orvo::net::kReadConnectionReply));
    const QString read = reply.mid(orvo::net::kReadConnectionReply.size());
    if (expected == "<cs>") {
        QCOMPARE(read, cs);
    } else if (expected.isEmpty()) {
        QCOMPARE(read, QString());
        QVERIFY(env.logText().contains("ReadUser"));
    } else {
        const auto parsed = orvo::db::ConnectionString::parse(read);
        const auto main = orvo::db::ConnectionString::parse(cs);
        QCOMPARE(parsed.userId(), expected);
        QCOMPARE(parsed.password(), QString("pw;\"x"));
        QCOMPARE(parsed.dataSource(), main.dataSource());
        QCOMPARE(parsed.engine(), orvo::db::Engine::PostgreSQL);
    }
}

void TestService::twoRequestsInOneWrite() {
    Env env;
    auto service = env.service();
    Client client(service->serverPort(), env.siteKey);
    // Queued before the handshake ends, the four go out back to back in one write.
    client.send("updateProStoreInfo");
    client.send("updateIngotStoreInfo");
    client.send("ConnectionString");
    client.send("updateIngotStoreInfoAtOnce7");
    QVERIFY(client.waitCount(2));
    QCOMPARE(client.got, (QStringList{service->connectionString(), "7"}));
    QVERIFY(service->schedule(StockKind::Product).isPending());
    // The ingot request was armed and then run at once by the immediate request, before its echo.
    QCOMPARE(env.runs, QStringList{"updateIngotStoreInfo"});

    // And the other way: the connection string and "start" of a start reach the client as two
    // messages, the string intact.
    service->stopService();
    QVERIFY(service->startService({"host", "sa", ""}));
    QVERIFY(client.waitCount(5));
    QCOMPARE(client.got.mid(2), (QStringList{"stop", service->connectionString(), "start"}));
}

// What the server writes to a workstation is on its way when the call that wrote it returns: not
// left in the socket's buffer for the event loop's next pass, nor held back until the workstation
// acknowledges the answer before it.
void TestService::answersLeaveAtOnce() {
    Env env;
    auto service = env.service();
    QVERIFY(service);
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    const int index = service->socketSet().value(0);
    QVERIFY(service->channel(index));
    QCOMPARE(service->channel(index)->socket()->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);

    // From here on only the workstation's socket is watched: the server's loop does not run.
    service->handleMessage(QStringLiteral("updateProStoreInfoAtOnce1"), index);
    service->broadcast(QStringLiteral("start"));
    while (client.got.size() < 2 && client.socket->waitForReadyRead(5000)) {
    }
    QCOMPARE(client.got, (QStringList{"1", "start"}));
}

void TestService::indexesAndBroadcastOrder() {
    Env env;
    auto service = env.service();
    QSignalSpy counted(service.get(), &ConnectionService::clientCountChanged);
    QCOMPARE(service->getFreeSocketIndex(), 1);
    auto a = std::make_unique<Client>(service->serverPort(), env.siteKey);
    QVERIFY(a->waitEstablished());
    auto b = std::make_unique<Client>(service->serverPort(), env.siteKey);
    QVERIFY(b->waitEstablished());
    auto c = std::make_unique<Client>(service->serverPort(), env.siteKey);
    QVERIFY(c->waitEstablished());
    QCOMPARE(service->socketSet(), (QList<int>{1, 2, 3}));
    QCOMPARE(service->clientCount(), 3);
    QCOMPARE(counted.last().at(0).toInt(), 3);

    b.reset();  // B closes
    QTRY_COMPARE(service->clientCount(), 2);
    QCOMPARE(counted.last().at(0).toInt(), 2);
    QCOMPARE(service->getFreeSocketIndex(), 2);
    auto d = std::make_unique<Client>(service->serverPort(), env.siteKey);
    QVERIFY(d->waitEstablished());
    QCOMPARE(service->socketSet(), (QList<int>{1, 3, 2}));
    QCOMPARE(service->getFreeSocketIndex(), 4);

    QSignalSpy sent(service.get(), &ConnectionService::messageSent);
    service->broadcast("hello");
    QCOMPARE(sent.count(), 3);
    QList<int> order;
    for (const auto& call : sent)
        order << call.at(0).toInt();
    QCOMPARE(order, (QList<int>{1, 3, 2}));  // A, C, then the newcomer
    QVERIFY(a->waitCount(1) && c->waitCount(1) && d->waitCount(1));

    // Closing the highest index frees it, and then the lowest free one is taken again.
    c.reset();
    QTRY_COMPARE(service->clientCount(), 2);
    QCOMPARE(service->getFreeSocketIndex(), 3);
}

void TestService::failingSendDropsOnlyThatClient() {
    Env env;
    auto service = env.service();
    Client a(service->serverPort(), env.siteKey), b(service->serverPort(), env.siteKey),
        c(service->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished() && c.waitEstablished());
    QTRY_COMPARE(service->clientCount(), 3);
    // B's socket breaks before the server has heard of it: the next send to it fails.
    QTcpSocket* broken = service->channel(2)->socket();
    broken->blockSignals(true);
    broken->abort();
    broken->blockSignals(false);

    service->broadcast("hello");
    QCOMPARE(service->socketSet(), (QList<int>{1, 3}));
    QCOMPARE(service->clientCount(), 2);
    QVERIFY(a.waitCount(1) && c.waitCount(1));
    QCOMPARE(a.got, QStringList{"hello"});
    QCOMPARE(c.got, QStringList{"hello"});
}

void TestService::fullRefusesOneConnection() {
    Env env;
    auto service = env.service(env.options(2));
    Client a(service->serverPort(), env.siteKey), b(service->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished());
    QCOMPARE(service->getFreeSocketIndex(), 0);
    Client refused(service->serverPort(), env.siteKey);
    QVERIFY(refused.waitClosed());
    QCOMPARE(service->clientCount(), 2);
    QVERIFY(env.logText().contains("refused: every connection index is in use"));
    // The server goes on serving.
    QCOMPARE(a.drainWith(service->connectionString()), QStringList());
    QVERIFY(service->isListening());
}

void TestService::stoppedState() {
    Env env;
    auto service = env.service();
    Client a(service->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished());

    service->stopService();
    QVERIFY(!service->serviceRunning());
    QVERIFY(a.waitCount(1));
    QCOMPARE(a.got.takeFirst(), QStringLiteral("stop"));

    // Requests of a connected client get nothing and arm nothing.
    QSignalSpy arrived(service.get(), &ConnectionService::messageArrived);
    for (const char* request : {"ConnectionString", "updateProStoreInfo", "updateIngotStoreInfoAtOnce1"})
        a.send(request);
    QTRY_COMPARE(arrived.count(), 3);
    QVERIFY(!service->schedule(StockKind::Product).isPending());

    // A new connection is not accepted; the count stays.
    Client late(service->serverPort(), env.siteKey);
    QVERIFY(late.waitClosed());
    QCOMPARE(service->clientCount(), 1);

    // The next start reaches the client that stayed: the string, then "start", and nothing that
    // was asked while stopped.
    QVERIFY(service->startService({"host", "sa", ""}));
    QVERIFY(service->serviceRunning());
    QVERIFY(a.waitCount(2));
    QCOMPARE(a.got, (QStringList{service->connectionString(), "start"}));
}

void TestService::requestDuringStartIsServed() {
    // A workstation that connects and asks while the service is starting is served once the
    // start is done: starting handles no event half-way.
    Env env;
    ConnectionService service(env.options());
    QVERIFY(service.listen());
    QObject owner;
    auto* socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, service.serverPort());
    QVERIFY(socket->waitForConnected(5000));
    auto* channel =
        new orvo::net::SecureChannel(socket, orvo::net::SecureChannel::Role::Client, env.siteKey, &owner);
    QStringList got;
    connect(channel, &orvo::net::SecureChannel::messageReceived, this, [&](const QString& m) { got << m; });
    channel->send("ConnectionString");
    QCOMPARE(socket->bytesToWrite(), qint64(0));  // the hello is on its way already

    QVERIFY(service.startService({"host", "sa", ""}));
    QTRY_COMPARE(got, QStringList{service.connectionString()});
    QCOMPARE(service.clientCount(), 1);
}

void TestService::pathsInAnyScript() {
    // The database file lies in a folder whose name code page 936 cannot write; the workstation
    // receives its path intact and opens it.
    Env env;
    const QString folder = env.dir.filePath("Ωмега ملف 🙂");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/ORVO.sqlite";
    env.setting("DataFile", file);
    {
        orvo::db::Connection cn;
        cn.open(orvo::db::ConnectionString::build(orvo::db::Engine::SQLite, {}, {}, file));
        cn.execute("CREATE TABLE probe (x integer)");
    }
    auto service = env.service();
    Client client(service->serverPort(), env.siteKey);
    client.send("ConnectionString");
    QVERIFY(client.waitCount(1));
    const auto cs = orvo::db::ConnectionString::parse(client.got.first());
    QCOMPARE(cs.dataSource(), file);
    orvo::db::Connection cn;
    QVERIFY(cn.open(client.got.first()));
    QCOMPARE(cn.scalar("SELECT count(*) FROM probe").toInt(), 0);
}

void TestService::limitSettings_data() {
    QTest::addColumn<QString>("stored");     // "-": no value
    QTest::addColumn<QList<int>>("limits");  // handshake seconds, unproved, queued KiB
    QTest::newRow("unset") << "-" << QList<int>{10, 256, 4096};
    QTest::newRow("set") << "3" << QList<int>{3, 3, 3};
    QTest::newRow("zero") << "0" << QList<int>{10, 256, 4096};
    QTest::newRow("not a number") << "many" << QList<int>{10, 256, 4096};
    QTest::newRow("beyond reason") << "2000000000" << QList<int>{3600, 30000, 1 << 20};
}

void TestService::limitSettings() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, limits);
    Env env;
    if (stored != "-") {
        for (const char* name : {"HandshakeSeconds", "MaxUnproved", "MaxQueuedKiB"})
            env.setting(name, stored);
    }
    namespace settings = orvo::server::settings;
    QCOMPARE((QList<int>{settings::handshakeSeconds(), settings::maxUnproved(), settings::maxQueuedKiB()}),
             limits);
}

void TestService::peerCheck_data() {
    QTest::addColumn<QByteArray>("key");  // a client channel with this key; empty: raw bytes
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("logged");
    QTest::newRow("another installation's key")
        << orvo::net::SiteKey::generate() << QByteArray() << "did not prove the site key";
    QTest::newRow("plain request") << QByteArray() << QByteArray("updateProStoreInfo")
                                   << "frame longer than allowed";
    QTest::newRow("framed plain request")
        << QByteArray() << orvo::net::FrameBuffer::frame("ConnectionString") << "malformed handshake";
}

void TestService::peerCheck() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, raw);
    QFETCH(QString, logged);
    Env env;
    auto service = env.service();
    QSignalSpy arrived(service.get(), &ConnectionService::messageArrived);
    QByteArray answered;
    std::unique_ptr<Client> client;
    QTcpSocket rawSocket;
    if (!key.isEmpty()) {
        client = std::make_unique<Client>(service->serverPort(), key);
        client->send("updateProStoreInfo");
        client->send("ConnectionString");
        QVERIFY(client->waitClosed());
        QVERIFY(client->got.isEmpty());
        QVERIFY(!client->channel->isEstablished());
    } else {
        connect(&rawSocket, &QTcpSocket::readyRead, this, [&] { answered += rawSocket.readAll(); });
        rawSocket.connectToHost(QHostAddress::LocalHost, service->serverPort());
        QVERIFY(rawSocket.waitForConnected(5000));
        rawSocket.write(raw);
        QTRY_COMPARE(rawSocket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(answered.isEmpty());
    }
    QTRY_COMPARE(service->clientCount(), 0);
    QCOMPARE(arrived.count(), 0);
    QVERIFY(!service->schedule(StockKind::Product).isPending());
    QVERIFY2(env.logText().contains("127.0.0.1:") && env.logText().contains("refused: " + logged),
             qPrintable(env.logText()));
    // The index is free again for a workstation of this installation.
    Client good(service->serverPort(), env.siteKey);
    QVERIFY(good.waitEstablished());
    QCOMPARE(service->socketSet(), QList<int>{1});
}

void TestService::handshakeDeadline() {
    Env env;
    ServerOptions options = env.options();
    options.handshakeTimeoutMs = 10000;
    auto service = env.service(options);
    QSignalSpy dropped(service.get(), &ConnectionService::clientDropped);

    RawPeer silent(service->serverPort());
    RawPeer halfHello(service->serverPort());
    halfHello.socket.write(hello());  // says its hello, never proves the key
    Client proved(service->serverPort(), env.siteKey);
    QVERIFY(proved.waitEstablished());
    QTRY_COMPARE(service->clientCount(), 3);
    QTRY_COMPARE(service->unprovedCount(), 2);
    QTRY_VERIFY(halfHello.socket.bytesAvailable() > 0);  // the server's own hello came back

    Ticker::advance(9999);
    QTest::qWait(20);
    QVERIFY(!silent.closed() && !halfHello.closed());
    Ticker::advance(1);
    QTRY_VERIFY(silent.closed());
    QTRY_VERIFY(halfHello.closed());
    QCOMPARE(dropped.count(), 2);
    QCOMPARE(service->clientCount(), 1);
    QCOMPARE(service->unprovedCount(), 0);
    QCOMPARE(env.logText().count("closed: no proof of the site key within 10000 ms"), 2);

    // The proved workstation is never timed out.
    Ticker::advance(600000);
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QVERIFY(!proved.closed);
}

void TestService::unprovedCap() {
    Env env;
    ServerOptions options = env.options();
    options.maxUnproved = 2;
    options.unprovedGraceMs = 1000;
    auto service = env.service(options);
    Client proved(service->serverPort(), env.siteKey);
    QVERIFY(proved.waitEstablished());

    // Peers in the middle of their handshake: they said their hello and prove nothing.
    RawPeer first(service->serverPort());
    first.socket.write(hello());
    QTRY_VERIFY(first.socket.bytesAvailable() > 0);
    RawPeer second(service->serverPort());
    second.socket.write(hello());
    QTRY_VERIFY(second.socket.bytesAvailable() > 0);
    QCOMPARE(service->unprovedCount(), 2);
    // At the cap a newcomer waits in the backlog; nobody in the grace period is closed for it.
    QVERIFY(!service->isAccepting());
    RawPeer third(service->serverPort());
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QCOMPARE(service->clientCount(), 3);
    QVERIFY(!first.closed() && !second.closed());
    Ticker::advance(999);
    QTest::qWait(20);
    QCOMPARE(service->clientCount(), 3);
    QVERIFY(!first.closed());

    // Past the grace period the oldest makes way for the newcomer, and only for it.
    Ticker::advance(1);
    QTRY_VERIFY(first.closed());
    QTRY_COMPARE(service->clientCount(), 3);
    QCOMPARE(service->unprovedCount(), 2);
    QVERIFY(!second.closed() && !third.closed());
    QVERIFY(env.logText().contains(
        "closed: no proof of the site key within 1000 ms while 2 connections waited for theirs"));

    // A workstation proving the key takes the place of the next one past its grace period, and
    // then leaves the unproved; below the cap newcomers are taken at once.
    Client late(service->serverPort(), env.siteKey);
    QVERIFY(late.waitEstablished());
    QTRY_VERIFY(second.closed());
    QCOMPARE(service->unprovedCount(), 1);
    QVERIFY(service->isAccepting());
    QVERIFY(!third.closed());
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QCOMPARE(late.drainWith(service->connectionString()), QStringList());
}

// A plant's morning: 2,000 workstations connect at the same moment, each taking its time over the
// handshake, while 300 peers that never speak hold the cap of unproved connections. Every
// workstation is served without being closed once, the silent peers go after their grace period,
// and a workstation connected before is answered throughout.
void TestService::burstOfWorkstations() {
    ConnectionService::raiseDescriptorLimit();
    Env env;
    ServerOptions options = env.options();
    options.unprovedGraceMs = 2000;
    auto service = env.service(options);
    Client proved(service->serverPort(), env.siteKey);
    QVERIFY(proved.waitEstablished());

    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 300; ++i)
        silent.push_back(std::make_unique<RawPeer>(service->serverPort()));
    QTRY_COMPARE(service->unprovedCount(), options.maxUnproved);
    QVERIFY(!service->isAccepting());

    QObject owner;
    std::vector<orvo::net::ClientConnection*> burst;
    int established = 0;
    for (int i = 0; i < 2000; ++i) {
        auto* c = new orvo::net::ClientConnection("127.0.0.1", service->serverPort(), env.siteKey, &owner);
        c->setHelloDelay(1 + i % 40);
        connect(c, &orvo::net::ClientConnection::established, &owner, [&established] { ++established; });
        burst.push_back(c);
    }
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QCOMPARE(established, 0);

    // The silent peers' grace period ends; from now on no time passes on the server's clock.
    Ticker::advance(options.unprovedGraceMs);
    QVERIFY(QTest::qWaitFor([&] { return established >= 1000; }, 120000));
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QVERIFY2(QTest::qWaitFor([&] { return established == 2000; }, 120000),
             qPrintable(QString::number(established)));
    int retries = 0;
    for (const auto* c : burst)
        retries += c->retriesUsed() + (c->isClosed() ? 1 : 0);
    QCOMPARE(retries, 0);
    QCOMPARE(service->clientCount(), 1 + 2000 + service->unprovedCount());
    QCOMPARE(env.logText().count("waited for theirs"), options.maxUnproved);

    // Those let in after the cap was passed go at the handshake deadline.
    Ticker::advance(options.handshakeTimeoutMs);
    QTRY_VERIFY(std::all_of(silent.begin(), silent.end(), [](const auto& p) { return p->closed(); }));
    QCOMPARE(proved.drainWith(service->connectionString()), QStringList());
    QCOMPARE(service->clientCount(), 2001);
}

// A flood of sockets that connect and send nothing: each holds its place among the unproved only
// for the silent grace period, so a workstation arriving behind the flood is served within 2 s of
// the server's clock, without a retry, while a peer in the middle of its handshake before the flood
// keeps its place.
void TestService::silentFlood_data() {
    QTest::addColumn<int>("silentPeers");
    QTest::newRow("1,000") << 1000;
    QTest::newRow("10,000") << 10000;
}
void TestService::silentFlood() {
    QFETCH(int, silentPeers);
    ConnectionService::raiseDescriptorLimit();
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
    if (limit.rlim_cur < rlim_t(silentPeers) + 2000)
        QSKIP("the system allows too few open descriptors for this flood");
    Env env;
    const ServerOptions options = env.options();
    auto service = env.service(options);
    RawPeer midway(service->serverPort());
    midway.socket.write(hello());
    QTRY_VERIFY(midway.socket.bytesAvailable() > 0);

    QObject owner;
    for (int i = 0; i < silentPeers; ++i)
        (new QTcpSocket(&owner))->connectToHost(QHostAddress::LocalHost, service->serverPort());
    QTRY_COMPARE(service->unprovedCount(), options.maxUnproved);
    auto* good = new orvo::net::ClientConnection("127.0.0.1", service->serverPort(), env.siteKey, &owner);
    bool established = false;
    connect(good, &orvo::net::ClientConnection::established, &owner, [&established] { established = true; });

    // The server's clock moves on a silent grace period at a time, each time once the server holds
    // its cap again.
    qint64 advanced = 0;
    for (;;) {
        QVERIFY(QTest::qWaitFor([&] { return established || !service->isAccepting(); }, 30000));
        if (established || advanced > 2 * options.unprovedGraceMs)
            break;
        Ticker::advance(options.silentGraceMs);
        advanced += options.silentGraceMs;
    }
    QVERIFY2(established && advanced <= 2000, qPrintable(QString::number(advanced)));
    QCOMPARE(good->retriesUsed(), 0);
    QVERIFY(!midway.closed());
    QVERIFY(env.logText().contains(
        QStringLiteral("closed: nothing sent within %1 ms").arg(options.silentGraceMs)));
}

void TestService::sizeBeforeProof_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A 1 MiB frame announced and all but its last byte sent: refused on its length field.
    QTest::newRow("1 MiB frame, body cut") << QByteArray::fromHex("00100000") + QByteArray(4096, 'x');
    // One byte longer than any handshake frame.
    QTest::newRow("38-byte frame") << orvo::net::FrameBuffer::frame(QByteArray(38, 'x'));
    QTest::newRow("hello, then a long frame")
        << hello() + orvo::net::FrameBuffer::frame(QByteArray(1000, 'x'));
}

void TestService::sizeBeforeProof() {
    QFETCH(QByteArray, bytes);
    Env env;
    auto service = env.service();
    RawPeer peer(service->serverPort());
    peer.socket.write(bytes);
    // Closed at once, not after the deadline (no time passes here).
    QTRY_VERIFY(peer.closed());
    QTRY_COMPARE(service->clientCount(), 0);
    QVERIFY(env.logText().contains("refused: frame longer than allowed"));

    // After the proof, frames up to the protocol's limit pass.
    Client client(service->serverPort(), env.siteKey);
    const QString token(200000, QChar(0x4E2D));
    client.send("updateProStoreInfoAtOnce" + token);
    QVERIFY(client.waitCount(1));
    QCOMPARE(client.got.first(), token);
}

void TestService::clientThatNeverReads() {
    Env env;
    ServerOptions options = env.options();
    options.maxQueuedBytes = 1 << 20;
    auto service = env.service(options);
    QSignalSpy dropped(service.get(), &ConnectionService::clientDropped);
    Client other(service->serverPort(), env.siteKey);
    Client sink(service->serverPort(), env.siteKey);
    QVERIFY(other.waitEstablished() && sink.waitEstablished());

    // From now on the sink takes nothing off its socket.
    sink.socket->disconnect(sink.channel);
    const QString token(256 * 1024, 'x');
    for (int i = 0; i < 300 && !sink.closed && dropped.isEmpty(); ++i) {
        sink.send("updateProStoreInfoAtOnce" + token);
        QTest::qWait(1);
    }
    QTRY_COMPARE(dropped.count(), 1);
    QVERIFY(dropped.first().at(1).toString().contains("bytes waiting to be sent"));
    QVERIFY(env.logText().contains("bytes waiting to be sent, more than 1048576"));
    QCOMPARE(service->clientCount(), 1);
    // The others go on.
    QCOMPARE(other.drainWith(service->connectionString()), QStringList());
}

void TestService::descriptorsRunOut() {
    Env env;
    ServerOptions options = env.options();
    options.acceptPauseMs = 1000;
    auto service = env.service(options);
    Client working(service->serverPort(), env.siteKey);
    QVERIFY(working.waitEstablished());

    // Leave this process exactly one free descriptor under a low limit.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    int highest = 0;
    for (const QString& name :
         QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        highest = std::max(highest, name.toInt());
    rlimit low = saved;
    low.rlim_cur = rlim_t(highest + 8);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);
    std::vector<int> spare;
    for (int fd; (fd = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
        spare.push_back(fd);
    const auto release = [&] {
        for (int fd : spare)
            ::close(fd);
        spare.clear();
        setrlimit(RLIMIT_NOFILE, &saved);
    };
    ::close(spare.back());
    spare.pop_back();

    // The newcomer's own socket takes the last descriptor: the server cannot accept it.
    Client newcomer(service->serverPort(), env.siteKey);
    const bool paused = QTest::qWaitFor([&] { return service->acceptFailures() > 0; }, 5000);
    if (!paused)
        release();
    QVERIFY(paused);
    QVERIFY(!service->isAccepting());
    // Resting, not spinning: no further attempt while the pause lasts, and the others are served.
    QCOMPARE(working.drainWith(service->connectionString()), QStringList());
    QTest::qWait(200);
    const int failures = service->acceptFailures();
    release();
    QCOMPARE(failures, 1);
    QVERIFY(env.logText().contains("accepting paused: no descriptor or memory left"));
    QVERIFY(service->lastError().contains("accepting paused"));

    // Once descriptors are free again, the pause ends and the newcomer is served.
    Ticker::advance(options.acceptPauseMs);
    QVERIFY(service->isAccepting());
    QVERIFY(newcomer.waitEstablished());
    QCOMPARE(newcomer.drainWith(service->connectionString()), QStringList());
    QVERIFY(env.logText().contains("accepting again after 1 failed attempts"));
}

ORVO_TEST_MAIN(TestService)
#include "tst_service.moc"
