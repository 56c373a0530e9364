// A connection whose PostgreSQL server goes away, on a cluster of the test's own: a reader after
// a restart reads again on a connection opened anew; a transaction cut by a restart fails
// (nothing of it stays) and the next one runs on a new connection; a server that is down fails
// the call as a lost connection, and the first call after it is back succeeds.
#include "platform/db/Connection.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <memory>

using orvo::db::Connection;
using orvo::db::DbError;

class TestReconnect : public QObject {
    Q_OBJECT
    std::unique_ptr<orvo::test::PgCluster> m_cluster;
    Connection m_cn;

    int rows() { return m_cn.scalar("SELECT count(*) FROM t").toInt(); }

    // The kind of the failure the call raises; Other when it raises none.
    template <typename Fn>
    static DbError::Kind failure(Fn fn) {
        try {
            fn();
        } catch (const DbError& e) {
            return e.kind;
        }
        return DbError::Kind(-1);
    }

private slots:
    void initTestCase() {
        m_cluster = std::make_unique<orvo::test::PgCluster>();
        m_cn.open(m_cluster->connectionString());
        m_cn.execute("CREATE TABLE t (id SERIAL PRIMARY KEY, name VARCHAR(10))");
    }
    void cleanupTestCase() {
        m_cn.close();
        m_cluster.reset();
    }
    void init() { m_cn.execute("DELETE FROM t"); }

    void readerReadsAgainAfterARestart() {
        m_cn.execute("INSERT INTO t (name) VALUES ('a')");
        m_cn.setCommandTimeout(7);
        m_cluster->restart();
        QCOMPARE(rows(), 1);
        QVERIFY(!m_cn.isLost());
        // The new connection has the settings of the old one.
        QCOMPARE(m_cn.scalar("SHOW statement_timeout").toString(), QString("7s"));
        m_cn.setCommandTimeout(30);
        m_cluster->restart();
        QCOMPARE(m_cn.execute("UPDATE t SET name = 'b'"), 1);
        m_cluster->restart();
        QVERIFY(m_cn.insert("INSERT INTO t (name) VALUES ('c')") > 0);
        QCOMPARE(rows(), 2);
    }

    void transactionCutByARestart() {
        m_cn.beginTrans();
        m_cn.execute("INSERT INTO t (name) VALUES ('a')");
        m_cluster->restart();
        // Never run again inside the transaction: the caller hears of it.
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('b')"); }),
                 DbError::Kind::ConnectionLost);
        QVERIFY(m_cn.isLost());
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('c')"); }),
                 DbError::Kind::ConnectionLost);
        QCOMPARE(failure([&] { m_cn.commitTrans(); }), DbError::Kind::ConnectionLost);
        QVERIFY(!m_cn.inTransaction());
        // The next transaction begins on a new connection.
        m_cn.beginTrans();
        m_cn.execute("INSERT INTO t (name) VALUES ('d')");
        m_cn.commitTrans();
        QCOMPARE(rows(), 1);
        QCOMPARE(m_cn.scalar("SELECT name FROM t").toString(), QString("d"));

        // A restart between two transactions costs nothing: the begin opens the connection again.
        m_cluster->restart();
        m_cn.beginTrans();
        m_cn.execute("INSERT INTO t (name) VALUES ('e')");
        m_cn.commitTrans();
        QCOMPARE(rows(), 2);
    }

    void serverDown() {
        m_cluster->stop();
        QCOMPARE(failure([&] { rows(); }), DbError::Kind::ConnectionLost);
        QVERIFY(m_cn.isLost());
        QVERIFY(m_cn.isOpen());
        QCOMPARE(failure([&] { m_cn.beginTrans(); }), DbError::Kind::ConnectionLost);
        QVERIFY(!m_cn.inTransaction());
        m_cluster->start();
        QCOMPARE(rows(), 0);
        QVERIFY(!m_cn.isLost());
    }

    // Errors the engine raises for a value and a key keep their kinds on the new connection.
    void kindsAfterAReconnect() {
        m_cluster->restart();
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (name) VALUES ('01234567890')"); }),
                 DbError::Kind::ValueTooLong);
        const qint64 id = m_cn.insert("INSERT INTO t (name) VALUES ('x')");
        QCOMPARE(failure([&] { m_cn.execute("INSERT INTO t (id, name) VALUES (?, 'y')", {id}); }),
                 DbError::Kind::Duplicate);
    }
};

ORVO_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
