// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Document numbers: the next number from the newest live header (a table of cases, the overflow
// and a sequence that is no number) and the reservation that follows it, the reserved header row, the
// reservation inside a save's transaction (it commits or rolls back with the save; a number that cannot go on
// leaves the save), its removal while it was never saved, and two workstations reserving at the same moment,
// which never get one number twice, also while one of them holds its reservation in a save.
#include "client/forms/DocNumber.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace orvo::client;
using orvo::db::Connection;
using orvo::db::DbError;

namespace {

const QString kToday = QStringLiteral("20240105");
const QString kYesterday = QStringLiteral("20240104");

}  // namespace

class TestDocNumber : public QObject {
    Q_OBJECT
    std::unique_ptr<orvo::test::TestDb> m_db;

    Connection& cn() { return m_db->cn(); }

    qint32 header(const QString& token, int visible = 1, const QVariant& madeBy = QVariant()) {
        return qint32(cn().insert("INSERT INTO sto_In (token, visible, valid, madeBy) VALUES (?, ?, 1, ?)",
                                  {token, visible, madeBy}));
    }

private slots:
    void initTestCase() { m_db = std::make_unique<orvo::test::TestDb>(orvo::test::TestDb::Schema); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { cn().execute("DELETE FROM sto_In"); }
    void cleanup() { docnumber::setReserveHook({}); }

    void prefixIsTheServerDate() {
        QCOMPARE(docnumber::tokenPrefix(QDate(2003, 12, 1)), QString("20031201"));
        QCOMPARE(docnumber::tokenPrefix(QDate(2024, 1, 5)), kToday);
    }

    void nextNumber_data() {
        QTest::addColumn<QVariant>("newest");
        QTest::addColumn<QString>("next");
        QTest::newRow("no header") << QVariant() << kToday + "001";
        QTest::newRow("first of the day") << QVariant(kToday + "001") << kToday + "002";
        QTest::newRow("999 grows to four digits") << QVariant(kToday + "999") << kToday + "1000";
        QTest::newRow("1000") << QVariant(kToday + "1000") << kToday + "1001";
        QTest::newRow("leading zeros") << QVariant(kToday + "0099") << kToday + "100";
        QTest::newRow("yesterday's newest") << QVariant(kYesterday + "057") << kToday + "001";
        QTest::newRow("a number shorter than a date") << QVariant(QString("2024")) << kToday + "001";
        QTest::newRow("the day before the last sequence") << QVariant(kToday + "32766") << kToday + "32767";
        QTest::newRow("a blank after the sequence") << QVariant(kToday + "041 ") << kToday + "042";
    }
    void nextNumber() {
        QFETCH(QVariant, newest);
        QFETCH(QString, next);
        QCOMPARE(docnumber::nextToken(kToday, newest), next);
    }

    // A reservation continues from the newest live header exactly as the rule above does.
    void reservationNumbersAsTheRule_data() { nextNumber_data(); }
    void reservationNumbersAsTheRule() {
        QFETCH(QVariant, newest);
        QFETCH(QString, next);
        if (!newest.isNull())
            header(newest.toString());
        const docnumber::Reserved r = docnumber::reserveToken(cn(), "sto_In", kToday);
        QCOMPARE(r.token, next);
        QCOMPARE(cn().scalar("SELECT token FROM sto_In WHERE id = ?", {r.id}).toString(), next);
    }

    void numbersThatCannotContinue_data() {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<int>("error");
        QTest::newRow("the day's last sequence") << kToday + "32767" << 6;
        QTest::newRow("beyond 16 bits") << kToday + "99999" << 6;
        QTest::newRow("letters") << kToday + "12a" << 13;
        QTest::newRow("no sequence") << kToday << 13;
    }
    void numbersThatCannotContinue() {
        QFETCH(QString, newest);
        QFETCH(int, error);
        try {
            docnumber::nextToken(kToday, newest);
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.number, error);
        }
    }

