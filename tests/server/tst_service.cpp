// The connection service through real workstation connections on loopback: message matching,
// framing, index assignment and broadcast order, the stopped state, the stored login and the
// peer check.
#include "ServerTestKit.h"

#include "platform/core/Secret.h"
#include "platform/net/Frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace kit;
using orvo::server::StockKind;

class TestService : public QObject {
    Q_OBJECT
private slots:
    void init() { orvo::core::Ticker::setManual(true); }
    void matching_data();
    void matching();
    void twoRequestsInOneWrite();
    void indexesAndBroadcastOrder();
    void failingSendDropsOnlyThatClient();
    void fullRefusesOneConnection();
    void stoppedState();
    void startWithChangedLogin();
    void storedLogin_data();
    void storedLogin();
    void peerCheck_data();
    void peerCheck();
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
}

void TestService::matching() {
    QFETCH(QString, message);
    QFETCH(QStringList, replies);
    QFETCH(bool, proArmed);
    QFETCH(bool, ingotArmed);
    Env env;
    auto server = env.server();
    QVERIFY(server);
    Client client(server->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());

    client.send(message);
    const QString cs = server->connectionString();
    QStringList got = client.drainWith(cs);
    for (QString& r : replies)
        r.replace("<cs>", cs);
    // drainWith removed its own answer; a reply that was the connection string stays.
    QCOMPARE(got, replies);
    QCOMPARE(server->schedule(StockKind::Product).isPending(), proArmed);
    QCOMPARE(server->schedule(StockKind::Ingot).isPending(), ingotArmed);
    QVERIFY(env.runs.isEmpty());  // nothing was pending, so no at-once request ran anything
}

void TestService::twoRequestsInOneWrite() {
    Env env;
    auto server = env.server();
    Client client(server->serverPort(), env.siteKey);
    // Queued before the handshake ends, the four go out back to back in one write.
    client.send("updateProStoreInfo");
    client.send("updateIngotStoreInfo");
    client.send("ConnectionString");
    client.send("updateIngotStoreInfoAtOnce7");
    QVERIFY(client.waitCount(2));
    QCOMPARE(client.got, (QStringList{server->connectionString(), "7"}));
    QVERIFY(server->schedule(StockKind::Product).isPending());
    // The ingot request was armed and then run at once by the immediate request.
    QCOMPARE(env.runs, QStringList{"updateIngotStoreInfo"});

    // And the other way: the connection string and "start" of a start reach the client as two
    // messages, the string intact.
    answerStop(orvo::ui::AnswerYes);
    server->stopService();
    server->startService();
    QVERIFY(client.waitCount(5));
    QCOMPARE(client.got.mid(2), (QStringList{"stop", server->connectionString(), "start"}));
}

void TestService::indexesAndBroadcastOrder() {
    Env env;
    auto server = env.server();
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("0"));
    QCOMPARE(server->getFreeSocketIndex(), 1);
    auto a = std::make_unique<Client>(server->serverPort(), env.siteKey);
    QVERIFY(a->waitEstablished());
    auto b = std::make_unique<Client>(server->serverPort(), env.siteKey);
    QVERIFY(b->waitEstablished());
    auto c = std::make_unique<Client>(server->serverPort(), env.siteKey);
    QVERIFY(c->waitEstablished());
    QCOMPARE(server->socketSet(), (QList<int>{1, 2, 3}));
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("3"));

    b.reset();  // B closes
    QTRY_COMPARE(server->clientCount(), 2);
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("2"));
    QCOMPARE(server->getFreeSocketIndex(), 2);
    auto d = std::make_unique<Client>(server->serverPort(), env.siteKey);
    QVERIFY(d->waitEstablished());
    QCOMPARE(server->socketSet(), (QList<int>{1, 3, 2}));
    QCOMPARE(server->getFreeSocketIndex(), 4);

    QSignalSpy sent(server.get(), &FrmMain::messageSent);
    server->broadcast("hello");
    QCOMPARE(sent.count(), 3);
    QList<int> order;
    for (const auto& call : sent)
        order << call.at(0).toInt();
    QCOMPARE(order, (QList<int>{1, 3, 2}));  // A, C, then the newcomer
    QVERIFY(a->waitCount(1) && c->waitCount(1) && d->waitCount(1));

    // Closing the highest index frees it, and then the lowest free one is taken again.
    c.reset();
    QTRY_COMPARE(server->clientCount(), 2);
    QCOMPARE(server->getFreeSocketIndex(), 3);
}

