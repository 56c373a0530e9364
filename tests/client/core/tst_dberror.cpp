// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The database failures a clerk can act on, each caused for real on the run's engine through the
// client's connection, and what the error dialog says of them: its own Chinese words in place of
// the general message, the database's own text as the description, the procedure name kept.
#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/frmError.h"
#include "platform/db/ConnectionString.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace orvo::client;
using orvo::db::DbError;
using orvo::db::Engine;
using Kind = orvo::db::DbError::Kind;

namespace {

const QString kNone = QStringLiteral("-");  // the trouble cannot happen on this engine

// Causes the trouble on the client's connection and gives the error it raised.
DbError cause(const QString& trouble) {
    orvo::db::Connection& cn = DE::cn();
    const bool pg = cn.engine() == Engine::PostgreSQL;
    orvo::db::Connection other;  // another workstation
    try {
        if (trouble == "another writer") {
            const qint64 id = cn.insert("INSERT INTO sto_Pos (pos) VALUES ('A区')");
            other.open(cn.connectionString());
            other.beginTrans();
            other.execute("UPDATE sto_Pos SET pos = 'B区' WHERE id = ?", {id});
            cn.setCommandTimeout(1);
            cn.execute("UPDATE sto_Pos SET pos = 'C区' WHERE id = ?", {id});
        } else if (trouble == "lost connection" && pg) {
            const QVariant pid = cn.scalar("SELECT pg_backend_pid()");
            cn.beginTrans();
            cn.execute("INSERT INTO sto_Pos (pos) VALUES ('A区')");
            other.open(cn.connectionString());
            other.query("SELECT pg_terminate_backend(?)", {pid});
            cn.execute("INSERT INTO sto_Pos (pos) VALUES ('B区')");
        } else if (trouble == "time-out" && pg) {
            cn.setCommandTimeout(1);
            cn.query("SELECT pg_sleep(5)");
        } else if (trouble == "refused login" && pg) {
            auto cs = orvo::db::ConnectionString::parse(cn.connectionString());
            cs.setValue("Password", cs.password() + "-wrong");
            other.open(cs.toString());
        } else if (trouble == "text too long") {
            const int size = cn.definedSize("sto_Pos", "pos");
            cn.execute("INSERT INTO sto_Pos (pos) VALUES (?)", {QString(size + 1, QChar(0x533A))});
        } else if (trouble == "duplicate") {
            const qint64 id = cn.insert("INSERT INTO sto_Pos (pos) VALUES ('A区')");
            cn.execute("INSERT INTO sto_Pos (id, pos) VALUES (?, 'B区')", {id});
        } else if (trouble == "anything else") {
            cn.query("SELEC 1");
        }
    } catch (const DbError& e) {
        cn.rollbackTrans();
        cn.setCommandTimeout(30);
        return e;
    }
    cn.setCommandTimeout(30);
    return DbError(0, QString(), QStringLiteral("nothing failed"));
}

}  // namespace

