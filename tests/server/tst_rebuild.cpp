// A real stock rebuild over a large fixture, on the database engine of the run (ORVO_DB_TEST),
// while workstations go on asking: the server answers them during the rebuild and echoes an
// immediate request of the rebuilt kind only after the rebuild, with the stock table rebuilt.
#include "tests/support/ServerTestKit.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include "database/Creator.h"
#include "database/Routines.h"
#include "server/StockRebuilder.h"

#include <QScopeGuard>

using namespace kit;
using orvo::server::StockKind;

class TestRebuild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { orvo::database::installRoutines(); }
    void init() { orvo::core::Ticker::setManual(true); }
    void answeredDuringTheRebuild();
};

void TestRebuild::answeredDuringTheRebuild() {
    orvo::test::TestDb db(orvo::test::TestDb::Schema);
    orvo::test::fillStockLines(db.cn(), 100000);
    QCOMPARE(db.cn().scalar("SELECT count(*) FROM sto_proStoreInfo").toInt(), 0);

    Env env;
    Gate gate;  // lets the test see the rebuild under way before it lets it finish
    bool requestAnsweredMeanwhile = false;
    ServerOptions options = env.options();
    options.runRoutine = [&](const QString& routine, const QString&) {
        gate.pass();
        orvo::server::StockRebuilder::runOnFreshConnection(routine, db.connectionString());
    };
    auto service = env.service(options);
    auto open = qScopeGuard([&] { gate.release(); });
    Client asker(service->serverPort(), env.siteKey), other(service->serverPort(), env.siteKey);
    QVERIFY(asker.waitEstablished() && other.waitEstablished());

    asker.send("updateProStoreInfo");
    asker.send("updateProStoreInfoAtOnce0.25");
    QVERIFY(gate.waitEntered());
    // While the rebuild is under way: another workstation's request is answered, and its own
    // immediate request of that kind waits for the same rebuild.
    other.send("ConnectionString");
    other.send("updateProStoreInfoAtOnce0.5");
    QVERIFY(other.waitCount(1));
    QCOMPARE(other.got, QStringList{service->connectionString()});
    requestAnsweredMeanwhile = service->rebuildBusy();
    gate.release();

    QVERIFY(asker.waitCount(1));
    QVERIFY(other.waitCount(2));
    QVERIFY(requestAnsweredMeanwhile);
    QCOMPARE(asker.got, QStringList{"0.25"});
    QCOMPARE(other.got.at(1), QStringLiteral("0.5"));
    QVERIFY(service->lastError().isEmpty());
    // The echo came after the rebuild: the stock table is rebuilt by then.
    QVERIFY(db.cn().scalar("SELECT count(*) FROM sto_proStoreInfo").toInt() > 0);
}

ORVO_TEST_MAIN(TestRebuild)
#include "tst_rebuild.moc"
