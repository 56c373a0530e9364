// Eight workstations, each a process of its own, saving receipts on one SQLite file with the receipt
// list open beside the entry window: every save goes through (a busy database is waited for, never
// failed), every receipt is there once with a number of its own.
#include "database/Creator.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/Savers.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using orvo::db::Connection;

class TestConcurrentSavers : public QObject {
    Q_OBJECT

private slots:
    void eightWorkstationsOnOneFile() {
        QTemporaryDir dir;
        const QString file = orvo::db::ConnectionString::build(orvo::db::Engine::SQLite, QString(), QString(),
                                                               dir.filePath("orvo.db"));
        Connection cn;
        cn.open(file);
        orvo::database::createSchema(cn);
        constexpr int kWorkstations = 8;
        constexpr int kSaves = 25;
        // A wait of a few seconds is far beyond what eight savers need: a save that fails here
        // failed for good, not for want of patience.
        const std::vector<orvo::test::SaverResult> results =
            orvo::test::runSavers(file, kWorkstations, kSaves, 10);
        for (const orvo::test::SaverResult& r : results) {
            QVERIFY2(r.ran, qPrintable(r.firstFailure));
            QVERIFY2(r.failures == 0, qPrintable(QString::number(r.failures) + ": " + r.firstFailure));
            QCOMPARE(r.saves, kSaves);
        }
        QCOMPARE(cn.scalar("SELECT count(*) FROM sto_In WHERE madeBy IS NOT NULL").toInt(),
                 kWorkstations * kSaves);
        QCOMPARE(cn.scalar("SELECT count(DISTINCT token) FROM sto_In").toInt(),
                 cn.scalar("SELECT count(*) FROM sto_In").toInt());
        QCOMPARE(cn.scalar("SELECT count(*) FROM sto_InDetail").toInt(), kWorkstations * kSaves * 5);
    }
};

// The same program is each workstation too (started by runSavers with the saver's arguments).
static int runConcurrentSavers(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int saver = orvo::test::saverMain(app.arguments());
    if (saver >= 0)
        return saver;
    TestConcurrentSavers test;
    return QTest::qExec(&test, argc, argv);
}
[[maybe_unused]] static const bool concurrentSaversRegistered =
    orvo::test::registerTest(__FILE__, runConcurrentSavers);

#include "tst_concurrentsavers.moc"