class TestDbError : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        frmError::reset();
        DE::cn().execute("DELETE FROM sto_Pos");
    }

    void texts_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("onSqlite");  // what the dialog says first; "-": no such trouble
        QTest::addColumn<QString>("onPostgres");
        const QString locked = "其他用户正在使用数据库，等待超时，操作未能完成。请稍后再试。";
        const QString lost = "与数据库的连接已断开，操作未能完成。请稍后再试；如仍无法连接，请与管理员联系。";
        const QString timeout = "数据库操作超时，未能完成。请稍后再试。";
        const QString login = "数据库拒绝登录（用户名或密码不正确），请与管理员联系。";
        const QString tooLong = "输入的内容超出了允许的长度，请缩短后再试。";
        const QString duplicate = "数据库中已有相同的记录，未能保存。";
        const QString general = "您在运行中出现错误！";
        // On PostgreSQL a row another workstation holds is waited for inside the server, up to the
        // statement's time limit.
        QTest::newRow("another writer") << "another writer" << locked << timeout;
        QTest::newRow("lost connection") << "lost connection" << kNone << lost;
        QTest::newRow("time-out") << "time-out" << kNone << timeout;
        QTest::newRow("refused login") << "refused login" << kNone << login;
        QTest::newRow("text too long") << "text too long" << tooLong << tooLong;
        QTest::newRow("duplicate") << "duplicate" << duplicate << duplicate;
        QTest::newRow("anything else") << "anything else" << general << general;
    }
    void texts() {
        QFETCH(QString, trouble);
        QFETCH(QString, onSqlite);
        QFETCH(QString, onPostgres);
        const QString said = DE::cn().engine() == Engine::SQLite ? onSqlite : onPostgres;
        if (said == kNone)
            QSKIP("no such trouble on this engine");
        const DbError e = cause(trouble);
        QVERIFY2(!e.description.isEmpty() && e.description != "nothing failed", qPrintable(e.description));
        QString info;
        QString detail;
        frmError::setTestHandler([&](frmError& dialog) {
            info = dialog.infoText();
            detail = dialog.detailText();
        });
        mainClass::showError(e, "doSave");
        QVERIFY2(info.startsWith(said + "\n\n如果出现严重错误，请联系 "), qPrintable(info));
        QVERIFY(detail.contains("错误描述: " + e.description));
        QVERIFY(detail.contains("错误模块: doSave"));
        QCOMPARE(frmError::shown().size(), 1);
        // The connection serves the next call, whatever happened to it.
        QVERIFY(DE::cn().scalar("SELECT count(*) FROM sto_Pos").isValid());
    }

    // A failure handed on as number, source and text alone (a design that did not load) is read
    // from the engine's code in them and said in the same words; the text stays the description.
    void relayedTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("said");
        const QString sqlite = orvo::db::ConnectionString::providerName(Engine::SQLite);
        const QString pg = orvo::db::ConnectionString::providerName(Engine::PostgreSQL);
        const QString locked = "其他用户正在使用数据库，等待超时，操作未能完成。请稍后再试。";
        const QString timeout = "数据库操作超时，未能完成。请稍后再试。";
        const QString duplicate = "数据库中已有相同的记录，未能保存。";
        const QString general = "您在运行中出现错误！";
        QTest::newRow("SQLite lock") << 5 << sqlite << "doSave: database is locked" << locked;
        QTest::newRow("SQLite busy snapshot") << 517 << sqlite << "database is locked" << locked;
        QTest::newRow("SQLite interrupted") << 9 << sqlite << "interrupted" << timeout;
        QTest::newRow("SQLite duplicate") << 2067 << sqlite << "UNIQUE constraint failed: t.id" << duplicate;
        QTest::newRow("SQLite, a failure of our own")
            << DbError::Failed << sqlite << "A statement of the transaction failed" << general;
        QTest::newRow("PostgreSQL statement time-out")
            << int(DbError::Failed) << pg << "[57014] ERROR:  canceling statement due to statement timeout"
            << timeout;
        QTest::newRow("PostgreSQL lock not available")
            << int(DbError::Failed) << pg << "[55P03] ERROR:  canceling statement due to lock timeout"
            << timeout;
        QTest::newRow("PostgreSQL duplicate")
            << int(DbError::Failed) << pg << "[23505] ERROR:  duplicate key value" << duplicate;
        QTest::newRow("PostgreSQL syntax")
            << int(DbError::Failed) << pg << "[42601] ERROR:  syntax error" << general;
        QTest::newRow("not from the database") << -1 << "ORVO"
                                               << "[57014] database is locked" << general;
    }
    void relayedTexts() {
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, description);
        QFETCH(QString, said);
        QString info;
        QString detail;
        frmError::setTestHandler([&](frmError& dialog) {
            info = dialog.infoText();
            detail = dialog.detailText();
        });
        mainClass::showError(number, source, description, "setXMLData");
        QVERIFY2(info.startsWith(said + "\n\n如果出现严重错误，请联系 "), qPrintable(info));
        QVERIFY(detail.contains("错误描述: " + description));
    }
};

ORVO_TEST_MAIN(TestDbError)
#include "tst_dberror.moc"
