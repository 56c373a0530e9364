// Which column each `?` of a statement is assigned to or compared with: the connection stores a
// date typed as text in the one stored form only where this names a date column.
#include "platform/db/Placeholders.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::db;

// Feeds SQL text straight to the placeholder functions, with no database behind them. The column
// list must hold one entry for each placeholder in order, in lower case and without table prefix
// or quotes, and an empty entry where no plain column can be named. The definition check goes by
// the statement's leading keyword.
class TestPlaceholders : public QObject {
    Q_OBJECT
private slots:
    void targetColumns_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("comparisons") << "SELECT * FROM t WHERE madeDate >= ? AND t.madeDate < ? AND a <> ?"
                                     << QStringList{"madedate", "madedate", "a"};
        QTest::newRow("value first") << "SELECT * FROM t WHERE ? <= h.madeDate" << QStringList{"madedate"};
        QTest::newRow("update") << "UPDATE sto_In SET madeDate = ?, token=? WHERE id = ?"
                                << QStringList{"madedate", "token", "id"};
        // Values pair with columns by position; the constant 1 uses up valid but adds no entry.
        QTest::newRow("insert") << "INSERT INTO sto_In (token, madeDate, valid) VALUES (?, ?, 1)"
                                << QStringList{"token", "madedate"};
        // The pairing starts again at a with each row. A placeholder inside lower() is not the
        // column's value itself, so its entry is empty.
        QTest::newRow("insert, several rows")
            << "insert into t (a, b) values (?, lower(?)), (?, ?)" << QStringList{"a", "", "a", "b"};
        QTest::newRow("between and in")
            << "SELECT 1 FROM t WHERE d BETWEEN ? AND ? OR e IN (?, ?)" << QStringList{"d", "d", "e", "e"};
        QTest::newRow("quoted names")
            << "SELECT 1 FROM \"T\" WHERE \"T\".\"MadeDate\" = ?" << QStringList{"madedate"};
        // Empty entries keep the list in step with the placeholders: the third entry still belongs
        // to the third one.
        QTest::newRow("expressions say nothing")
            << "SELECT ? AS x FROM t WHERE coalesce(d, '') = ? AND lower(a) LIKE ? AND f(?) = 1"
            << QStringList{"", "", "", ""};
        // The line comment ends at the newline, so WHERE counts again and the last placeholder is
        // the only real one.
        QTest::newRow("quotes and comments hold none")
            << "SELECT 'a = ?', \"b?\" FROM t -- d = ?\n WHERE /* e = ? */ d = ?" << QStringList{"d"};
        QTest::newRow("keyword before the sign") << "SELECT 1 FROM t WHERE NOT = ?" << QStringList{""};
    }

    void targetColumns() {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QCOMPARE(placeholders::targetColumns(sql), columns);
    }

    void definitions() {
        QVERIFY(placeholders::isDefinition(QStringLiteral("  create table t (a int)")));
        // Leading comments are skipped before the first word is judged.
        QVERIFY(placeholders::isDefinition(QStringLiteral("-- note\nDROP VIEW v")));
        QVERIFY(placeholders::isDefinition(QStringLiteral("ALTER TABLE t RENAME TO u")));
        QVERIFY(!placeholders::isDefinition(QStringLiteral("SELECT 'create'")));
        // The table name created must not pass for the keyword.
        QVERIFY(!placeholders::isDefinition(QStringLiteral("INSERT INTO created (a) VALUES (1)")));
    }
};

ORVO_TEST_GUILESS_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
