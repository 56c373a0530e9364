// The receipt entry window when the database goes away or is held by another workstation.
// PostgreSQL, on a cluster of the test's own: restarted between two saves, a save that fails keeps
// the window's data and shows one error (the lost connection, in Chinese, not one per line); the
// next save stores the document once; the list reads again; the server's next rebuild succeeds,
// also when the server drops the rebuild's own connection during the run. SQLite, its write lock
// held by another workstation: the save waits with the window painted and the status text saying
// so, shows one message after the busy time-out, and the retry stores everything once.
#include "client/core/MainClassUi.h"
#include "client/core/frmMain.h"
#include "client/products/frmInstoreAdd.h"
#include "database/Routines.h"
#include "platform/db/ConnectionString.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/PgCluster.h"
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace protest;
using orvo::db::DbError;

namespace {

frmInstoreAdd* openAddInstoreoutage() {
    frmInstoreAdd* add = SharedForm<frmInstoreAdd>::instance();
    if (add)
        FormFactory::showChild(add);
    return add;
}

void fillHeaderInstoreoutage(frmInstoreAdd* add) {
    SuperList* l = add->fieldList1();
    l->setValueByKey("typeID", "生产入库");
    l->setValueByKey("submitCop", "一车间");
    l->setValueByKey("submitPsn", "张三");
    l->setValueByKey("stoInPsn", "李四");
}

QStringList remarks(qint32 receiptId) {
    QStringList out;
    const auto rs = cn().query("SELECT remark FROM sto_InDetail WHERE mainID = ? AND visible = 1 ORDER BY id",
                               {receiptId});
    for (const QVariantList& row : rs.visibleRows())
        out << row.at(0).toString();
    return out;
}

// The remarks of the window's lines, as the user sees them.
QStringList windowRemarks(frmInstoreAdd* add) {
    QStringList out;
    for (int i = 1; i <= add->lines().recordCount(); ++i)
        out << add->lines().valueAt(i, add->lines().fieldIndex("备注")).toString();
    return out;
}

}  // namespace

class TestInstoreOutage : public QObject {
    Q_OBJECT

private slots:
    // Each test closes the connection before its database goes.
    void cleanup() {
        if (DE::cn().isOpen()) {
            resetAll();
            DE::cn().close();
        }
    }

    void savesAcrossADatabaseRestart() {
        orvo::test::PgCluster cluster;
        DE::cn().open(cluster.connectionString());
        orvo::database::createSchema(DE::cn());
        orvo::database::installRoutines();
        resetAll();

        frmInstoreAdd* add = openAddInstoreoutage();
        QVERIFY(add);
        const qint32 id = add->id;
        fillHeaderInstoreoutage(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1", "一"));
        typeLine(g, 1, goodLine("2", "二"));
        QVERIFY(add->doSave());
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proInStore"));
        QVERIFY(list);
        QCOMPARE(list->listView()->topLevelItemCount(), 1);

        // The server goes down while the user edits: the save fails once, in words of its own.
        add->fieldList1()->setValueByKey("submitCop", "二车间");
        typeLine(g, 2, goodLine("3", "三"));
        frmError::reset();
        frmAlert::reset();
        cluster.stop();
        QVERIFY(!add->doSave());
        QCOMPARE(errorProcs(), QStringList{"doSave"});
        QCOMPARE(frmError::shown().first().message, mainClass::errorMessage(DbError::Kind::ConnectionLost));
        QVERIFY(!frmError::shown().first().description.isEmpty());
        QVERIFY(frmAlert::shown().isEmpty());
        // The window keeps everything typed.
        QVERIFY(add->isChanged());
        QCOMPARE(add->fieldList1()->getValueByKey("submitCop"), QString("二车间"));
        QCOMPARE(windowRemarks(add), (QStringList{"一", "二", "三"}));
        QVERIFY(!cn().inTransaction());

        // Back up: the next save stores the document once.
        cluster.start();
        frmError::reset();
        QVERIFY(add->doSave());
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("二车间"));
        QCOMPARE(remarks(id), (QStringList{"一", "二", "三"}));
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 3);
        QCOMPARE(count("SELECT count(*) FROM sto_In WHERE visible = 1"), 1);

        // A restart between two saves: the list reads again and the next save simply works.
        cluster.restart();
        list->showList(-1, false);
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        typeInto(g, 2, g->columnIndex("备注"), "四");
        cluster.restart();
        QVERIFY(add->doSave());
        QCOMPARE(remarks(id), (QStringList{"一", "二", "四"}));
        QVERIFY(errorProcs().isEmpty());

