// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A test database asked for with the schema holds exactly what createSchema makes in an empty one,
// whether the schema is made in it or copied from the run's template, and each such database is a
// database of its own: what one test writes never reaches the template or the next test.
#include "database/Creator.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using test::TestDb;

namespace {

QStringList rowsOf(db::Connection& cn, const QString& select) {
    QStringList out;
    for (const QVariantList& row : cn.query(select).visibleRows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Everything a test could see of a database: its catalog, its settings and every row of every
// table and sequence.
QStringList described(db::Connection& cn) {
    QStringList d;
    QStringList tables;
    if (cn.engine() == db::Engine::SQLite) {
        d << rowsOf(cn, QStringLiteral("PRAGMA journal_mode"));
        d << rowsOf(
            cn, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
        tables =
            rowsOf(cn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    } else {
        d << rowsOf(
            cn, QStringLiteral("SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
                               "WHERE datname = current_database()"));
        d << rowsOf(cn, QStringLiteral("SELECT table_name, column_name, data_type, character_maximum_length, "
                                       "column_default, is_nullable FROM information_schema.columns "
                                       "WHERE table_schema = 'public' ORDER BY table_name, column_name"));
        d << rowsOf(
            cn, QStringLiteral("SELECT c.conrelid::regclass::text, c.conname, pg_get_constraintdef(c.oid) "
                               "FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                               "WHERE n.nspname = 'public' ORDER BY 1, 2"));
        d << rowsOf(cn,
                    QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                                   "ORDER BY indexname"));
        d << rowsOf(cn,
                    QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = 'public' "
                                   "ORDER BY viewname"));
        d << rowsOf(cn, QStringLiteral("SELECT event_object_table, trigger_name, action_statement "
                                       "FROM information_schema.triggers ORDER BY 1, 2"));
        d << rowsOf(
            cn, QStringLiteral("SELECT p.proname, pg_get_function_identity_arguments(p.oid) FROM pg_proc p "
                               "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' "
                               "ORDER BY 1, 2"));
        d << rowsOf(cn, QStringLiteral("SELECT sequencename, last_value FROM pg_sequences "
                                       "WHERE schemaname = 'public' ORDER BY sequencename"));
        tables = rowsOf(cn, QStringLiteral("SELECT table_name FROM information_schema.tables "
                                           "WHERE table_schema = 'public' AND table_type = 'BASE TABLE' "
                                           "ORDER BY table_name"));
    }
    for (const QString& t : tables) {
        d << QStringLiteral("rows of ") + t;
        d << rowsOf(cn, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
    }
    return d;
}

}  // namespace

class TstTestDbCopy : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_run;
    QByteArray m_runTemplates;

    void dropRunTemplate() {
        if (TestDb::engineFromEnvironment() != db::Engine::PostgreSQL)
            return;
        db::Connection admin;
        admin.open(TestDb::serverAdminString());
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS orvo_template_%1 WITH (FORCE)").arg(m_run));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_runTemplates = qgetenv("ORVO_TEST_TEMPLATES");
        // A run of its own, so that its template is made here and not taken from the suite's run.
        m_run = QString::number(QCoreApplication::applicationPid()) +
                QString::number(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(QDir(m_dir.path()).mkdir(m_run));
    }
    void cleanupTestCase() {
        dropRunTemplate();
        if (m_runTemplates.isNull())
            qunsetenv("ORVO_TEST_TEMPLATES");
        else
            qputenv("ORVO_TEST_TEMPLATES", m_runTemplates);
    }

    void sameAsTheSchemaMadeInAnEmptyDatabase_data() {
        QTest::addColumn<bool>("copied");
        QTest::newRow("made in the database") << false;
        QTest::newRow("copied from the run's template") << true;
    }
    void sameAsTheSchemaMadeInAnEmptyDatabase() {
        QFETCH(bool, copied);
        if (copied)
            qputenv("ORVO_TEST_TEMPLATES", QDir(m_dir.path()).filePath(m_run).toUtf8());
        else
            qunsetenv("ORVO_TEST_TEMPLATES");

        TestDb reference;
        database::createSchema(reference.cn());
        const QStringList expected = described(reference.cn());
        QVERIFY(expected.size() > 10);

        TestDb first(TestDb::Schema);
        QCOMPARE(described(first.cn()), expected);
        // What a test writes stays in its own database.
        first.cn().execute(QStringLiteral("INSERT INTO dbVersion (version) VALUES (?)"), {99});
        first.cn().execute(QStringLiteral("CREATE TABLE leftover (id INTEGER)"));
        TestDb second(TestDb::Schema);
        QVERIFY(second.connectionString() != first.connectionString());
        QCOMPARE(described(second.cn()), expected);
        // Opened from elsewhere, it is the same database.
        db::Connection other;
        other.open(second.connectionString());
        QCOMPARE(described(other), expected);
    }
};

ORVO_TEST_GUILESS_MAIN(TstTestDbCopy)
#include "tst_testdbcopy.moc"
