// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The schema as the forms rely on it: every table, defined sizes, defaults of new rows, the
// administrator row, the views' columns, and the creation script.
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "platform/core/Md5.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace orvo;
using database::ColumnType;

class TstSchema : public QObject {
    Q_OBJECT

    // One database with the schema serves the tests that only add rows of their own.
    std::unique_ptr<test::TestDb> m_shared;

private slots:
    void initTestCase() {
        database::installRoutines();
        m_shared = std::make_unique<test::TestDb>();
        database::createSchema(m_shared->cn());
    }
    void cleanupTestCase() { m_shared.reset(); }

    void createsEveryTableWithItsDefinedSizes() {
        test::TestDb& db = *m_shared;
        QVERIFY(database::hasSchema(db.cn()));
        for (const database::Table& t : database::tables()) {
            for (const database::Column& c : t.columns) {
                const int expected = c.type == ColumnType::Text ? c.size : -2;
                const int got = db.cn().definedSize(t.name, c.name);
                if (expected >= 0)
                    QVERIFY2(got == expected,
                             qPrintable(t.name + "." + c.name + " size " + QString::number(got)));
                else if (c.type == ColumnType::LongText)
                    QVERIFY2(got == 0, qPrintable(t.name + "." + c.name));
                else
                    QVERIFY2(got >= 0, qPrintable(t.name + "." + c.name));
            }
        }
        // Text columns are bounded below what a 16-bit maximum length holds.
        for (const database::Table& t : database::tables())
            for (const database::Column& c : t.columns)
                if (c.type == ColumnType::Text)
                    QVERIFY(c.size > 0 && c.size < 32768);
        QCOMPARE(db.cn().definedSize(QStringLiteral("sto_In"), QStringLiteral("noSuchColumn")), -1);
        QCOMPARE(database::definedSize(QStringLiteral("STO_IN"), QStringLiteral("TOKEN")),
                 database::size::DocNumber);
        QVERIFY(database::findTable(QStringLiteral("character")));
    }

