// The two deferred stock rebuilds, driven by requests of a real workstation connection and by
// manually advanced 500 ms ticks; the rebuild thread, the order of the echoes behind it, and
// what becomes of a failed rebuild.
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include "platform/core/Ticker.h"
#include "platform/db/Connection.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <atomic>
#include <stdexcept>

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
    void echoWaitsForTheRunningRebuild();
    void waitingEchoesCountAgainstTheQueueLimit();
    void unreachableDatabase();
    void echoCarriesTheOutcome();
    void errorsAreLoggedWithoutTheLogin();
    void shutDownDropsPendingAndQueuedRebuilds();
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
    auto service = env.service();
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    QSignalSpy arrived(service.get(), &ConnectionService::messageArrived);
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
            service->stopService();
            QVERIFY(!service->serviceRunning());
        } else if (step.startsWith('=')) {
            // Whatever was handed to the rebuild thread has ended and been counted.
            QTRY_VERIFY(!service->rebuildBusy());
            const QStringList counts = step.mid(1).split(',');
            QCOMPARE(env.runCount("updateProStoreInfo"), counts.at(0).toInt());
            QCOMPARE(env.runCount("updateIngotStoreInfo"), counts.at(1).toInt());
        }
    }
    // Every run used the connection string of the latest start.
    if (!env.runs.isEmpty())
        QCOMPARE(env.lastRunString, service->connectionString());
}

void TestSchedule::runsOnFreshConnection() {
    // The real run: a connection of its own, opened with the service's string, a 300 s time-out,
    // closed afterwards, on a thread other than the service's.
    struct Seen {
        int runs = 0;
        int timeout = 0;
        QString string;
        QStringList connections;
        bool offTheServiceThread = true;
    };
    static Seen seen;
    seen = {};
    static QThread* serviceThread = nullptr;
    serviceThread = QThread::currentThread();
    auto record = [](orvo::db::Connection& cn) {
        ++seen.runs;
        seen.timeout = cn.commandTimeout();
        seen.string = cn.connectionString();
        seen.connections << cn.connectionName();
        seen.offTheServiceThread = seen.offTheServiceThread && QThread::currentThread() != serviceThread;
    };
    orvo::db::Connection::registerRoutine("updateProStoreInfo", record);
    orvo::db::Connection::registerRoutine("updateIngotStoreInfo", record);

    Env env;
    ServerOptions options = env.options();
    options.runRoutine = nullptr;
    auto service = env.service(options);
    Client client(service->serverPort(), env.siteKey);
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce1");
    QVERIFY(client.waitCount(1));
    client.send("updateIngotStoreInfo");
    client.send("updateIngotStoreInfoAtOnce2");
    QVERIFY(client.waitCount(2));
    QCOMPARE(seen.runs, 2);
    QCOMPARE(seen.timeout, 300);
    QCOMPARE(seen.string, service->connectionString());
    QCOMPARE(seen.connections.size(), 2);
    QVERIFY(seen.connections.at(0) != seen.connections.at(1));
    QVERIFY(seen.offTheServiceThread);
    QVERIFY(service->lastError().isEmpty());
}

void TestSchedule::echoWaitsForTheRunningRebuild() {
    // A deferred rebuild is running when requests come: the others are answered at once; an
    // immediate request of that kind is echoed only after it, and what its sender asks next
    // comes after the echo.
    Env env;
    Gate gate;
    auto service = env.service(env.options(gate));
    auto open = qScopeGuard([&] { gate.release(); });
    Client a(service->serverPort(), env.siteKey), b(service->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished());
    a.send("updateProStoreInfo");
    QTRY_VERIFY(service->schedule(StockKind::Product).isPending());
    Ticker::advance(30500);
    QVERIFY(gate.waitEntered());

    a.send("updateProStoreInfoAtOnce1");
    a.send("ConnectionString");
    b.send("updateIngotStoreInfoAtOnce2");  // the other kind, nothing pending: at once
    QVERIFY(b.waitCount(1));
    QCOMPARE(b.drainWith(service->connectionString()), QStringList{"2"});
    QVERIFY(a.got.isEmpty());
    QVERIFY(env.runs.isEmpty());

    gate.release();
    QVERIFY(a.waitCount(2));
    QCOMPARE(a.got, (QStringList{"1", service->connectionString()}));
    QCOMPARE(env.runs, QStringList{"updateProStoreInfo"});  // the echo needed no second run
}

void TestSchedule::waitingEchoesCountAgainstTheQueueLimit() {
    // Echoes held back behind a rebuild are bytes the server keeps for that workstation too.
    Env env;
    Gate gate;
    ServerOptions options = env.options(gate);
    options.maxQueuedBytes = 1 << 20;
    auto service = env.service(options);
    auto open = qScopeGuard([&] { gate.release(); });
    QSignalSpy dropped(service.get(), &ConnectionService::clientDropped);
    Client greedy(service->serverPort(), env.siteKey), other(service->serverPort(), env.siteKey);
    QVERIFY(greedy.waitEstablished() && other.waitEstablished());
    greedy.send("updateProStoreInfo");
    greedy.send("updateProStoreInfoAtOnce0");
    QVERIFY(gate.waitEntered());
    const QString token(100000, 'x');  // 200 KB each while it waits
    for (int i = 1; i <= 6; ++i)
        greedy.send("updateProStoreInfoAtOnce" + token);
    QVERIFY(greedy.waitClosed());
    QCOMPARE(dropped.count(), 1);
    QVERIFY(env.logText().contains("bytes waiting to be sent, more than 1048576"));
    gate.release();
    QCOMPARE(other.drainWith(service->connectionString()), QStringList());
}