void TestService::failingSendDropsOnlyThatClient() {
    Env env;
    auto server = env.server();
    Client a(server->serverPort(), env.siteKey), b(server->serverPort(), env.siteKey),
        c(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished() && c.waitEstablished());
    QTRY_COMPARE(server->clientCount(), 3);
    // B's socket breaks before the server has heard of it: the next send to it fails.
    QTcpSocket* broken = server->channel(2)->socket();
    broken->blockSignals(true);
    broken->abort();
    broken->blockSignals(false);

    server->broadcast("hello");
    QCOMPARE(server->socketSet(), (QList<int>{1, 3}));
    QCOMPARE(server->clientCount(), 2);
    QVERIFY(a.waitCount(1) && c.waitCount(1));
    QCOMPARE(a.got, QStringList{"hello"});
    QCOMPARE(c.got, QStringList{"hello"});
}

void TestService::fullRefusesOneConnection() {
    Env env;
    auto server = env.server(2);
    Client a(server->serverPort(), env.siteKey), b(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished());
    QCOMPARE(server->getFreeSocketIndex(), 0);
    Client refused(server->serverPort(), env.siteKey);
    QVERIFY(refused.waitClosed());
    QCOMPARE(server->clientCount(), 2);
    QVERIFY(orvo::ui::Messages::shown().isEmpty());
    // The server goes on serving.
    QCOMPARE(a.drainWith(server->connectionString()), QStringList());
    QVERIFY(server->isListening());
}

void TestService::stoppedState() {
    Env env;
    auto server = env.server();
    Client a(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished());

    // Declined: nothing changes.
    answerStop(orvo::ui::AnswerNo);
    server->stopButton()->click();
    QVERIFY(server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经启动"));

    answerStop(orvo::ui::AnswerYes);
    server->stopButton()->click();
    QVERIFY(!server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经停止"));
    QVERIFY(a.waitCount(1));
    QCOMPARE(a.got.takeFirst(), QStringLiteral("stop"));
    QVERIFY(server->startButton()->isEnabled() && !server->stopButton()->isEnabled());
    QVERIFY(server->bar()->tool("mnuSystem", "start")->isEnabled());
    QVERIFY(!server->bar()->tool("myBand", "stop")->isEnabled());
    QVERIFY(server->userNameBox()->isEnabled() && server->passwordBox()->isEnabled());
    QVERIFY(!server->serverNameBox()->isEnabled());

    // Requests of a connected client get nothing and arm nothing.
    QSignalSpy arrived(server.get(), &FrmMain::messageArrived);
    for (const char* request : {"ConnectionString", "updateProStoreInfo", "updateIngotStoreInfoAtOnce1"})
        a.send(request);
    QTRY_COMPARE(arrived.count(), 3);
    QVERIFY(!server->schedule(StockKind::Product).isPending());

    // A new connection is not accepted; the count stays.
    Client late(server->serverPort(), env.siteKey);
    QVERIFY(late.waitClosed());
    QCOMPARE(server->clientCount(), 1);
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("1"));

    // The next start reaches the client that stayed: the string, then "start", and nothing that
    // was asked while stopped.
    server->bar()->clickTool("mnuSystem", "start");
    QVERIFY(server->serviceRunning());
    QVERIFY(a.waitCount(2));
    QCOMPARE(a.got, (QStringList{server->connectionString(), "start"}));
    QVERIFY(!server->startButton()->isEnabled() && server->stopButton()->isEnabled());
    QVERIFY(!server->userNameBox()->isEnabled());
}

void TestService::startWithChangedLogin() {
    Env env;
    auto server = env.server();
    Client a(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished());
    answerStop(orvo::ui::AnswerYes);
    server->stopService();
    server->userNameBox()->setText("orvo_app");
    server->passwordBox()->setText("新密码;x");
    server->startButton()->click();
    const auto cs = orvo::db::ConnectionString::parse(server->connectionString());
    QCOMPARE(cs.userId(), QStringLiteral("orvo_app"));
    QCOMPARE(cs.password(), QStringLiteral("新密码;x"));
    QVERIFY(server->connectionString().contains("Password = ", Qt::CaseInsensitive));
    QVERIFY(a.waitCount(3));
    QCOMPARE(a.got.at(1), server->connectionString());
    QCOMPARE(env.stored("DataUser"), QStringLiteral("orvo_app"));
    QCOMPARE(orvo::server::settings::storedPassword(), QStringLiteral("新密码;x"));
}

void TestService::storedLogin_data() {
    QTest::addColumn<QString>("user");      // "-": no value at all
    QTest::addColumn<QString>("password");  // "-": no value; "protected:x": x stored protected
    QTest::addColumn<QString>("shownUser");
    QTest::addColumn<QString>("shownPassword");
    QTest::newRow("nothing stored") << "-"
                                    << "-"
                                    << "sa"
                                    << "";
    QTest::newRow("blank user") << "   "
                                << "-"
                                << "sa"
                                << "";
    QTest::newRow("stored login") << "orvo"
                                  << "protected:pw 1"
                                  << "orvo"
                                  << "pw 1";
    QTest::newRow("legacy plain password") << "orvo"
                                           << "oldpw"
                                           << "orvo"
                                           << "oldpw";
    QTest::newRow("blank password") << "orvo"
                                    << "  "
                                    << "orvo"
                                    << "";
    QTest::newRow("unreadable protected value") << "orvo"
                                                << "ORVOPROT1:AAAA"
                                                << "orvo"
                                                << "";
}

void TestService::storedLogin() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, shownUser);
    QFETCH(QString, shownPassword);
    Env env;
    if (user != "-")
        env.setting("DataUser", user);
    if (password.startsWith("protected:"))
        env.setting("DataPassword", orvo::core::Secret::protect(password.mid(10)));
    else if (password != "-")
        env.setting("DataPassword", password);

    auto server = env.server();
    QCOMPARE(server->userNameBox()->text(), shownUser);
    QCOMPARE(server->passwordBox()->text(), shownPassword);
    QCOMPARE(server->serverNameBox()->text(), QHostInfo::localHostName());
    QVERIFY(server->serviceRunning());  // started at once, empty password or not

    // Written back at the start: the user as shown, the password only in protected form.
    QCOMPARE(env.stored("DataUser"), shownUser);
    const QString stored = env.stored("DataPassword");
    QVERIFY(orvo::core::Secret::isProtected(stored));
    QVERIFY(shownPassword.isEmpty() || !stored.contains(shownPassword));
    QCOMPARE(orvo::core::Secret::unprotect(stored), shownPassword);
}

