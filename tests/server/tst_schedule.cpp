// The two deferred stock rebuilds, driven by requests of a real workstation connection and by
// manually advanced 500 ms ticks.
#include "ServerTestKit.h"

#include "platform/core/Ticker.h"
#include "platform/db/Connection.h"

#include <QSignalSpy>

using namespace kit;
using orvo::core::Ticker;
using orvo::server::StockKind;

class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void init() { Ticker::setManual(true); }
    void cleanup() { Ticker::setManual(false); }
    void schedule_data();
    void schedule();
    void runsOnFreshConnection();
    void unreachableDatabase();
    void exitDropsPendingRebuild();
};

void TestSchedule::schedule_data() {
    // A script of steps: "P"/"I" plain product/ingot request, "p"/"i" immediate request (waits
    // for its echo), "+ms" time passes, "stop" stops the service, "=a,b" product and ingot runs
    // so far.
    QTest::addColumn<QStringList>("script");
    QTest::newRow("61st tick runs it")
        << QStringList{"P", "+30000", "=0,0", "+500", "=1,0", "+60000", "=1,0"};
    QTest::newRow("later requests do not restart the count")
        << QStringList{"P", "+20000", "P", "+10000", "=0,0", "+500", "=1,0"};
    QTest::newRow("a request after the run schedules another")
        << QStringList{"P", "+30500", "=1,0", "+500", "P", "+30000", "=1,0", "+500", "=2,0"};
    QTest::newRow("immediate request runs the pending one")
        << QStringList{"P", "+10000", "p", "=1,0", "+30000", "=1,0"};
    QTest::newRow("immediate request with nothing pending") << QStringList{"p", "i", "=0,0"};
    QTest::newRow("kinds are independent") << QStringList{"P", "i", "=0,0", "+30500", "=1,0"};
    QTest::newRow("both pending, each its own run")
        << QStringList{"I", "+5000", "P", "+25500", "=0,1", "+5000", "=1,1"};
    QTest::newRow("stopping leaves a pending rebuild") << QStringList{"I", "+5000", "stop", "+25500", "=0,1"};
}

void TestSchedule::schedule() {
    QFETCH(QStringList, script);
    Env env;
    auto server = env.server();
    Client client(server->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    QSignalSpy arrived(server.get(), &FrmMain::messageArrived);
    int token = 0;
    for (const QString& step : script) {
        if (step == "P" || step == "I") {
            client.send(step == "P" ? "updateProStoreInfo" : "updateIngotStoreInfo");
            const int before = int(arrived.count());
            QVERIFY(QTest::qWaitFor([&] { return arrived.count() > before; }, 5000));
        } else if (step == "p" || step == "i") {
            const QString t = QString::number(++token);
            client.send((step == "p" ? "updateProStoreInfoAtOnce" : "updateIngotStoreInfoAtOnce") + t);
            QVERIFY(QTest::qWaitFor([&] { return client.got.contains(t); }, 5000));
        } else if (step.startsWith('+')) {
            Ticker::advance(step.mid(1).toInt());
        } else if (step == "stop") {
            answerStop(orvo::ui::AnswerYes);
            server->stopService();
            QVERIFY(!server->serviceRunning());
        } else if (step.startsWith('=')) {
            const QStringList counts = step.mid(1).split(',');
            QCOMPARE(env.runCount("updateProStoreInfo"), counts.at(0).toInt());
            QCOMPARE(env.runCount("updateIngotStoreInfo"), counts.at(1).toInt());
        }
    }
    // Every run used the connection string of the latest start.
    if (!env.runs.isEmpty())
        QCOMPARE(env.lastRunString, server->connectionString());
}

void TestSchedule::runsOnFreshConnection() {
    // The real run: a connection of its own, opened with the service's string, a 300 s time-out,
    // closed afterwards.
    struct Seen {
        int runs = 0;
        int timeout = 0;
        QString string;
        QStringList connections;
    };
    static Seen seen;
    seen = {};
    auto record = [](orvo::db::Connection& cn) {
        ++seen.runs;
        seen.timeout = cn.commandTimeout();
        seen.string = cn.connectionString();
        seen.connections << cn.connectionName();
    };
    orvo::db::Connection::registerRoutine("updateProStoreInfo", record);
    orvo::db::Connection::registerRoutine("updateIngotStoreInfo", record);

    Env env;
    ServerOptions options = env.options();
    options.runRoutine = nullptr;
    FrmMain server(options);
    QVERIFY(server.load());
    Client client(server.serverPort(), env.siteKey);
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce1");
    QVERIFY(client.waitCount(1));
    client.send("updateIngotStoreInfo");
    client.send("updateIngotStoreInfoAtOnce2");
    QVERIFY(client.waitCount(2));
    QCOMPARE(seen.runs, 2);
    QCOMPARE(seen.timeout, 300);
    QCOMPARE(seen.string, server.connectionString());
    QCOMPARE(seen.connections.size(), 2);
    QVERIFY(seen.connections.at(0) != seen.connections.at(1));
}

void TestSchedule::unreachableDatabase() {
    Env env;
    env.setting("DataFile", env.dir.filePath("no/such/folder/orvo.db"));
    ServerOptions options = env.options();
    options.runRoutine = nullptr;
    FrmMain server(options);
    QVERIFY(server.load());
    Client client(server.serverPort(), env.siteKey);
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce9");
    QVERIFY(client.waitCount(1));
    QCOMPARE(client.got, QStringList{"9"});  // echoed although the run failed
    QVERIFY(orvo::ui::Messages::shown().isEmpty());
    QVERIFY(!server.schedule(StockKind::Product).isPending());
    // The next request schedules as usual.
    client.send("updateProStoreInfo");
    QTRY_VERIFY(server.schedule(StockKind::Product).isPending());
}

void TestSchedule::exitDropsPendingRebuild() {
    Env env;
    auto server = env.server();
    Client client(server->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    client.send("updateProStoreInfo");
    QTRY_VERIFY(server->schedule(StockKind::Product).isPending());
    orvo::ui::Messages::queueAnswers({orvo::ui::AnswerYes});
    server->bar()->clickTool("mnuSystem", "exit");
    QVERIFY(server->hasEnded());
    Ticker::advance(60000);
    QVERIFY(env.runs.isEmpty());
}

QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