void TestSchedule::unreachableDatabase() {
    Env env;
    env.setting("DataFile", env.dir.filePath("no/such/folder/orvo.db"));
    ServerOptions options = env.options();
    options.runRoutine = nullptr;
    auto service = env.service(options);
    QSignalSpy finished(service.get(), &ConnectionService::rebuildFinished);
    Client client(service->serverPort(), env.siteKey);
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce9");
    QVERIFY(client.waitCount(1));
    QCOMPARE(finished.count(), 1);
    const QString error = finished.first().at(1).toString();
    QVERIFY(!error.isEmpty());
    // Echoed although the run failed, with the failure after the token.
    QCOMPARE(client.got, QStringList{"9\n" + error});
    QVERIFY(orvo::ui::Messages::shown().isEmpty());
    QVERIFY(!service->schedule(StockKind::Product).isPending());
    // The failure is kept: in the log and as the last error.
    QVERIFY(service->lastError().contains("updateProStoreInfo failed: "));
    QVERIFY(env.logText().contains("updateProStoreInfo failed: "));
    // The next request schedules as usual.
    client.send("updateProStoreInfo");
    QTRY_VERIFY(service->schedule(StockKind::Product).isPending());
}

void TestSchedule::echoCarriesTheOutcome() {
    // The stock stays as a failed run left it until a run succeeds: every echo until then says
    // so, of its own kind only.
    Env env;
    std::atomic<bool> broken{true};
    ServerOptions options = env.options();
    options.runRoutine = [&env, &broken](const QString& routine, const QString& cs) {
        if (broken)
            throw std::runtime_error("relation \"sto_proStoreInfo\" is locked");
        env.record(routine, cs);
    };
    auto service = env.service(options);
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    const QString failed = QStringLiteral("\nrelation \"sto_proStoreInfo\" is locked");
    const struct {
        const char* send;
        bool fixed;
        QString echo;
    } steps[] = {
        {"updateProStoreInfo", false, {}},
        {"updateProStoreInfoAtOnce1", false, "1" + failed},
        {"updateProStoreInfoAtOnce2", false, "2" + failed},  // nothing ran for it: still not current
        {"updateIngotStoreInfoAtOnce3", false, "3"},
        {"updateProStoreInfo", true, {}},
        {"updateProStoreInfoAtOnce4", true, "4"},
        {"updateProStoreInfoAtOnce5", true, "5"},
    };
    for (const auto& step : steps) {
        broken = !step.fixed;
        client.got.clear();
        client.send(QString::fromLatin1(step.send));
        if (step.echo.isEmpty()) {
            QTRY_VERIFY(service->schedule(StockKind::Product).isPending());
            continue;
        }
        QVERIFY(client.waitCount(1));
        QCOMPARE(client.got, QStringList{step.echo});
    }
    QCOMPARE(env.runs, QStringList{"updateProStoreInfo"});
}

void TestSchedule::errorsAreLoggedWithoutTheLogin() {
    Env env;
    ServerOptions options = env.options();
    options.runRoutine = [](const QString&, const QString& cs) {
        const auto parsed = orvo::db::ConnectionString::parse(cs);
        throw std::runtime_error(QString("login failed for %1 with password %2; string %3")
                                     .arg(parsed.userId(), parsed.password(), cs)
                                     .toStdString());
    };
    ConnectionService service(options);
    QVERIFY(service.listen());
    QVERIFY(service.startService({"host", "orvo", "Sekr3t;pw"}));
    Client client(service.serverPort(), env.siteKey);
    client.send("updateIngotStoreInfo");
    client.send("updateIngotStoreInfoAtOnce1");
    QVERIFY(client.waitCount(1));
    const QString log = env.logText();
    QVERIFY2(log.contains("updateIngotStoreInfo failed: login failed for orvo with password ***; string ***"),
             qPrintable(log));
    // The workstation hears the same text.
    QCOMPARE(client.got, QStringList{"1\nlogin failed for orvo with password ***; string ***"});
    QVERIFY(!log.contains("Sekr3t"));
    QVERIFY(!service.lastError().contains("Sekr3t"));
    QVERIFY(service.lastError().contains("updateIngotStoreInfo failed"));
}

void TestSchedule::shutDownDropsPendingAndQueuedRebuilds() {
    Env env;
    Gate gate;
    auto service = env.service(env.options(gate));
    auto open = qScopeGuard([&] { gate.release(); });
    Client client(service->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    // A product run is running, an ingot run queued behind it, and another product run pending.
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce1");
    QVERIFY(gate.waitEntered());
    client.send("updateIngotStoreInfo");
    client.send("updateIngotStoreInfoAtOnce2");
    client.send("updateProStoreInfo");
    QTRY_VERIFY(service->schedule(StockKind::Product).isPending());

    service->shutDown();
    QVERIFY(client.waitClosed());
    gate.release();
    Ticker::advance(60000);
    QTRY_VERIFY(!service->rebuildBusy());
    QCOMPARE(env.runs, QStringList{"updateProStoreInfo"});  // only the one already running
}

ORVO_TEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
