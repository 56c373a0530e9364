// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The schema as the forms rely on it: every table, defined sizes, defaults of new rows, the
// administrator row, the views' columns, and the creation script.
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "database/WarrantTexts.h"
#include "platform/core/Password.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace orvo;
using database::ColumnType;

// Checks the schema code against a real database on the engine TestDb opens. Tests that only add
// rows use the shared database; those that drop, rebuild or upgrade make a TestDb of their own, so
// the shared one keeps its schema. Most upgrade tests work alike: create today's schema, take away
// what later versions added, set the number in dbVersion back, run upgradeSchema, then check that
// the missing objects are there again and the rows have survived.
class TstSchema : public QObject {
    Q_OBJECT

    // One database with the schema serves the tests that only add rows of their own.
    std::unique_ptr<test::TestDb> m_shared;

    // The names of the database's indexes named like one of `patterns` (LIKE), in lower case, in order.
    static QStringList indexesLike(db::Connection& cn, const QStringList& patterns) {
        // SQLite keeps an index name as it was written, while PostgreSQL folds unquoted names to
        // lower case. Lowering SQLite's names lets one list of lower-case patterns and one
        // expected result serve both engines.
        const QString name =
            cn.engine() == db::Engine::SQLite ? QStringLiteral("lower(name)") : QStringLiteral("indexname");
        QStringList like;
        // Each pattern adds one placeholder and one parameter, so two patterns give "name LIKE ?
        // OR name LIKE ?". The list must not be empty, as "AND ()" is no valid SQL. An underscore
        // in a pattern matches any single character, not just itself.
        QVariantList params;
        for (const QString& p : patterns) {
            like << name + QStringLiteral(" LIKE ?");
            params << p;
        }
        // PostgreSQL is asked for the current schema only, so indexes of the same name in other
        // schemas do not count. The sorted result lets callers compare whole lists with QCOMPARE.
        const QString sql =
            (cn.engine() == db::Engine::SQLite
                 ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND (")
                 : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = "
                                  "current_schema() AND (")) +
            like.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY 1");
        QStringList names;
        for (const QVariantList& row : cn.query(sql, params).visibleRows())
            names << row.at(0).toString();
        return names;
    }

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
                // Only Text columns have an exact size to compare; -2 marks the other types. For
                // those, definedSize must give 0 for LongText and anything but a negative number
                // for the rest, since -1 is its answer for a column that does not exist.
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
        // The lookup in the definitions ignores case: STO_IN and TOKEN find the column token of
        // sto_In.
        QCOMPARE(database::definedSize(QStringLiteral("STO_IN"), QStringLiteral("TOKEN")),
                 database::size::DocNumber);
        QVERIFY(database::findTable(QStringLiteral("character")));
    }

    // Each row pairs a header table with the table of its lines, which point to the header through
    // mainID.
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
        // Customer is the one header here that is no document: it is inserted by simpleName, and
        // the checks of valid and madeBy are left out for it.
        const bool document = header != QLatin1String("customer");
        // A reserved number: the insert names only the token (a customer only its short name).
        const qint64 first = cn.insert(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(header, document ? "token" : "simpleName"),
            {QStringLiteral("20240101001")});
        const qint64 second = cn.insert(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(header, document ? "token" : "simpleName"),
            {QStringLiteral("20240101002")});
        // insert() returns the id the database gave the row; the second must be the higher one, as
        // ids rise in the order of the inserts.
        QVERIFY(first > 0);
        QVERIFY(second > first);
        db::Recordset h = cn.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(header), {first});
        QCOMPARE(h.recordCount(), 1);
        QCOMPARE(h.value(QStringLiteral("visible")).toInt(), 1);
        if (document) {
            // A new document is visible but not yet valid, and madeBy stays NULL. The insert named
            // none of these columns, so the values can only come from the defaults in the schema.
            QCOMPARE(h.value(QStringLiteral("valid")).toInt(), 0);
            QVERIFY(h.isNull(QStringLiteral("madeBy")));
        }
        // A line given nothing but its header's id must be live as well.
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
            // Tables without an id column are passed over, since both the returned ids and the
            // look-up by id below need one.
            if (!database::findColumn(t.name, QStringLiteral("id")))
                continue;
            // A new scrap record names its die (see scrapRecordsNameTheirDie).
            const QString values = t.name == QLatin1String("modelReject")
                                       ? QStringLiteral("(modelID) VALUES (1)")
                                       : QStringLiteral("DEFAULT VALUES");
            const qint64 a = db.cn().insert(QStringLiteral("INSERT INTO %1 %2").arg(t.name, values));
            const qint64 b = db.cn().insert(QStringLiteral("INSERT INTO %1 %2").arg(t.name, values));
            QVERIFY2(a > 0 && b > a, qPrintable(t.name));
            // The second row is the one read back, which also shows that the id returned by
            // insert() finds the row it belongs to.
            if (database::findColumn(t.name, QStringLiteral("visible")))
                QVERIFY2(
                    db.cn().scalar(QStringLiteral("SELECT visible FROM %1 WHERE id = ?").arg(t.name), {b})
                            .toInt() == 1,
                    qPrintable(t.name));
        }
    }

    void textLongerThanItsColumnIsRefused() {
        test::TestDb& db = *m_shared;
        // A number of exactly DocNumber characters must go in; the same text with one more 9 must
        // raise DbError instead of being cut.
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

    // A date written into the SQL text (not bound) must already be in the one stored form on
    // SQLite; PostgreSQL reads any date form but refuses what is no date.
    void datesOutsideTheStoredFormAreRefused_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("sqliteTakes");
        QTest::addColumn<bool>("postgresTakes");
        QTest::newRow("stored form") << "'2024-01-05 08:00:00'" << true << true;
        QTest::newRow("NULL") << "NULL" << true << true;
        // SQLite's check, whose text is in loginUpgradesAnOlderDatabase, compares the value with
        // what datetime() makes of it. '2024-01-05' comes back as '2024-01-05 00:00:00', which is
        // a different text, so the row is refused. NULL passes because the check compares with IS,
        // and NULL IS NULL is true.
        QTest::newRow("date only") << "'2024-01-05'" << false << true;
        QTest::newRow("no leading zeros") << "'2024-1-5 08:00:00'" << false << true;
        // datetime() returns whole seconds, so '08:00:00.250' comes back as '08:00:00' and no
        // longer equals the value stored.
        QTest::newRow("milliseconds") << "'2024-01-05 08:00:00.250'" << false << true;
        // The '+0 seconds' in the check matters for this row: it makes SQLite work the date out
        // afresh, which turns February 30 into 2024-03-01, and the texts differ. A text such as
        // 'soon' gives NULL and fails too.
        QTest::newRow("no such day") << "'2024-02-30 00:00:00'" << false << false;
        QTest::newRow("no date") << "'soon'" << false << false;
    }

    void datesOutsideTheStoredFormAreRefused() {
        QFETCH(QString, literal);
        QFETCH(bool, sqliteTakes);
        QFETCH(bool, postgresTakes);
        auto& cn = m_shared->cn();
        // Acceptance is the normal path; only a DbError from the insert sets this to false, and
        // the result is then compared with the column for the engine in use.
        bool taken = true;
        try {
            cn.execute(
                QStringLiteral("INSERT INTO sto_In (token, madeDate) VALUES ('date test', %1)").arg(literal));
        } catch (const db::DbError&) {
            taken = false;
        }
        QCOMPARE(taken, m_shared->engine() == db::Engine::SQLite ? sqliteTakes : postgresTakes);
        // The shared database serves other tests too, so a row that was taken is removed again;
        // after a refused insert this deletes nothing.
        cn.execute(QStringLiteral("DELETE FROM sto_In WHERE token = 'date test'"));
    }

    // A database an older program made (no version, dates as callers bound them, SQLite tables
    // without the date checks) is brought up to this schema at the next login, keeping its rows.
    void loginUpgradesAnOlderDatabase() {
        test::TestDb db;
        auto& cn = db.cn();
        const db::Engine e = db.engine();
        if (e == db::Engine::SQLite) {
            // Matches the date check as tableStatements() writes it after a column. If that
            // wording changes, nothing is removed, and the inserts of old date forms below fail on
            // SQLite.
            const QRegularExpression dateCheck(
                QStringLiteral(" CHECK \\(datetime\\(\\w+, '\\+0 seconds'\\) IS \\w+\\)"));
            // The loop takes each statement by value because remove() edits it in place. The
            // statement for dbVersion is left out, so this database has no version to read.
            for (QString s : database::tableStatements(e)) {
                if (!s.contains(QLatin1String("dbVersion")))
                    cn.execute(s.remove(dateCheck));
            }
        } else {
            // On PostgreSQL the tables stay as they are and only the version table and one view
            // go. The count on view_stoInfo further down then shows that the upgrade made the view
            // again.
            database::createSchema(cn);
            cn.execute(QStringLiteral("DROP TABLE dbVersion"));
            cn.execute(QStringLiteral("DROP VIEW view_stoInfo"));
        }
        // A missing dbVersion table reads as version 0, which marks a database from before
        // versions were kept.
        QCOMPARE(database::schemaVersion(cn), 0);
        // 'never' stands for a text that is no date. PostgreSQL's date column would refuse it, so
        // NULL takes its place there, and both engines end with the same expected list.
        const QStringList dates = e == db::Engine::SQLite
                                      ? QStringList{"'2024-1-5'", "'2024/01/06 08:00:00.250'", "'never'"}
                                      : QStringList{"'2024-1-5'", "'2024/01/06 08:00:00.250'", "NULL"};
        for (const QString& d : dates)
            cn.execute(QStringLiteral("INSERT INTO sto_In (token, madeDate) VALUES ('old', %1)").arg(d));
        // The row with the highest id is added and deleted, so the id counter stands one above the
        // highest id left in the table. An upgrade that copied the rows but lost the counter would
        // give this id out again; the insert after the upgrade expects last + 1.
        const qint64 last = cn.insert(QStringLiteral("INSERT INTO sto_In (token) VALUES ('gone')"));
        cn.execute(QStringLiteral("DELETE FROM sto_In WHERE id = ?"), {last});

        // Nothing has called upgradeSchema for this database yet: running this routine is what
        // must bring it up to date.
        cn.runRoutine(QStringLiteral("ClearLog"));
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // A date can come back as a QDateTime or as text, depending on the engine; both are
        // brought to one written form before they are compared.
        QStringList stored;
        for (const QVariantList& row :
             cn.query(
                   QStringLiteral("SELECT %1 FROM sto_In ORDER BY id").arg(db::Sql::dateText("madeDate", e)))
                 .visibleRows())
            stored << (row.at(0).isNull() ? QStringLiteral("<null>")
                       : row.at(0).typeId() == QMetaType::QDateTime
                           ? row.at(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : row.at(0).toString());
        // '2024-1-5' gains its zeros and a time of midnight, '2024/01/06 08:00:00.250' loses the
        // slashes and the fraction, and 'never' becomes NULL while its row stays.
        QCOMPARE(stored, (QStringList{"2024-01-05 00:00:00", "2024-01-06 08:00:00", "<null>"}));
        // Ids go on after the deleted row; the views read; the dates keep their form from now on.
        QCOMPARE(cn.insert(QStringLiteral("INSERT INTO sto_In (token) VALUES ('new')")), last + 1);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM view_stoInfo")).toInt(), 0);
        bool refused = false;
        try {
            cn.execute(QStringLiteral("INSERT INTO sto_In (token, madeDate) VALUES ('x', 'soon')"));
        } catch (const db::DbError&) {
            refused = true;
        }
        QVERIFY(refused);
        // Up to date: a second run changes nothing.
        database::upgradeSchema(cn);
        // One row is left in dbVersion: the second run did not add another version record.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM dbVersion")).toInt(), 1);
    }

    // A database of version 2 gets the indexes its lists read by, and keeps its rows.
    void upgradeAddsTheListIndexes() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // A lambda, because the same question is put before the indexes are dropped and after the
        // upgrade.
        const auto listIndexes = [&] {
            return indexesLike(cn, {QStringLiteral("%_visible_valid_token_id"),
                                    QStringLiteral("%_visible_active_simplename_id")});
        };
        const QStringList made = listIndexes();
        // These two checks make sure the patterns find something. Without them, two empty lists
        // would compare equal below and prove nothing.
        QVERIFY(made.contains(QStringLiteral("ix_sto_in_visible_valid_token_id")));
        QVERIFY(made.contains(QStringLiteral("ix_customer_visible_active_simplename_id")));
        for (const QString& name : made)
            cn.execute(QStringLiteral("DROP INDEX %1").arg(name));
        // upgradeSchema goes by this stored number, so setting it back is what makes the upgrade
        // run on a database that is otherwise of today's form.
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 2"));
        // Added before the upgrade, to show that the customer is still there afterwards.
        cn.execute(QStringLiteral("INSERT INTO customer (simpleName, active, visible) VALUES ('甲', 1, 1)"));
        database::upgradeSchema(cn);
        QCOMPARE(listIndexes(), made);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT simpleName FROM customer")).toString(), QString("甲"));
    }

    // A die's stored tonnes follow every write of its uses: a new use, a changed weight, a use
    // moved to another die, a void, a delete; a write of another column leaves them.
    void dieUsesKeepTheirSum() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        const qint64 a = cn.insert(QStringLiteral("INSERT INTO modelIn (token, visible) VALUES ('A', 1)"));
        const qint64 b = cn.insert(QStringLiteral("INSERT INTO modelIn (token, visible) VALUES ('B', 1)"));
        const auto used = [&](qint64 die) {
            return cn.scalar(QStringLiteral("SELECT usedWeight FROM modelIn WHERE id = ?"), {die}).toDouble();
        };
        // Adds a use of `die` with `t` tonnes and returns its id; visible = 0 makes a voided one.
        const auto add = [&](qint64 die, double t, int visible = 1) {
            return cn.insert(
                QStringLiteral("INSERT INTO modelUse (modelID, pinchWeight, visible) VALUES (?, ?, ?)"),
                {die, t, visible});
        };
        // The weights in this test are whole or half numbers, which a double holds exactly, so the
        // sums can be compared without a tolerance.
        QCOMPARE(used(a), 0.0);
        const qint64 u1 = add(a, 2.5);
        const qint64 u2 = add(a, 4);
        // A voided use does not count: the sum is 2.5 + 4 = 6.5, not 106.5.
        add(a, 100, 0);
        QCOMPARE(used(a), 6.5);
        cn.execute(QStringLiteral("UPDATE modelUse SET pinchWeight = 5 WHERE id = ?"), {u2});
        QCOMPARE(used(a), 7.5);
        // One write changes both the die and the weight, so two sums must be renewed: die a falls
        // from 7.5 to 2.5 and die b rises from 0 to 3.
        cn.execute(QStringLiteral("UPDATE modelUse SET modelID = ?, pinchWeight = 3 WHERE id = ?"), {b, u2});
        QCOMPARE(used(a), 2.5);
        QCOMPARE(used(b), 3.0);
        cn.execute(QStringLiteral("UPDATE modelUse SET visible = 0 WHERE id = ?"), {u1});
        QCOMPARE(used(a), 0.0);
        // The 42 is wrong on purpose. It is still there after the update of remark, which shows
        // that this write does not touch the sum. The delete then gives 0 and not 42 - 3 = 39, so
        // the sum is taken from the uses that are left rather than adjusted by the difference.
        cn.execute(QStringLiteral("UPDATE modelIn SET usedWeight = 42 WHERE id = ?"), {b});
        cn.execute(QStringLiteral("UPDATE modelUse SET remark = 'x' WHERE id = ?"), {u2});
        QCOMPARE(used(b), 42.0);
        cn.execute(QStringLiteral("DELETE FROM modelUse WHERE id = ?"), {u2});
        QCOMPARE(used(b), 0.0);
    }

    // Each die's kept position name, scrap state and earliest live scrap date as its position and
    // live scrap records give them ("id name scrapped date" a die), and as the die's row keeps them.
    static QString dayText(const QVariant& v) {
        // The driver may hand over a date as a QDateTime or as text. Both end in the same form
        // with a T in the middle, for example 2026-03-01T00:00:00, which the expected lists use.
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.toString(Qt::ISODate)
                           : v.toString().replace(QLatin1Char(' '), QLatin1Char('T'));
    }
    static QStringList dieScrapsAndPositions(db::Connection& cn, bool kept) {
        // With `kept` the stored columns of modelIn are read; without it the same values are
        // worked out from sto_Pos and modelReject, so comparing the two results tests the rules
        // that keep them. The LEFT JOIN leaves dies without a position in the list, and min()
        // passes over NULL dates, so a die whose only scrap record has no date is scrapped with an
        // empty date.
        const QString sql =
            kept ? QStringLiteral("SELECT id, posName, scrapped, scrapDate FROM modelIn ORDER BY id")
                 : QStringLiteral(
                       "SELECT modelIn.id, sto_Pos.pos, CASE WHEN EXISTS (SELECT 1 FROM modelReject r WHERE "
                       "r.modelID = modelIn.id AND r.visible = 1) THEN 1 ELSE 0 END, (SELECT min(rejectDate) "
                       "FROM modelReject r WHERE r.modelID = modelIn.id AND r.visible = 1) FROM modelIn LEFT "
                       "JOIN sto_Pos ON sto_Pos.id = modelIn.posID ORDER BY modelIn.id");
        QStringList out;
        // A missing name or date is written as "-", so NULL can be told from an empty text in the
        // compared lines.
        for (const QVariantList& row : cn.query(sql).visibleRows())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(row.at(0).toString(),
                            row.at(1).isNull() ? QStringLiteral("-") : row.at(1).toString(),
                            row.at(2).toString(),
                            row.at(3).isNull() ? QStringLiteral("-") : dayText(row.at(3)));
        return out;
    }

    // A die's kept position name, scrap state and date follow every write that changes them: a
    // die registered or moved, a position added under an id dies name, renamed or deleted, a scrap
    // record added, redated, moved to another die, voided or deleted (one without a date
    // included); the write of another column leaves them.
    void dieKeepsItsPositionAndScrapState() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        const qint64 p1 = cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES ('A库', 1)"));
        // The blank at the end of the name is meant: the kept copy must hold the name exactly as
        // written. The expected line for this die therefore has two spaces before its scrap state.
        const qint64 p2 = cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES ('b库 ', 1)"));
        const auto addDie = [&](const QVariant& pos) {
            return cn.insert(QStringLiteral("INSERT INTO modelIn (token, posID, visible) VALUES ('M', ?, 1)"),
                             {pos});
        };
        const qint64 a = addDie(p1);
        // An empty QVariant is bound as NULL, which gives a die without a position.
        const qint64 b = addDie(QVariant());
        const qint64 c = addDie(p2);
        const qint64 d = addDie(900);  // a position not (yet) there
        const auto addScrap = [&](qint64 die, const QVariant& day, int visible = 1) {
            return cn.insert(
                QStringLiteral("INSERT INTO modelReject (modelID, rejectDate, visible) VALUES (?, ?, ?)"),
                {die, day, visible});
        };
        const auto same = [&] { return dieScrapsAndPositions(cn, true) == dieScrapsAndPositions(cn, false); };
        QVERIFY(same());
        // Die a gets two live scrap records, the later date first, so that the earliest date is
        // expected and not the first or last one written. Die b gets only a voided record, which
        // must not count, and die c one without a date.
        const qint64 s1 = addScrap(a, QStringLiteral("2026-03-05 00:00:00"));
        const qint64 s2 = addScrap(a, QStringLiteral("2026-03-01 00:00:00"));
        addScrap(b, QStringLiteral("2026-01-01 00:00:00"), 0);
        const qint64 s4 = addScrap(c, QVariant());
        QCOMPARE(dieScrapsAndPositions(cn, true),
                 (QStringList{QStringLiteral("%1 A库 1 2026-03-01T00:00:00").arg(a),
                              QStringLiteral("%1 - 0 -").arg(b), QStringLiteral("%1 b库  1 -").arg(c),
                              QStringLiteral("%1 - 0 -").arg(d)}));
        QVERIFY(same());
        // The writes build on each other, so their order matters. Redating s2 to April makes s1
        // the earliest record of die a; s1 then moves to die b, and voiding s2 leaves a without a
        // live one. Later, position 900 appears under the id that die d already names, so d gains
        // a name without being written itself. Hiding a position keeps its name on the dies, while
        // deleting it or giving it another id takes the name away.
        const QList<QPair<QString, QVariantList>> writes{
            {QStringLiteral("UPDATE modelReject SET rejectDate = '2026-04-01 00:00:00' WHERE id = ?"), {s2}},
            {QStringLiteral("UPDATE modelReject SET modelID = ? WHERE id = ?"), {b, s1}},
            {QStringLiteral("UPDATE modelReject SET visible = 0 WHERE id = ?"), {s2}},
            {QStringLiteral("UPDATE modelReject SET rejectDate = '2026-02-01 00:00:00' WHERE id = ?"), {s4}},
            {QStringLiteral("DELETE FROM modelReject WHERE id = ?"), {s1}},
            {QStringLiteral("UPDATE modelIn SET posID = ? WHERE id = ?"), {p2, a}},
            {QStringLiteral("UPDATE modelIn SET posID = NULL WHERE id = ?"), {c}},
            {QStringLiteral("UPDATE sto_Pos SET pos = '二号库' WHERE id = ?"), {p2}},
            {QStringLiteral("INSERT INTO sto_Pos (id, pos, visible) VALUES (900, '新库', 1)"), {}},
            {QStringLiteral("UPDATE sto_Pos SET visible = 0 WHERE id = ?"), {p2}},
            {QStringLiteral("DELETE FROM sto_Pos WHERE id = ?"), {p2}},
            {QStringLiteral("UPDATE modelIn SET posID = ? WHERE id = ?"), {p1, b}},
            {QStringLiteral("UPDATE sto_Pos SET id = 901 WHERE id = ?"), {p1}},
        };
        for (const auto& [sql, params] : writes) {
            cn.execute(sql, params);
            // Checked after each write, with the statement as the message, so a failure names the
            // write whose rule is at fault.
            QVERIFY2(same(), qPrintable(sql));
        }
        // Comparing kept and computed values alone would not notice both being wrong, so the end
        // state is also written out. Die a lost its name with p2, die b when p1 became 901, and
        // die c is scrapped since the new date of s4.
        QCOMPARE(dieScrapsAndPositions(cn, true),
                 (QStringList{QStringLiteral("%1 - 0 -").arg(a), QStringLiteral("%1 - 0 -").arg(b),
                              QStringLiteral("%1 - 1 2026-02-01T00:00:00").arg(c),
                              QStringLiteral("%1 新库 0 -").arg(d)}));
        // The kept values are the rules' alone: a write of another column leaves them.
        cn.execute(QStringLiteral("UPDATE modelIn SET posName = 'x', scrapped = 1 WHERE id = ?"), {d});
        cn.execute(QStringLiteral("UPDATE modelIn SET remark = 'r' WHERE id = ?"), {d});
        QCOMPARE(cn.scalar(QStringLiteral("SELECT posName FROM modelIn WHERE id = ?"), {d}).toString(),
                 QStringLiteral("x"));
    }

    // A database of version 12 gets each die's position name, scrap state and date, the rules that
    // keep them and the indexes the die browser orders by them with.
    void upgradeKeepsTheDieScrapsAndPositions() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // The columns that version 12 did not have. The SQLite branch leaves them out of the
        // copied table, and the PostgreSQL branch drops them.
        const QStringList added{QStringLiteral("posName"), QStringLiteral("scrapped"),
                                QStringLiteral("scrapDate")};
        const auto orderIndexes = [&] {
            return indexesLike(
                cn, {QStringLiteral("ix_modelin_order_pos%"), QStringLiteral("ix_modelin_order_scrap%"),
                     QStringLiteral("ix_modelin_posid")});
        };
        const QStringList made = orderIndexes();
        // The full list is pinned down here, so the comparison after the upgrade is one with known
        // names.
        QCOMPARE(made, (QStringList{"ix_modelin_order_pos", "ix_modelin_order_pos_desc",
                                    "ix_modelin_order_scrapdate", "ix_modelin_order_scrapdate_desc",
                                    "ix_modelin_order_scrapped", "ix_modelin_order_scrapped_desc",
                                    "ix_modelin_posid"}));
        for (const QString& name : made)
            cn.execute(QStringLiteral("DROP INDEX %1").arg(name));
        // The rules that fill these columns go before the columns do. The rows inserted below are
        // then stored with nothing filled in, and the values found after the upgrade must come
        // from the upgrade itself.
        for (const QString& rule : database::ruleDropStatements(db.engine()))
            cn.execute(rule);
        if (db.engine() == db::Engine::SQLite) {
            // The table as the older program made it: without the columns.
            QStringList older;
            for (const database::Column& c : database::findTable(QStringLiteral("modelIn"))->columns)
                if (!added.contains(c.name))
                    older << c.name;
            // CREATE TABLE AS copies the column names and rows but no primary key, default or
            // check. On SQLite the inserts below therefore give id and visible themselves.
            cn.execute(QStringLiteral("CREATE TABLE modelIn_old AS SELECT %1 FROM modelIn")
                           .arg(older.join(QStringLiteral(", "))));
            cn.execute(QStringLiteral("DROP TABLE modelIn"));
            cn.execute(QStringLiteral("ALTER TABLE modelIn_old RENAME TO modelIn"));
        } else {
            for (const QString& column : added)
                cn.execute(QStringLiteral("ALTER TABLE modelIn DROP COLUMN %1").arg(column));
        }
        const qint64 pos = cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES ('A库', 1)"));
        const qint64 die = cn.insert(
            QStringLiteral("INSERT INTO modelIn (id, token, posID, visible) VALUES (1, 'A', ?, 1)"), {pos});
        cn.insert(QStringLiteral("INSERT INTO modelIn (id, token, visible) VALUES (2, 'B', 1)"));
        cn.execute(QStringLiteral("INSERT INTO modelReject (modelID, rejectDate, visible) VALUES (?, "
                                  "'2026-03-01 00:00:00', 1)"),
                   {die});
        // From here on the database counts as one of version 12, with rows that were never given a
        // position name or scrap state.
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 12"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // The upgrade fills existing rows: die 1 takes the name of its position and the date of
        // its live scrap record, and die 2 has neither.
        QCOMPARE(dieScrapsAndPositions(cn, true),
                 (QStringList{QStringLiteral("1 A库 1 2026-03-01T00:00:00"), QStringLiteral("2 - 0 -")}));
        QCOMPARE(orderIndexes(), made);
        // Two plain writes after the upgrade show that the rules are back as well: die 2 gains the
        // position name, and die 1 loses its scrap state and date when its record is voided.
        cn.execute(QStringLiteral("UPDATE modelIn SET posID = ? WHERE id = 2"), {pos});
        cn.execute(QStringLiteral("UPDATE modelReject SET visible = 0"));
        QCOMPARE(dieScrapsAndPositions(cn, true),
                 (QStringList{QStringLiteral("1 A库 0 -"), QStringLiteral("2 A库 0 -")}));
    }

    // A database of version 9 gets each die's tonnes of its live uses, and the rules that keep them.
    void upgradeSumsTheDieUses() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        const qint64 die = cn.insert(QStringLiteral("INSERT INTO modelIn (token, visible) VALUES ('A', 1)"));
        // One live use of 2 tonnes and one voided use of 7, so the upgrade must arrive at 2 and
        // not at 9.
        for (const QString& s :
             {QStringLiteral("INSERT INTO modelUse (modelID, pinchWeight, visible) VALUES (?, 2, 1)"),
              QStringLiteral("INSERT INTO modelUse (modelID, pinchWeight, visible) VALUES (?, 7, 0)")})
            cn.execute(s, {die});
        // On SQLite the table is copied without the column, and dropping the original takes its
        // indexes along. The rules go first, so none of them refers to a table that is being
        // replaced.
        if (db.engine() == db::Engine::SQLite) {
            for (const QString& rule : database::ruleDropStatements(db.engine()))
                cn.execute(rule);
            // The table as the older program made it: without the column and its indexes.
            QStringList older;
            for (const database::Column& c : database::findTable(QStringLiteral("modelIn"))->columns)
                if (c.name != QLatin1String("usedWeight"))
                    older << c.name;
            cn.execute(QStringLiteral("CREATE TABLE modelIn_old AS SELECT %1 FROM modelIn")
                           .arg(older.join(QStringLiteral(", "))));
            cn.execute(QStringLiteral("DROP TABLE modelIn"));
            cn.execute(QStringLiteral("ALTER TABLE modelIn_old RENAME TO modelIn"));
        } else {
            // The trigger goes before the column it keeps. PostgreSQL drops an index together with
            // a column it uses, so the index below, which does not use usedWeight, has to be
            // dropped by name.
            cn.execute(QStringLiteral("DROP TRIGGER modelUse_used ON modelUse"));
            cn.execute(QStringLiteral("ALTER TABLE modelIn DROP COLUMN usedWeight"));
            cn.execute(QStringLiteral("DROP INDEX ix_modelIn_visible_lower_rtrim_catLog_token_id"));
        }
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 9"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT usedWeight FROM modelIn WHERE id = ?"), {die}).toDouble(),
                 2.0);
        // Counts the index by its lower-case name; on SQLite the stored name is lowered first,
        // because it keeps its capitals there.
        const QString index = db.engine() == db::Engine::SQLite
                                  ? QStringLiteral(
                                        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                        "lower(name) = 'ix_modelin_visible_lower_rtrim_catlog_token_id'")
                                  : QStringLiteral(
                                        "SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                        "current_schema() AND indexname = "
                                        "'ix_modelin_visible_lower_rtrim_catlog_token_id'");
        QCOMPARE(cn.scalar(index).toInt(), 1);
        // A use added after the upgrade must move the sum from 2 to 3.5, which shows that the rule
        // was made again and the column not just filled once.
        cn.execute(QStringLiteral("INSERT INTO modelUse (modelID, pinchWeight, visible) VALUES (?, 1.5, 1)"),
                   {die});
        QCOMPARE(cn.scalar(QStringLiteral("SELECT usedWeight FROM modelIn WHERE id = ?"), {die}).toDouble(),
                 3.5);
    }

    // A database of version 8 gets the sums the saves keep the stock by, filled from its lines, and
    // the index the ingot receipt list reads by.
    void upgradeMakesTheStockSums() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // The receipt is both valid and visible, and so is fit to count towards the stock sums.
        const qint64 h =
            cn.insert(QStringLiteral("INSERT INTO sto_In (token, valid, visible) VALUES ('R', 1, 1)"));
        // The code is stored with a blank in front, but the checks look for 'P1': the sums are
        // kept under the code without it.
        cn.execute(
            QStringLiteral("INSERT INTO sto_InDetail (mainID, token, fixSize, branchNum, weight, visible) "
                           "VALUES (?, ' P1', 6, 10, 0.5, 1)"),
            {h});
        // Both sum tables and the index are taken away, while the receipt line stays as the only
        // source the upgrade can fill the sums from.
        cn.execute(QStringLiteral("DROP TABLE sto_proStoreSum"));
        cn.execute(QStringLiteral("DROP TABLE sto_IngotStoreSum"));
        cn.execute(QStringLiteral("DROP INDEX ix_ingotIn_visible_valid_inDate_id_typeID"));
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 8"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT lines FROM sto_proStoreSum WHERE token = 'P1'")).toInt(),
                 1);
        // The stock table itself must hold the 10 pieces of the line too, not just the table of
        // sums.
        QCOMPARE(
            cn.scalar(QStringLiteral("SELECT branchNum FROM sto_proStoreInfo WHERE token = 'P1'")).toInt(),
            10);
        // No ingot line exists, so a count of 0 is right; the query would fail if the upgrade had
        // not made the table.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM sto_IngotStoreSum")).toInt(), 0);
        const QString index = db.engine() == db::Engine::SQLite
                                  ? QStringLiteral(
                                        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                        "lower(name) = 'ix_ingotin_visible_valid_indate_id_typeid'")
                                  : QStringLiteral(
                                        "SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                        "current_schema() AND indexname = "
                                        "'ix_ingotin_visible_valid_indate_id_typeid'");
        QCOMPARE(cn.scalar(index).toInt(), 1);
    }

    // A database of version 11 gets the customers' index by short name and the ingot receipts'
    // list index with the receipt type's key, in place of the one without it.
    void upgradeToTheListAndStatisticsIndexes() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        cn.execute(QStringLiteral("DROP INDEX ix_customer_visible_simpleName"));
        cn.execute(QStringLiteral("DROP INDEX ix_ingotIn_visible_valid_inDate_id_typeID"));
        // The index as version 11 had it, without typeID at the end. The upgrade must remove it
        // and not only add its successor.
        cn.execute(QStringLiteral(
            "CREATE INDEX ix_ingotIn_visible_valid_inDate_id ON ingotIn (visible, valid, inDate, id)"));
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 11"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // The pattern for ingotIn matches the old index as well as the new one. If the old one
        // were left behind, the result would have three names and the comparison below would fail.
        const QString sql =
            db.engine() == db::Engine::SQLite
                ? QStringLiteral(
                      "SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND "
                      "(lower(name) LIKE 'ix_ingotin_visible_valid_indate%' OR lower(name) LIKE "
                      "'ix_customer_visible_simplename%') ORDER BY 1")
                : QStringLiteral(
                      "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                      "(indexname LIKE 'ix_ingotin_visible_valid_indate%' OR indexname LIKE "
                      "'ix_customer_visible_simplename%') ORDER BY 1");
        QStringList names;
        for (const QVariantList& row : cn.query(sql).visibleRows())
            names << row.value(0).toString();
        QCOMPARE(names, (QStringList{"ix_customer_visible_simplename",
                                     "ix_ingotin_visible_valid_indate_id_typeid"}));
    }

    // A database of version 3 gets the indexes the customer detail reads its sales documents by.
    void upgradeAddsTheCustomerIndexesOfSalesDocuments() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // Used before and after the upgrade, so the indexes are dropped and compared by the names
        // the database itself reports.
        const auto cstIndexes = [&] { return indexesLike(cn, {QStringLiteral("%_cstid")}); };
        const QStringList made = cstIndexes();
        // The names are written out so that a customer index missing from today's schema is
        // noticed here, before the upgrade is tried.
        QCOMPARE(made, (QStringList{"ix_orderback_cstid", "ix_orderform_cstid"}));
        for (const QString& name : made)
            cn.execute(QStringLiteral("DROP INDEX %1").arg(name));
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 3"));
        database::upgradeSchema(cn);
        QCOMPARE(cstIndexes(), made);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
    }

    // A database of version 11 gets the indexes the die browser reads each of its orders by and
    // those the stock pick lists are narrowed by.
    void upgradeAddsTheDieOrderAndPickListIndexes() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // Takes in both groups at once: the die browser's order indexes and the pick-list indexes,
        // whose names end in _pick.
        const auto added = [&] {
            return indexesLike(cn, {QStringLiteral("ix_modelin_order_%"), QStringLiteral("%_pick")});
        };
        const QStringList made = added();
        // PostgreSQL gets one for the series too, which puts Null first as the order does.
        QStringList expected{"ix_modelin_order_catlog_desc",    "ix_modelin_order_gauge",
                             "ix_modelin_order_gauge_desc",     "ix_modelin_order_holenum",
                             "ix_modelin_order_holenum_desc",   "ix_modelin_order_indate",
                             "ix_modelin_order_indate_desc",    "ix_modelin_order_madecorp",
                             "ix_modelin_order_madecorp_desc",  "ix_modelin_order_metal",
                             "ix_modelin_order_metal_desc",     "ix_modelin_order_pos",
                             "ix_modelin_order_pos_desc",       "ix_modelin_order_scrapdate",
                             "ix_modelin_order_scrapdate_desc", "ix_modelin_order_scrapped",
                             "ix_modelin_order_scrapped_desc",  "ix_modelin_order_token",
                             "ix_modelin_order_used",           "ix_sto_ingotstoreinfo_pick",
                             "ix_sto_prostoreinfo_pick"};
        // Put at the front because the list is compared in sorted order, and this name comes
        // before the same name with _desc.
        if (db.engine() == db::Engine::PostgreSQL)
            expected.prepend(QStringLiteral("ix_modelin_order_catlog"));
        QCOMPARE(made, expected);
        for (const QString& name : made)
            cn.execute(QStringLiteral("DROP INDEX %1").arg(name));
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 11"));
        database::upgradeSchema(cn);
        // The list must equal what createSchema made, so an upgraded database and a new one end up
        // with the same indexes.
        QCOMPARE(added(), made);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
    }

    // A database of version 13 gets PostgreSQL's routine that reserves a document number (SQLite has
    // none), and the routine reserves the next number of the day.
    void upgradeMakesTheNumberRoutine() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        const bool pg = db.engine() == db::Engine::PostgreSQL;
        // The list of routine statements must be empty exactly when the engine is not PostgreSQL.
        QCOMPARE(database::routineStatements(db.engine()).isEmpty(), !pg);
        // Restricted to the current schema, so a function of the same name elsewhere on the server
        // does not count.
        const QString routines = QStringLiteral(
            "SELECT count(*) FROM pg_proc WHERE proname = 'orvo_reserve_number' AND "
            "pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
        if (pg) {
            QCOMPARE(cn.scalar(routines).toInt(), 1);
            // PostgreSQL tells functions apart by name and argument types, so the drop names both.
            cn.execute(QStringLiteral("DROP FUNCTION orvo_reserve_number(TEXT, TEXT)"));
        }
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 13"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // SQLite has no routine to look for; for it the test ends once the upgrade has raised the
        // version.
        if (!pg)
            return;
        QCOMPARE(cn.scalar(routines).toInt(), 1);
        // A document token is the day followed by a three-digit number. With 20240105041 present,
        // the next one reserved for 20240105 must be 20240105042.
        cn.execute(QStringLiteral("INSERT INTO sto_In (token, visible) VALUES ('20240105041', 1)"));
        const db::Recordset r = cn.query(QStringLiteral(
            "SELECT reserved_id, reserved_token FROM orvo_reserve_number('sto_In', '20240105')"));
        QCOMPARE(r.recordCount(), 1);
        const QVariantList row = r.visibleRows().first();
        QCOMPARE(row.at(1).toString(), QString("20240105042"));
        // Reserving means that a row is stored: the returned id must lead to a row in sto_In that
        // already carries the new token.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT token FROM sto_In WHERE id = ?"), {row.at(0)}).toString(),
                 QString("20240105042"));
    }

    // A stock table's lookups of the key its pick-list index leads with (the product's code, the
    // ingot's alloy: a save's spelling look-up and respelling, a pick list narrowed by that key
    // alone) go through the pick-list index, on a new database and on one of version 14, which
    // kept an index of that key alone as well: one write more per stock row on every save.
    void stockKeyLookupsUseThePickListIndex() {
        test::TestDb db;
        auto& cn = db.cn();
        const bool pg = db.engine() == db::Engine::PostgreSQL;
        database::createSchema(cn);
        const auto keyIndexes = [&] { return indexesLike(cn, {QStringLiteral("ix_sto_%storeinfo_%_key")}); };
        const QStringList made = keyIndexes();
        // Product stock has no index on token alone and ingot stock none on metal alone, because
        // those keys lead the pick-list indexes. The other keys keep indexes of their own.
        const QStringList expected{"ix_sto_ingotstoreinfo_agreenum_key", "ix_sto_ingotstoreinfo_posname_key",
                                   "ix_sto_ingotstoreinfo_token_key",    "ix_sto_prostoreinfo_agreenum_key",
                                   "ix_sto_prostoreinfo_metal_key",      "ix_sto_prostoreinfo_oxcolor_key",
                                   "ix_sto_prostoreinfo_posname_key"};
        QCOMPARE(made, expected);
        struct Lookup {
            const char* table;
            const char* key;
        };
        // Each stock table with the key its pick-list index begins with.
        const QList<Lookup> lookups{{"sto_proStoreInfo", "token"}, {"sto_IngotStoreInfo", "metal"}};
        // Returns whether the plan for `sql` names `index`. EXPLAIN only plans the statement, so
        // the UPDATE passed in below changes no row. The cells of the plan are joined into one
        // text because the two engines lay it out differently, and case is ignored because SQLite
        // shows names with their capitals.
        const auto plansUse = [&](const QString& sql, const QString& index) {
            // PostgreSQL prefers to read a nearly empty table from end to end. Turning that off
            // makes it take an index wherever one fits the condition, which is what is being
            // asked.
            if (pg)
                cn.execute(QStringLiteral("SET enable_seqscan = off"));
            const db::Recordset plan =
                cn.query((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
            // The setting holds for the whole connection, so it is put back before anything else
            // runs.
            if (pg)
                cn.execute(QStringLiteral("RESET enable_seqscan"));
            QString text;
            for (const QVariantList& row : plan.visibleRows())
                for (const QVariant& v : row)
                    text += v.toString() + QLatin1Char(' ');
            // The caller's QVERIFY can only report false, so the plan itself is written to the log
            // when the index is not in it.
            if (!text.contains(index, Qt::CaseInsensitive))
                qWarning("%s", qPrintable(text));
            return text.contains(index, Qt::CaseInsensitive);
        };
        // Run on the new schema and again after the upgrade. A failed QVERIFY returns from this
        // lambda only; the test is marked as failed but goes on.
        const auto checkPlans = [&] {
            for (const Lookup& l : lookups) {
                const QString table = QLatin1String(l.table), key = QLatin1String(l.key);
                const QString index = QStringLiteral("ix_%1_pick").arg(table);
                // The condition must use the same expression as the index, lower(rtrim(key)); a
                // plain comparison of the column could not be looked up through it.
                const QString where = QStringLiteral("lower(rtrim(%1)) = 'a1'").arg(key);
                QVERIFY(plansUse(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(key, table, where),
                                 index));
                QVERIFY(plansUse(
                    QStringLiteral("UPDATE %2 SET %1 = 'A1' WHERE %3 AND %1 <> 'A1'").arg(key, table, where),
                    index));
            }
        };
        checkPlans();
        // Version 14 made the index of the lead key alone too.
        for (const Lookup& l : lookups)
            cn.execute(QStringLiteral("CREATE INDEX ix_%1_%2_key ON %1 ((lower(rtrim(%2))))")
                           .arg(QLatin1String(l.table), QLatin1String(l.key)));
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 14"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // Neither of the two indexes added above is in `made`, so equality shows that the upgrade
        // has removed both.
        QCOMPARE(keyIndexes(), made);
        checkPlans();
    }

    // A new scrap record without a die is refused, on a new database and on one brought up from
    // version 6; a record older data holds without a die stays and can still be voided.
    void scrapRecordsNameTheirDie() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // Tries to store a scrap record without a die. When the database takes it, the record
        // stays in the table, so a result of false also means one more row.
        const auto refused = [&] {
            try {
                cn.insert(QStringLiteral("INSERT INTO modelReject (rejectDate, visible) VALUES (?, 1)"),
                          {QStringLiteral("2026-03-01")});
            } catch (const db::DbError&) {
                return true;
            }
            return false;
        };
        QVERIFY(refused());
        // A database of version 6 had no rule and holds a record without a die.
        if (db.engine() == db::Engine::SQLite) {
            cn.execute(QStringLiteral("DROP TRIGGER modelReject_dieGiven"));
        } else {
            // The function goes after the trigger, because PostgreSQL does not drop a function
            // that a trigger still uses.
            cn.execute(QStringLiteral("DROP TRIGGER modelReject_dieGiven ON modelReject"));
            cn.execute(QStringLiteral("DROP FUNCTION modelReject_dieGiven()"));
        }
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 6"));
        // This call does two things: it shows that the rule is gone, and it leaves behind the
        // record without a die that the upgrade has to cope with.
        QVERIFY(!refused());
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        QVERIFY(refused());
        // Voiding the old record is an update, which the rule must let through even though modelID
        // is still NULL. The count of 1 is the record stored while the rule was gone.
        cn.execute(QStringLiteral("UPDATE modelReject SET visible = 0 WHERE modelID IS NULL"));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM modelReject WHERE visible = 0")).toInt(), 1);
        // The rule asks only that a die is named: 7 is taken although this test added no such die.
        QVERIFY(cn.insert(QStringLiteral("INSERT INTO modelReject (modelID, visible) VALUES (7, 1)")) > 0);
    }

    // A database of version 6 holds role warrants with the old key texts of nodes 14, 47 and 83 to
    // 87; the upgrade stores them with today's keys, and leaves every other warrant as it was.
    void upgradeMendsStoredWarrants() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        // Keys that are not among the mended ones. They stand in front of the old texts and must
        // come through the upgrade unchanged.
        const QString psnAdd =
            QStringLiteral("frmPsnList:ActiveBar21:functionBand:add,frmPsnList:ActiveBar21:mnuBand:add,");
        QString oldTexts;  // every old text, one entry a line as earlier installations stored them
        QString todays;
        // Old and new texts are built in one loop and so in the same order, which lets the mended
        // warrant be compared as one whole string.
        for (const database::MendedKey& k : database::mendedKeys()) {
            oldTexts += k.oldKey;
            todays += k.key;
        }
        // Each comma gains a line break, so the upgrade has to recognise an old key whose entries
        // are spread over several lines. The expected text has today's keys without these breaks.
        oldTexts.replace(QLatin1Char(','), QStringLiteral(",\r\n"));
        // Already holds one of today's keys, after a line break. The upgrade must leave this text
        // as it is, break included.
        const QString kept = psnAdd + QStringLiteral("\r\n") + database::mendedKeys().at(3).key;
        const QVariantList stored{psnAdd + oldTexts, kept, QVariant(), QStringLiteral("")};
        QList<qint64> ids;
        for (const QVariant& warrant : stored)
            ids << cn.insert(
                QStringLiteral("INSERT INTO character (name, warrant, visible) VALUES (?, ?, 1)"),
                {QStringLiteral("角色%1").arg(ids.size()), warrant});
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 6"));
        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // Returns the raw QVariant, so callers can tell a NULL warrant from a text.
        const auto warrantOf = [&](qint64 id) {
            return cn.scalar(QStringLiteral("SELECT warrant FROM character WHERE id = ?"), {id});
        };
        QCOMPARE(warrantOf(ids.at(0)).toString(), psnAdd + todays);
        QCOMPARE(warrantOf(ids.at(1)).toString(), kept);
        QVERIFY(warrantOf(ids.at(2)).isNull());
        QCOMPARE(warrantOf(ids.at(3)).toString(), QString());
        // QString compares a null and an empty text as equal, so whether the column is NULL needs
        // a check of its own.
        QVERIFY(!warrantOf(ids.at(3)).isNull());
    }

    // A database of version 1 kept 50 characters of password; the upgrade widens the column for
    // the salted digest and keeps the rows (and the old digests) as they were.
    void upgradeWidensThePasswordColumn() {
        test::TestDb db;
        auto& cn = db.cn();
        database::createSchema(cn);
        if (db.engine() == db::Engine::SQLite) {
            // SQLite cannot change a column's type in place, so the narrow table is made from
            // today's statement under another name and takes the place of person.
            QString old = database::createTableStatement(*database::findTable(QStringLiteral("person")),
                                                         db::Engine::SQLite, QStringLiteral("person_v1"));
            old.replace(QStringLiteral("password VARCHAR(128) CHECK (length(password) <= 128)"),
                        QStringLiteral("password VARCHAR(50) CHECK (length(password) <= 50)"));
            // replace() does nothing when it finds no match. This check fails if the definition of
            // the password column is worded differently, rather than letting the test run on a
            // wide column.
            QVERIFY(old.contains(QLatin1String("VARCHAR(50) CHECK (length(password) <= 50)")));
            cn.execute(QStringLiteral("DROP TABLE person"));
            cn.execute(old);
            cn.execute(QStringLiteral("ALTER TABLE person_v1 RENAME TO person"));
            // Dropping person removed the administrator as well; these statements put the row back
            // before another person is added.
            for (const QString& st : database::adminRowStatements())
                cn.execute(st);
        } else {
            cn.execute(QStringLiteral("ALTER TABLE person ALTER COLUMN password TYPE VARCHAR(50)"));
        }
        cn.execute(QStringLiteral("UPDATE dbVersion SET version = 1"));
        // The older digest fits into 50 characters, as the insert below needs; the salted one is
        // 97 long and does not.
        const QString old = core::legacyPasswordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        const qint64 zs =
            cn.insert(QStringLiteral("INSERT INTO person (name, account, password) VALUES (?, ?, ?)"),
                      {QStringLiteral("张三"), QStringLiteral("zs"), old});
        const QString salted = core::passwordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        bool refused = false;
        try {
            cn.execute(QStringLiteral("UPDATE person SET password = ? WHERE id = ?"), {salted, zs});
        } catch (const db::DbError&) {
            refused = true;
        }
        // Makes sure that the column really is narrow before the upgrade; otherwise the later
        // success of the same update would prove nothing.
        QVERIFY(refused);

        database::upgradeSchema(cn);
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        QCOMPARE(cn.definedSize(QStringLiteral("person"), QStringLiteral("password")), 128);
        // The upgrade only makes room. The old digest stays as it was until a new password is
        // stored.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT password FROM person WHERE id = ?"), {zs}).toString(), old);
        cn.execute(QStringLiteral("UPDATE person SET password = ? WHERE id = ?"), {salted, zs});
        const QString stored =
            cn.scalar(QStringLiteral("SELECT password FROM person WHERE id = ?"), {zs}).toString();
        // The salted digest must come back at its full 97 characters, within the 128 the column
        // now allows, and must still match the password.
        QCOMPARE(stored.size(), 97);
        QVERIFY(core::checkPassword(stored, QStringLiteral("zs"), QStringLiteral("abc")).matches);
        // The next id follows directly on the last person, so the upgrade has neither lost nor
        // skipped ids.
        QCOMPARE(cn.insert(QStringLiteral("INSERT INTO person (name) VALUES ('next')")), zs + 1);
    }

    void administratorRowHasNoPasswordUntilInstalled() {
        test::TestDb db;
        database::createSchema(db.cn());
        auto& cn = db.cn();
        db::Recordset admin = cn.query(QStringLiteral("SELECT * FROM person WHERE account = 'admin'"));
        QCOMPARE(admin.recordCount(), 1);
        // A NULL password means that none was ever set; createSchema leaves it so until
        // setAdminPassword is called.
        QVERIFY(admin.isNull(QStringLiteral("password")));
        QCOMPARE(admin.value(QStringLiteral("visible")).toInt(), 1);
        QCOMPARE(admin.value(QStringLiteral("deptID")).toInt(), 0);
        // Option columns stay NULL: the login reads NULL as its own defaults.
        QVERIFY(admin.isNull(QStringLiteral("pageSize")));
        QVERIFY(admin.isNull(QStringLiteral("queryFlag")));

        database::setAdminPassword(cn, QStringLiteral("s3cret-示例"));
        QVERIFY(
            core::checkPassword(
                cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString(),
                QStringLiteral("admin"), QStringLiteral("s3cret-示例"))
                .matches);
        // Setting the password changed the existing row and did not add a second administrator.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM person")).toInt(), 1);

        // A database that lost its administrator gets the row back.
        cn.execute(QStringLiteral("DELETE FROM person"));
        database::setAdminPassword(cn, QStringLiteral("x"));
        QVERIFY(
            core::checkPassword(
                cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString(),
                QStringLiteral("admin"), QStringLiteral("x"))
                .matches);
    }

    void viewsHaveExactlyTheirColumns_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("columns");
        // The order of the names counts, since the test compares the lists as a whole. The
        // capitals do not, as both sides are put in lower case.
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
        // The names are taken from the description of the result and not from a row, so this works
        // on an empty view too.
        for (const db::Field& f : rs.fields())
            got << f.name.toLower();
        // PostgreSQL returns unquoted names in lower case, so the expected names are lowered as
        // well.
        QStringList want;
        for (const QString& c : columns)
            want << c.toLower();
        QCOMPARE(got, want);
        // A column name found in both would be ambiguous in a query that joins the view with
        // sto_Pos, and the database would refuse it. This guards new columns of sto_Pos as well,
        // because they are read from the table's definition.
        if (view == QLatin1String("view_stoInfo")) {
            // The balance report names these columns without the view's name beside sto_Pos.
            for (const database::Column& c : database::findTable(QStringLiteral("sto_Pos"))->columns)
                if (c.name != QLatin1String("id"))
                    QVERIFY2(!want.contains(c.name.toLower()), qPrintable(c.name));
        }
    }

    void creationScriptBuildsTheSameSchema() {
        test::TestDb db;
        // A new TestDb starts without the schema, so what is found later was made by the script.
        QVERIFY(!database::hasSchema(db.cn()));
        const QString script = database::creationScript(db.engine());
        // Splitting the script must give back exactly the statements of the schema. A wrong cut,
        // such as at a semicolon inside a trigger, would show up here before anything is run.
        QCOMPARE(database::scriptStatements(script), database::schemaStatements(db.engine()));
        database::runScript(db.cn(), script);
        QVERIFY(database::hasSchema(db.cn()));
        // The script must store the administrator's row too, not only create the tables.
        QCOMPARE(
            db.cn().scalar(QStringLiteral("SELECT count(*) FROM person WHERE account = 'admin'")).toInt(), 1);
        // Dropping removes every object, so a forced re-creation starts clean.
        database::dropSchema(db.cn());
        QVERIFY(!database::hasSchema(db.cn()));
        database::createSchema(db.cn());
        QVERIFY(database::hasSchema(db.cn()));
    }
};

ORVO_TEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