    void newRowsTakeTheDefaultsTheFormsRelyOn_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        QTest::newRow("receipt") << "sto_In"
                                 << "sto_InDetail";
        QTest::newRow("issue") << "sto_Out"
                               << "sto_OutDetail";
        QTest::newRow("relocation") << "sto_ProStoreChangePos"
                                    << "sto_ProStoreChangeDetail";
        QTest::newRow("order") << "orderForm"
                               << "orderDetail";
        QTest::newRow("return") << "orderBack"
                                << "orderBackDetail";
        QTest::newRow("ingot receipt") << "ingotIn"
                                       << "ingotInDetail";
        QTest::newRow("ingot issue") << "ingotOut"
                                     << "ingotOutDetail";
        QTest::newRow("ingot relocation") << "ingotChangePos"
                                          << "ingotChangePosDetail";
        QTest::newRow("customer contacts") << "customer"
                                           << "conactor";
    }

    void newRowsTakeTheDefaultsTheFormsRelyOn() {
        QFETCH(QString, header);
        QFETCH(QString, lines);
        auto& cn = m_shared->cn();
        const bool document = header != QLatin1String("customer");
        // A reserved number: the insert names only the token (a customer only its short name).
        const qint64 first = cn.insert(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(header, document ? "token" : "simpleName"),
            {QStringLiteral("20240101001")});
        const qint64 second = cn.insert(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(header, document ? "token" : "simpleName"),
            {QStringLiteral("20240101002")});
        QVERIFY(first > 0);
        QVERIFY(second > first);
        db::Recordset h = cn.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(header), {first});
        QCOMPARE(h.recordCount(), 1);
        QCOMPARE(h.value(QStringLiteral("visible")).toInt(), 1);
        if (document) {
            QCOMPARE(h.value(QStringLiteral("valid")).toInt(), 0);
            QVERIFY(h.isNull(QStringLiteral("madeBy")));
        }
        const qint64 line =
            cn.insert(QStringLiteral("INSERT INTO %1 (mainID) VALUES (?)").arg(lines), {first});
        QVERIFY(line > 0);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT visible FROM %1 WHERE id = ?").arg(lines), {line}).toInt(),
                 1);
    }

    void otherTablesGiveNewRowsIdsAndLiveFlags() {
        // Every table with a visible flag makes a new row live by default, and every id is
        // assigned on insert and readable back.
        test::TestDb& db = *m_shared;
        for (const database::Table& t : database::tables()) {
            if (!database::findColumn(t.name, QStringLiteral("id")))
                continue;
            const qint64 a = db.cn().insert(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name));
            const qint64 b = db.cn().insert(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name));
            QVERIFY2(a > 0 && b > a, qPrintable(t.name));
            if (database::findColumn(t.name, QStringLiteral("visible")))
                QVERIFY2(
                    db.cn().scalar(QStringLiteral("SELECT visible FROM %1 WHERE id = ?").arg(t.name), {b})
                            .toInt() == 1,
                    qPrintable(t.name));
        }
    }

    void textLongerThanItsColumnIsRefused() {
        test::TestDb& db = *m_shared;
        const QString fits(database::size::DocNumber, QLatin1Char('9'));
        db.cn().insert(QStringLiteral("INSERT INTO sto_In (token) VALUES (?)"), {fits});
        bool refused = false;
        try {
            db.cn().insert(QStringLiteral("INSERT INTO sto_In (token) VALUES (?)"),
                           {fits + QLatin1Char('9')});
        } catch (const db::DbError&) {
            refused = true;
        }
        QVERIFY(refused);
        // Counted in characters, not bytes.
        db.cn().insert(QStringLiteral("INSERT INTO workShop (name) VALUES (?)"),
                       {QString(database::size::Lookup, QChar(0x8F66))});
    }

    void administratorRowHasNoPasswordUntilInstalled() {
        test::TestDb db;
        database::createSchema(db.cn());
        auto& cn = db.cn();
        db::Recordset admin = cn.query(QStringLiteral("SELECT * FROM person WHERE account = 'admin'"));
        QCOMPARE(admin.recordCount(), 1);
        QVERIFY(admin.isNull(QStringLiteral("password")));
        QCOMPARE(admin.value(QStringLiteral("visible")).toInt(), 1);
        QCOMPARE(admin.value(QStringLiteral("deptID")).toInt(), 0);
        // Option columns stay NULL: the login reads NULL as its own defaults.
        QVERIFY(admin.isNull(QStringLiteral("pageSize")));
        QVERIFY(admin.isNull(QStringLiteral("queryFlag")));

        database::setAdminPassword(cn, QStringLiteral("s3cret-示例"));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString(),
                 core::passwordDigest(QStringLiteral("admin"), QStringLiteral("s3cret-示例")));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM person")).toInt(), 1);

        // A database that lost its administrator gets the row back.
        cn.execute(QStringLiteral("DELETE FROM person"));
        database::setAdminPassword(cn, QStringLiteral("x"));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString(),
                 core::passwordDigest(QStringLiteral("admin"), QStringLiteral("x")));
    }

    void viewsHaveExactlyTheirColumns_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("view_stoInfo")
            << "view_stoInfo" << QStringList{"madeDate", "posID", "catLog",   "token",     "fixSize",
                                             "oxColor",  "metal", "agreeNum", "branchNum", "calWeight"};
        QTest::newRow("view_getProTotalWeight")
            << "view_getProTotalWeight"
            << QStringList{"入库总重(t)", "出库总重(t)", "销售总重(t)", "退货总重(t)", "合计重量(t)"};
        QTest::newRow("view_IngotInfo")
            << "view_IngotInfo"
            << QStringList{"madeDate", "posID", "token", "agreeNum", "metal", "branchNum", "weight"};
    }

    void viewsHaveExactlyTheirColumns() {
        QFETCH(QString, view);
        QFETCH(QStringList, columns);
        test::TestDb& db = *m_shared;
        db::Recordset rs = db.cn().query(QStringLiteral("SELECT * FROM %1").arg(view));
        QStringList got;
        for (const db::Field& f : rs.fields())
            got << f.name.toLower();
        QStringList want;
        for (const QString& c : columns)
            want << c.toLower();
        QCOMPARE(got, want);
        if (view == QLatin1String("view_stoInfo")) {
            // The balance report names these columns without the view's name beside sto_Pos.
            for (const database::Column& c : database::findTable(QStringLiteral("sto_Pos"))->columns)
                if (c.name != QLatin1String("id"))
                    QVERIFY2(!want.contains(c.name.toLower()), qPrintable(c.name));
        }
    }

    void creationScriptBuildsTheSameSchema() {
        test::TestDb db;
        QVERIFY(!database::hasSchema(db.cn()));
        const QString script = database::creationScript(db.engine());
        QCOMPARE(database::scriptStatements(script), database::schemaStatements(db.engine()));
        database::runScript(db.cn(), script);
        QVERIFY(database::hasSchema(db.cn()));
        QCOMPARE(
            db.cn().scalar(QStringLiteral("SELECT count(*) FROM person WHERE account = 'admin'")).toInt(), 1);
        // Dropping removes every object, so a forced re-creation starts clean.
        database::dropSchema(db.cn());
        QVERIFY(!database::hasSchema(db.cn()));
        database::createSchema(db.cn());
        QVERIFY(database::hasSchema(db.cn()));
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
