// A SQLite database whose write lock another connection holds: the waiting statement fails as
// Locked after the busy time-out; with a lock wait set it waits in spells, telling the wait between
// them (outside the engine) and ending it once, runs as soon as the other writer is done, and ends
// when its own connection is closed meanwhile. Duplicates and texts too long keep their kinds.
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using orvo::db::Connection;
using orvo::db::DbError;

class TestLockWait : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Connection m_cn;
    Connection m_writer;  // another workstation

    QString file() const {
        return orvo::db::ConnectionString::build(orvo::db::Engine::SQLite, QString(), QString(),
                                                 m_dir.filePath("orvo.db"));
    }
    int rows() { return m_cn.scalar("SELECT count(*) FROM t").toInt(); }

    template <typename Fn>
    static DbError failure(Fn fn) {
        try {
            fn();
        } catch (const DbError& e) {
            return e;
        }
        return DbError(0, QString(), QStringLiteral("no failure"), DbError::Kind(-1));
    }

private slots:
    void init() {
        m_cn.open(file());
        m_cn.query("PRAGMA journal_mode=WAL");
        m_cn.execute(
            "CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name VARCHAR(5) CHECK (length(name) <= "
            "5))");
        m_cn.execute("DELETE FROM t");
        m_cn.setCommandTimeout(1);
        m_writer.open(file());
        m_writer.execute("BEGIN IMMEDIATE");
        m_writer.execute("INSERT INTO t (name) VALUES ('w')");
    }
    void cleanup() {
        m_writer.close();
        m_cn.setLockWait({});
        m_cn.close();
    }

    void withoutAWatcherTheEngineWaits() {
        const DbError e = failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('a')"); });
        QCOMPARE(e.kind, DbError::Kind::Locked);
        QVERIFY2(e.description.contains("locked"), qPrintable(e.description));
        m_writer.execute("COMMIT");
        QCOMPARE(rows(), 1);
    }

    void watchedWaitFailsAfterTheTimeOut() {
        QList<qint64> waits;
        int ended = 0;
        m_cn.setLockWait({[&](qint64 ms) { waits << ms; }, [&] { ++ended; }});
        QElapsedTimer clock;
        clock.start();
        const DbError e = failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('a')"); });
        QCOMPARE(e.kind, DbError::Kind::Locked);
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY2(waits.size() >= 5, qPrintable(QString::number(waits.size())));
        QVERIFY(std::is_sorted(waits.begin(), waits.end()));
        QVERIFY(waits.last() < 1000);
        QCOMPARE(ended, 1);
        m_writer.execute("COMMIT");
        QCOMPARE(rows(), 1);
    }

    void runsOnceTheWriterIsDone() {
        int waited = 0;
        int ended = 0;
        m_cn.setCommandTimeout(30);
        m_cn.setLockWait({[&](qint64) {
                              if (++waited == 3)
                                  m_writer.execute("COMMIT");
                          },
                          [&] { ++ended; }});
        m_cn.beginTrans();
        m_cn.execute("INSERT INTO t (name) VALUES ('a')");
        m_cn.commitTrans();
        QCOMPARE(waited, 3);
        QCOMPARE(ended, 1);
        QCOMPARE(m_cn.scalar("SELECT count(*) FROM t WHERE name = 'a'").toInt(), 1);
        QCOMPARE(rows(), 2);
    }

    // A transaction that reads before it writes, or whose wait lets a window read on the same
    // connection meanwhile, writes once the other writer is done: its reads never pin it to a
    // snapshot older than that writer's commit.
    void transactionReadingBeforeItsWrite_data() {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("readWhileWaiting");
        QTest::newRow("read first") << true << false;
        QTest::newRow("read while waiting") << false << true;
        QTest::newRow("both") << true << true;
    }
    void transactionReadingBeforeItsWrite() {
        QFETCH(bool, readFirst);
        QFETCH(bool, readWhileWaiting);
        m_cn.setCommandTimeout(3);
        int waited = 0;
        m_cn.setLockWait({[&](qint64) {
                              if (readWhileWaiting)
                                  rows();
                              if (++waited == 3)
                                  m_writer.execute("COMMIT");
                          },
                          {}});
        const DbError e = failure([&] {
            m_cn.beginTrans();
            if (readFirst)
                rows();
            m_cn.execute("INSERT INTO t (name) VALUES ('a')");
            m_cn.commitTrans();
        });
        QVERIFY2(e.kind == DbError::Kind(-1), qPrintable(e.description));
        QVERIFY(waited >= 3);
        QCOMPARE(rows(), 2);
    }

    // A reading transaction takes no write lock: it reads beside another connection's open write.
    void readingTransactionTakesNoWriteLock() {
        m_cn.setLockWait({[&](qint64) { QFAIL("a reading transaction waited for the write lock"); }, {}});
        m_cn.beginReadTrans();
        QCOMPARE(rows(), 0);
        m_cn.rollbackTrans();
        m_writer.execute("COMMIT");
    }

    void closedWhileWaiting() {
        m_cn.setLockWait({[&](qint64) { m_cn.close(); }, {}});
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('a')"); }).number,
                 DbError::NotOpen);
        QVERIFY(!m_cn.isOpen());
    }

    void kinds() {
        m_writer.execute("COMMIT");
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('toolong')"); }).kind,
                 DbError::Kind::ValueTooLong);
        const qint64 id = m_cn.insert("INSERT INTO t (name) VALUES ('x')");
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (id, name) VALUES (?, 'y')", {id}); }).kind,
                 DbError::Kind::Duplicate);
    }
};

ORVO_TEST_MAIN(TestLockWait)
#include "tst_lockwait.moc"