    // The newest live header decides (by id, whatever its number); voided ones do not count,
    // reserved rows do.
    void reservationFollowsTheNewestLiveHeader() {
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "001");
        header(kToday + "005");
        header(kToday + "009", 0);  // voided after: its number comes again
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "006");
        // The reserved row counts for the next one.
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "007");
        header(kToday + "050");
        header(kToday + "003");  // entered later with a smaller number: the id decides
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "004");
        header(kYesterday + "100");
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "001");
    }

    void reservedRowHoldsOnlyTheNumber() {
        const docnumber::Reserved r = docnumber::reserveToken(cn(), "sto_In", kToday);
        const auto row =
            cn().query("SELECT token, madeBy, valid, visible, madeDate FROM sto_In WHERE id = ?", {r.id});
        QCOMPARE(row.recordCount(), 1);
        const QVariantList v = row.visibleRows().first();
        QCOMPARE(v.at(0).toString(), r.token);
        QVERIFY(v.at(1).isNull());
        QCOMPARE(v.at(2).toInt(), 0);
        QCOMPARE(v.at(3).toInt(), 1);
        QVERIFY(v.at(4).isNull());
        QVERIFY(!cn().inTransaction());
    }

    void overflowReservesNothing() {
        header(kToday + "32767");
        QVERIFY_THROWS_EXCEPTION(DbError, docnumber::reserveToken(cn(), "sto_In", kToday));
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_In").toInt(), 1);
        QVERIFY(!cn().inTransaction());
        // Tomorrow starts again.
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", "20240106").token, QString("20240106001"));
    }

    // A reservation commits without waiting for the disk, but the connection's later commits (the
    // saves) still wait for it, after a reservation that worked and after one that failed.
    void savesStayDurableAfterAReservation() {
        const QString setting = cn().engine() == orvo::db::Engine::SQLite
                                    ? QStringLiteral("PRAGMA synchronous")
                                    : QStringLiteral("SHOW synchronous_commit");
        const QString durable = cn().scalar(setting).toString();
        docnumber::reserveToken(cn(), "sto_In", kToday);
        QCOMPARE(cn().scalar(setting).toString(), durable);
        header(kToday + "32767");
        QVERIFY_THROWS_EXCEPTION(DbError, docnumber::reserveToken(cn(), "sto_In", kToday));
        QCOMPARE(cn().scalar(setting).toString(), durable);
    }

    // Inside a save's transaction the reservation commits with the save, or goes with its rollback:
    // no other workstation sees it before.
    void reservationInASaveCommitsWithIt_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("the save commits") << true;
        QTest::newRow("the save rolls back") << false;
    }
    void reservationInASaveCommitsWithIt() {
        QFETCH(bool, commit);
        Connection other;
        other.open(m_db->connectionString());
        cn().beginTrans();
        header(kToday + "001", 1, QString("王五"));
        const docnumber::NextNumber next = docnumber::reserveInSave(cn(), "sto_In", kToday);
        QVERIFY(!next.failure);
        QCOMPARE(next.reserved.token, kToday + "002");
        QVERIFY(cn().inTransaction());
        QCOMPARE(other.scalar("SELECT count(*) FROM sto_In").toInt(), 0);
        if (commit)
            cn().commitTrans();
        else
            cn().rollbackTrans();
        const auto rows = other.query("SELECT id, token FROM sto_In WHERE madeBy IS NULL");
        QCOMPARE(rows.recordCount(), commit ? 1 : 0);
        if (commit)
            QCOMPARE(rows.visibleRows().first(), (QVariantList{next.reserved.id, next.reserved.token}));
        QCOMPARE(other.scalar("SELECT count(*) FROM sto_In").toInt(), commit ? 2 : 0);
    }

    // Inside a save, a number that cannot go on is given back as the failure and the save commits;
    // a statement of the reservation that fails fails the whole save, and nothing is stored.
    void failedReservationInASave_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("statementFails");
        QTest::newRow("the day's last number") << kToday + "32767" << false;
        QTest::newRow("a statement fails") << kToday + "007" << true;
    }
    void failedReservationInASave() {
        QFETCH(QString, saved);
        QFETCH(bool, statementFails);
        if (statementFails)
            docnumber::setReserveHook([](Connection& c) { c.execute("UPDATE no_such_table SET x = 1"); });
        cn().beginTrans();
        header(saved, 1, QString("王五"));
        if (statementFails) {
            QVERIFY_THROWS_EXCEPTION(DbError, docnumber::reserveInSave(cn(), "sto_In", kToday));
            QVERIFY_THROWS_EXCEPTION(DbError, cn().commitTrans());
            QVERIFY(!cn().inTransaction());
            QCOMPARE(cn().scalar("SELECT count(*) FROM sto_In").toInt(), 0);
            return;
        }
        const docnumber::NextNumber next = docnumber::reserveInSave(cn(), "sto_In", kToday);
        QVERIFY(next.failure);
        QCOMPARE(next.reserved.id, 0);
        QVERIFY_THROWS_EXCEPTION(DbError, std::rethrow_exception(next.failure));
        cn().commitTrans();
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_In WHERE madeBy IS NOT NULL").toInt(), 1);
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_In").toInt(), 1);
    }

    // Only a row that was never saved goes; a saved document stays, also with an empty recorder.
    void removingAnUnusedReservation() {
        const qint32 reserved = docnumber::reserveToken(cn(), "sto_In", kToday).id;
        const qint32 saved = header(kToday + "002", 1, QString(""));
        QVERIFY(docnumber::removeUnsaved(cn(), "sto_In", reserved));
        QVERIFY(!docnumber::removeUnsaved(cn(), "sto_In", saved));
        QVERIFY(!docnumber::removeUnsaved(cn(), "sto_In", reserved));  // gone already
        QVERIFY(!docnumber::removeUnsaved(cn(), "sto_In", 0));
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_In").toInt(), 1);
        // Its number is issued again when no later header holds one.
        cn().execute("DELETE FROM sto_In");
        const qint32 first = docnumber::reserveToken(cn(), "sto_In", kToday).id;
        docnumber::removeUnsaved(cn(), "sto_In", first);
        QCOMPARE(docnumber::reserveToken(cn(), "sto_In", kToday).token, kToday + "001");
    }

    // Workstation A has read the newest header and not yet inserted its row when workstation B
    // reserves: B waits for A and takes the next number.
    void simultaneousReservationsNeverShareANumber() {
        const QString cs = m_db->connectionString();
        std::atomic<Connection*> first{nullptr};
        std::atomic<bool> firstRead{false};
        std::atomic<bool> secondDone{false};
        std::atomic<bool> secondDoneBeforeFirstInserted{false};
        docnumber::setReserveHook([&](Connection& c) {
            if (&c != first.load())
                return;
            firstRead = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            secondDoneBeforeFirstInserted = secondDone.load();
        });
        QString tokenA, tokenB, errorA, errorB;
        std::thread a([&] {
            try {
                Connection c;
                c.open(cs);
                first = &c;
                tokenA = docnumber::reserveToken(c, "sto_In", kToday).token;
            } catch (const std::exception& e) {
                errorA = QString::fromUtf8(e.what());
            }
        });
        while (!firstRead)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::thread b([&] {
            try {
                Connection c;
                c.open(cs);
                tokenB = docnumber::reserveToken(c, "sto_In", kToday).token;
                secondDone = true;
            } catch (const std::exception& e) {
                errorB = QString::fromUtf8(e.what());
            }
        });
        a.join();
        b.join();
        QVERIFY2(errorA.isEmpty() && errorB.isEmpty(), qPrintable(errorA + errorB));
        QVERIFY(!secondDoneBeforeFirstInserted);
        QCOMPARE(tokenA, kToday + "001");
        QCOMPARE(tokenB, kToday + "002");
    }

    // A reservation made while another one is held in a save's open transaction waits for that
    // save and numbers after it: it reads the newest header after it was let in, not before.
    void reservationWaitsForOneHeldInASave() {
        cn().beginTrans();
        header(kToday + "001", 1, QString("王五"));
        const docnumber::NextNumber held = docnumber::reserveInSave(cn(), "sto_In", kToday);
        QCOMPARE(held.reserved.token, kToday + "002");
        std::atomic<bool> done{false};
        QString token, error;
        std::thread other([&] {
            try {
                Connection c;
                c.open(m_db->connectionString());
                token = docnumber::reserveToken(c, "sto_In", kToday).token;
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const bool doneBeforeTheCommit = done.load();
        cn().commitTrans();
        other.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!doneBeforeTheCommit);
        QCOMPARE(token, kToday + "003");
    }
};

ORVO_TEST_MAIN(TestDocNumber)
#include "tst_docnumber.moc"