void TestService::peerCheck_data() {
    QTest::addColumn<QByteArray>("key");  // a client channel with this key; empty: raw bytes
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("another installation's key") << orvo::net::SiteKey::generate() << QByteArray();
    QTest::newRow("plain request") << QByteArray() << QByteArray("updateProStoreInfo");
    QTest::newRow("framed plain request")
        << QByteArray() << orvo::net::FrameBuffer::frame("ConnectionString");
}

void TestService::peerCheck() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, raw);
    Env env;
    auto server = env.server();
    QSignalSpy arrived(server.get(), &FrmMain::messageArrived);
    QByteArray answered;
    std::unique_ptr<Client> client;
    QTcpSocket rawSocket;
    if (!key.isEmpty()) {
        client = std::make_unique<Client>(server->serverPort(), key);
        client->send("updateProStoreInfo");
        client->send("ConnectionString");
        QVERIFY(client->waitClosed());
        QVERIFY(client->got.isEmpty());
        QVERIFY(!client->channel->isEstablished());
    } else {
        connect(&rawSocket, &QTcpSocket::readyRead, this, [&] { answered += rawSocket.readAll(); });
        rawSocket.connectToHost(QHostAddress::LocalHost, server->serverPort());
        QVERIFY(rawSocket.waitForConnected(5000));
        rawSocket.write(raw);
        QTRY_COMPARE(rawSocket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(answered.isEmpty());
    }
    QTRY_COMPARE(server->clientCount(), 0);
    QCOMPARE(arrived.count(), 0);
    QVERIFY(!server->schedule(StockKind::Product).isPending());
    // The index is free again for a workstation of this installation.
    Client good(server->serverPort(), env.siteKey);
    QVERIFY(good.waitEstablished());
    QCOMPARE(server->socketSet(), QList<int>{1});
}

QTEST_MAIN(TestService)
#include "tst_service.moc"