        // The server's rebuilds: after a restart, and when the server drops the rebuild's own
        // connection in the middle of the run.
        kit::Env env;
        env.setting("DataEngine", "PostgreSQL");
        env.setting("DataPort", QString::number(cluster.port()));
        env.setting("DataStartCommand", "");
        orvo::server::ServerOptions options = env.options();
        options.runRoutine = {};  // the server's own: a fresh connection for every run
        orvo::server::ConnectionService service(options);
        QVERIFY(service.listen());
        QVERIFY(service.startService(
            {QStringLiteral("127.0.0.1"), QStringLiteral("orvo"), QStringLiteral("any")}));
        QSignalSpy finished(&service, &orvo::server::ConnectionService::rebuildFinished);
        cluster.restart();
        service.updateProStoreInfo();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.last().at(1).toString(), QString());
        QCOMPARE(count("SELECT sum(branchNum) FROM sto_proStoreInfo"), 30);

        std::atomic<int> runs{0};
        orvo::db::Connection::registerRoutine("updateIngotStoreInfo", [&runs](orvo::db::Connection& c) {
            // The first run loses its connection inside its transaction; a second run on a new
            // connection does the work.
            c.beginTrans();
            c.execute("DELETE FROM sto_IngotStoreInfo");
            if (runs++ == 0)
                c.query("SELECT pg_terminate_backend(pg_backend_pid())");
            c.commitTrans();
        });
        service.updateIngotStoreInfo();
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.last().at(1).toString(), QString());
        QCOMPARE(runs.load(), 2);
        orvo::database::installRoutines();
        cleanup();
    }

    void saveWaitsForAnotherWriter() {
        QTemporaryDir dir;
        const QString file = orvo::db::ConnectionString::build(orvo::db::Engine::SQLite, QString(), QString(),
                                                               dir.filePath("orvo.db"));
        DE::cn().open(file);
        orvo::database::createSchema(DE::cn());
        resetAll();
        auto main = std::make_unique<frmMain>();
        main->show();

        frmInstoreAdd* add = openAddInstoreoutage();
        QVERIFY(add);
        const qint32 id = add->id;
        fillHeaderInstoreoutage(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1", "一"));
        typeLine(g, 1, goodLine("2", "二"));

        // Another workstation holds the database's write lock.
        orvo::db::Connection other;
        other.open(file);
        other.execute("BEGIN IMMEDIATE");
        other.execute("UPDATE sto_Pos SET pos = pos");
        DE::cn().setCommandTimeout(1);
        frmError::reset();
        frmAlert::reset();
        // While the save waits, the window is asked to paint now and then, as a window moved
        // over it would be; what the status says meanwhile is kept.
        int paints = 0;
        QStringList status;
        struct PaintCounter : QObject {
            int* paints;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    ++*paints;
                return false;
            }
        } counter;
        counter.paints = &paints;
        add->installEventFilter(&counter);
        QTimer poke;
        connect(&poke, &QTimer::timeout, add, [&] {
            status << mainClass::statusText();
            add->update();
        });
        poke.start(20);
        int paintsAtTheMessage = -1;
        frmError::setTestHandler([&](frmError&) { paintsAtTheMessage = paints; });
        QVERIFY(!add->doSave());
        poke.stop();
        add->removeEventFilter(&counter);

        QVERIFY2(paintsAtTheMessage > 0, qPrintable(QString::number(paintsAtTheMessage)));
        QVERIFY(status.contains(DE::lockWaitText()));
        QCOMPARE(mainClass::statusText(), QString("Ready"));
        QCOMPARE(errorProcs(), QStringList{"doSave"});
        QCOMPARE(frmError::shown().first().message, mainClass::errorMessage(DbError::Kind::Locked));
        QVERIFY(frmAlert::shown().isEmpty());
        QCOMPARE(windowRemarks(add), (QStringList{"一", "二"}));

        // The other workstation is done: the retry stores everything once.
        other.execute("ROLLBACK");
        frmError::reset();
        QVERIFY(add->doSave());
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(remarks(id), (QStringList{"一", "二"}));
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 2);
        DE::cn().setCommandTimeout(30);
        main.reset();
        cleanup();
    }
};

ORVO_TEST_MAIN(TestInstoreOutage)
#include "tst_instoreoutage.moc"
