// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The pivot's data source: only one SELECT statement passes the check, read the way each engine's
// lexer reads it, and it runs in a read-only transaction that leaves the connection as it was; the
// pivot of its result groups, orders and sums as the database's own GROUP BY ... ORDER BY does.
#include "platform/pivot/AnalysisRun.h"
#include "platform/pivot/Engine.h"
#include "platform/pivot/ReadOnlyQuery.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QSet>
#include <QTest>

#include <cmath>

#include <chrono>
#include <thread>

using namespace orvo;
using pivot::checkSingleSelect;

namespace {

// Says on which database a data row counts. Both fits neither half of the skip condition in
// check() and valuesStayAsHeld(), so such a row runs on either engine.
enum Engines { Both, SQLiteOnly, PostgresOnly };

}  // namespace

// QTest keeps the cells of a data table by their meta-type, which is how addColumn and QFETCH can
// carry an Engines value. The macro specialises a Qt template, so it stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Engines)

class TestReadOnlyQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;

    // Two is the resting count of t, and many tests end by comparing with it. Because it asks over
    // the shared connection, the call also shows that this connection still answers after a
    // refusal, a stop or a rollback.
    int rowCount() { return m_db->cn().scalar("select count(*) from t").toInt(); }

private slots:
    // Runs once, before the first test, so all tests share these tables. A test that adds rows to
    // t has to take them out again or have them rolled back, and a test that creates a table needs
    // a name no other test uses.
    void initTestCase() {
        m_db = std::make_unique<test::TestDb>();
        m_db->cn().execute("create table t (id integer, name varchar(20))");
        m_db->cn().execute("insert into t (id, name) values (1, 'a'), (2, 'b')");
        // 2,048 rows: a query over three of them never ends by itself.
        m_db->cn().execute("create table big (n integer)");
        m_db->cn().execute("insert into big (n) values (1)");
        // Each pass doubles the table: {1}, then {1, 2}, then {1, 2, 2, 3}, so eleven passes give
        // 2^11 = 2,048 rows. Crossing three of them yields about 8.6 billion rows, crossing two
        // yields 4,194,304.
        for (int i = 0; i < 11; ++i)
            m_db->cn().execute("insert into big (n) select n + 1 from big");
    }
    void cleanupTestCase() { m_db.reset(); }

    // Only the text is judged here and nothing is executed, so a row may name columns or tables
    // that do not exist. Engine-specific rows stand where the two lexers split the same text
    // differently.
    void check_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Engines>("engines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain select") << "select id from t" << Both << true;
        // Semicolons with nothing but blanks, comments or more semicolons behind them do not start
        // a second statement.
        QTest::newRow("case, blanks, trailing semicolons and comment")
            << "  \n SeLeCt id FROM t ;; -- done" << Both << true;
        QTest::newRow("leading comments") << "/* a */ -- b\nselect 1" << Both << true;
        QTest::newRow("semicolon in a string") << "select ';' as x from t" << Both << true;
        QTest::newRow("semicolon in a quoted name") << "select 1 as \"a;b\"" << Both << true;
        QTest::newRow("Chinese aliases")
            << "select name as \"客户\", count(*) as \"记录数\" from t group by name" << Both << true;
        QTest::newRow("not a select") << "delete from t" << Both << false;
        QTest::newRow("update") << "update t set id = 3" << Both << false;
        QTest::newRow("two statements") << "select 1; delete from t" << Both << false;
        QTest::newRow("two selects") << "select 1;select 2" << Both << false;
        // In PostgreSQL this form creates the table t2, so a statement that begins with SELECT can
        // still write. It is refused on both engines.
        QTest::newRow("select into") << "select * into t2 from t" << Both << false;
        QTest::newRow("with") << "with x as (select 1) select * from x" << Both << false;
        // WITH is refused at any depth, not just as the first word. This one would also never
        // finish, since r has no condition that ends its recursion.
        QTest::newRow("recursive with in a sub-query") << "select n from (with recursive r(n) as (select 1 "
                                                          "union all select n + 1 from r) select n from r) q"
                                                       << Both << false;
        QTest::newRow("with in a condition")
            << "select id from t where id in (WITH x(v) as (select 1) select v from x)" << Both << false;
        // Inside double quotes the word is a name and not the keyword, so the search for WITH has
        // to skip quoted text.
        QTest::newRow("with as a quoted name") << "select 1 as \"with\"" << Both << true;
        QTest::newRow("unterminated string") << "select 'abc" << Both << false;
        QTest::newRow("unterminated comment") << "select 1 /* abc" << Both << false;
        QTest::newRow("empty") << "  " << Both << false;
        // In an E-string \' is a quote character and does not close the string. The text therefore
        // runs to the very last quote and the DELETE is only part of it.
        QTest::newRow("E-string holding a quote and a semicolon")
            << "select E'\\'; delete from t; --'" << PostgresOnly << true;
        // Here \' is again a character, but the quote after it closes the string. What follows the
        // semicolon is then a real second statement, with the last quote hidden in a comment.
        QTest::newRow("statement after an E-string")
            << "select E'a\\'' ; delete from t; --'" << PostgresOnly << false;
        QTest::newRow("backslash string read both ways")
            << "select 'a\\'; delete from t; --'" << PostgresOnly << false;
        // PostgreSQL reads this as one string holding a semicolon, yet it is refused: the check
        // turns down dollar quoting even where it would be harmless.
        QTest::newRow("dollar quoting") << "select $$;$$" << PostgresOnly << false;
        // PostgreSQL nests comments: the depth goes 1, 2, back to 1 at the first closing mark, and
        // reaches 0 only at the last one. The semicolon and the word after it stay inside the
        // comment.
        QTest::newRow("nested comment") << "select 1 /* /* */ ; delete */" << PostgresOnly << true;
        // SQLite does not nest comments, so the first closing mark ends this one and the DELETE
        // behind the semicolon becomes a second statement.
        QTest::newRow("nested comment ends early")
            << "select 1 /* /* */ ; delete from t */" << SQLiteOnly << false;
        // SQLite also takes square brackets as quotes around a name, so this semicolon belongs to
        // the name.
        QTest::newRow("bracketed name") << "select [a;b] from t" << SQLiteOnly << true;
    }
    void check() {
        QFETCH(QString, sql);
        QFETCH(Engines, engines);
        QFETCH(bool, accepted);
        const db::Engine engine = m_db->engine();
        if ((engines == SQLiteOnly && engine != db::Engine::SQLite) ||
            (engines == PostgresOnly && engine != db::Engine::PostgreSQL))
            QSKIP("a reading of the other engine");
        // An empty answer means accepted. Whatever the ground for refusal, from an empty text to
        // an open comment, the answer is the same single message.
        const QString why = checkSingleSelect(sql, engine);
        QCOMPARE(why.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(why, pivot::onlySelectMessage());
    }

    // The trailing semicolon and blank also go through runReadOnly. The insert afterwards would
    // fail if the read-only state outlived the query, and the delete brings t back to the two rows
    // later tests count on.
    void runsTheSelectAndLeavesTheConnectionWritable() {
        db::Connection& cn = m_db->cn();
        const db::Recordset rs = pivot::runReadOnly(cn, "select id, name as \"名称\" from t order by id; ");
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.field(1).name, QString("名称"));
        QVERIFY(!cn.inTransaction());
        cn.execute("insert into t (id, name) values (9, 'z')");
        QCOMPARE(rowCount(), 3);
        cn.execute("delete from t where id = 9");
    }

    // What trails the statement goes; a quoted name or a string at its end stays.
    void endsInQuotedText_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("ordered by a quoted alias")
            << "select name as \"名称(t)\" from t order by \"名称(t)\"";
        QTest::newRow("a string last") << "select id from t where name <> 'zz'";
        // The comment ends at the line break, so the semicolon after it is not part of it and both
        // have to go. Cutting one character too many would take the closing quote of the alias and
        // break the ORDER BY.
        QTest::newRow("quoted alias, comment, semicolon")
            << "select name as \"名称\" from t order by \"名称\" -- done\n ;";
    }
    void endsInQuotedText() {
        QFETCH(QString, sql);
        QCOMPARE(pivot::runReadOnly(m_db->cn(), sql).recordCount(), 2);
    }

    // The refusal is an exception of its own type, thrown before the text reaches the database, so
    // the row count stays at two.
    void refusedStatementRunsNothing() {
        try {
            pivot::runReadOnly(m_db->cn(), "delete from t");
            QFAIL("the statement ran");
        } catch (const pivot::QueryRefused& e) {
            QCOMPARE(e.text, pivot::onlySelectMessage());
        }
        QCOMPARE(rowCount(), 2);
    }

    void theSelectRunsReadOnly() {
        db::Connection& cn = m_db->cn();
        if (m_db->engine() == db::Engine::PostgreSQL) {
            // The setting is read by the query itself, as it holds only inside the transaction
            // that runReadOnly opens.
            QCOMPARE(
                pivot::runReadOnly(cn, "select current_setting('transaction_read_only')").value(0).toString(),
                QString("on"));
            cn.execute("create sequence s");
            // nextval is a write inside a SELECT, which the text check lets pass, so it is the
            // read-only transaction that has to stop it. The next call returning 1 shows that the
            // sequence had not moved.
            QVERIFY_THROWS_EXCEPTION(db::DbError, pivot::runReadOnly(cn, "select nextval('s')"));
            QCOMPARE(cn.scalar("select nextval('s')").toInt(), 1);
        } else {
            QCOMPARE(pivot::runReadOnly(cn, "select * from pragma_query_only()").value(0).toInt(), 1);
            QCOMPARE(cn.scalar("pragma query_only").toInt(), 0);
        }
        // On PostgreSQL this comes after a statement that failed, so it also covers the error
        // path: the transaction has to be closed there too, or the connection would refuse further
        // work.
        QVERIFY(!cn.inTransaction());
    }

    // Uncommitted work on the connection is lost when runReadOnly is called: row 7 is neither seen
    // by the query nor there afterwards. A caller has to commit first whatever it wants to keep.
    void openTransactionIsRolledBackFirst() {
        db::Connection& cn = m_db->cn();
        cn.beginTrans();
        cn.execute("insert into t (id, name) values (7, 'x')");
        const db::Recordset rs = pivot::runReadOnly(cn, "select id from t");
        QCOMPARE(rs.recordCount(), 2);
        QVERIFY(!cn.inTransaction());
        QCOMPARE(rowCount(), 2);
    }

    // What a design's query takes hold of ends with its run, which has a connection of its own.
    void runLetsGoOfWhatItTook() {
        if (m_db->engine() != db::Engine::PostgreSQL)
            QSKIP("SQLite has no session locks a SELECT can take");
        db::Connection& cn = m_db->cn();
        // pg_advisory_lock belongs to the session and outlives its transaction, so a rollback
        // would not free it; the end of the session does. The result is kept in source on purpose:
        // the lock has to be gone while the data is still in use.
        const auto source =
            pivot::AnalysisRun(m_db->connectionString(), "select pg_advisory_lock(hashtext('sto_InHead'))")
                .run();
        QCOMPARE(source->rowCount(), 1);
        // A document number of the same table is reserved at once, not after a wait.
        cn.beginTrans();
        // If the lock were still held, the next query would wait without end. The timeout turns
        // that into an error after two seconds, and LOCAL limits the setting to this transaction.
        cn.execute("SET LOCAL lock_timeout = '2s'");
        cn.query("SELECT pg_advisory_xact_lock(hashtext(?))", {QString("sto_InHead")});
        cn.rollbackTrans();
    }

    void tokenizerCannotBeInstalled() {
        if (m_db->engine() != db::Engine::SQLite)
            QSKIP("a function of SQLite's full-text search");
        db::Connection& cn = m_db->cn();
        // The function is there ("disabled", not "no such function"); its form that installs code
        // at an address is refused.
        try {
            cn.scalar("select fts3_tokenizer('mine', fts3_tokenizer('simple'))");
            QFAIL("a tokenizer was installed");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description.contains("disabled"), qPrintable(e.description));
        }
        // The same statement passes the text check, being a single SELECT, so the refusal has to
        // come from the connection that the run opens for itself, not just from the shared one
        // tried above.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 pivot::AnalysisRun(m_db->connectionString(),
                                                    "select fts3_tokenizer('mine', fts3_tokenizer('simple'))")
                                     .run());
    }

    // A query that runs past the time limit or is cancelled ends with its message; the database
    // answers again at once.
    void longRunEnds_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time limit") << false;
        QTest::newRow("cancelled") << true;
    }
    void longRunEnds() {
        QFETCH(bool, cancel);
        pivot::RunLimits limits;
        // With 0 there is no time limit, so in the cancelled case only cancel() can end the query
        // and the two reasons cannot be mixed up.
        limits.seconds = cancel ? 0 : 1;
        pivot::AnalysisRun run(m_db->connectionString(), "select count(*) from big a, big b, big c", limits);
        std::thread canceller;
        if (cancel)
            canceller = std::thread([&run] {
                // run() blocks this test's thread, so the cancel has to come from another one. The
                // pause gives the query time to be under way.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                run.cancel();
            });
        try {
            run.run();
            QFAIL("the query ran to its end");
        } catch (const pivot::QueryStopped& stopped) {
            QCOMPARE(stopped.why,
                     cancel ? pivot::QueryStopped::Why::Cancelled : pivot::QueryStopped::Why::TimeLimit);
            QCOMPARE(stopped.text, cancel ? pivot::cancelledMessage() : pivot::timeLimitMessage(1));
        }
        // The thread uses run by reference and a std::thread must not be destroyed while joinable,
        // so it is joined before both go out of scope. In the time limit case no thread was
        // started and there is nothing to join.
        if (canceller.joinable())
            canceller.join();
        QCOMPARE(rowCount(), 2);
    }

    // Reading stops at the limit of rows, and of memory, with the message of both.
    void largeResultStops_data() {
        QTest::addColumn<qint64>("maxRows");
        QTest::addColumn<qint64>("maxMegabytes");
        QTest::addColumn<bool>("stops");
        // The row limit is inclusive: t has two rows, so a limit of 2 lets the result through and
        // a limit of 1 stops it. A limit of 0 rows means no row limit, which leaves the megabyte
        // to stop the third case.
        QTest::newRow("as many rows as allowed") << qint64(2) << qint64(1) << false;
        QTest::newRow("one row more") << qint64(1) << qint64(1) << true;
        QTest::newRow("more memory") << qint64(0) << qint64(1) << true;
    }
    void largeResultStops() {
        QFETCH(qint64, maxRows);
        QFETCH(qint64, maxMegabytes);
        QFETCH(bool, stops);
        pivot::RunLimits limits;
        limits.maxRows = maxRows;
        limits.maxMegabytes = maxMegabytes;
        // Without a row limit, a megabyte holds far fewer than the endless query's rows.
        const QString sql = maxRows > 0 ? "select id, name from t" : "select a.n, b.n from big a, big b";
        pivot::AnalysisRun run(m_db->connectionString(), sql, limits);
        // Both outcomes are checked: a run that returns must not have been expected to stop, and
        // one that throws must have been. Either way the reason cannot be passed over silently.
        try {
            const auto source = run.run();
            QVERIFY(!stops);
            QCOMPARE(source->rowCount(), 2);
        } catch (const pivot::QueryStopped& stopped) {
            QVERIFY(stops);
            QCOMPARE(stopped.why, pivot::QueryStopped::Why::TooLarge);
            QCOMPARE(stopped.text, pivot::tooLargeMessage(limits));
        }
        QCOMPARE(rowCount(), 2);
    }

    // Values reach the pivot as the database holds them.
    void valuesStayAsHeld_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Engines>("engines");
        QTest::addColumn<QStringList>("members");
        // A double holds whole numbers exactly only up to 2^53 = 9007199254740992, so
        // 9007199254740993 would come back as ...992. The values go in with the negative one last
        // and are expected in ascending order.
        QTest::newRow("whole numbers beyond 2^53 stay apart and exact")
            << "create table wide (n bigint)"
            << QVariantList{qlonglong(9007199254740993LL), qlonglong(9007199254740994LL),
                            qlonglong(-9007199254740995LL)}
            << "select n from wide" << Both
            << QStringList{"-9007199254740995", "9007199254740993", "9007199254740994"};
        // The empty setup means that no table is needed. The query delivers NaN first, but it is
        // expected after 1.5, so NaN has a fixed place behind the numbers.
        QTest::newRow("a NaN of the database")
            << "" << QVariantList{} << "select cast('NaN' as numeric) as n union all select 1.5"
            << PostgresOnly << QStringList{"1.5", "NaN"};
        // In SQLite the column type is only a preference: 2.5 stays a real in an integer column.
        // Reading by the declared type would cut it to 2.
        QTest::newRow("a real stored in an integer column")
            << "create table mixed (n integer)" << QVariantList{2.5, 3} << "select n from mixed" << SQLiteOnly
            << QStringList{"2.5", "3"};
    }
    void valuesStayAsHeld() {
        QFETCH(QString, setup);
        QFETCH(QVariantList, values);
        QFETCH(QString, sql);
        QFETCH(Engines, engines);
        QFETCH(QStringList, members);
        const db::Engine engine = m_db->engine();
        if ((engines == SQLiteOnly && engine != db::Engine::SQLite) ||
            (engines == PostgresOnly && engine != db::Engine::PostgreSQL))
            QSKIP("a value only the other engine holds");
        db::Connection& cn = m_db->cn();
        if (!setup.isEmpty()) {
            cn.execute(setup);
            // Takes the third word of the setup as the table, so "create table wide (n bigint)"
            // gives "wide". A new row has to keep this form, with single blanks and a column
            // called n.
            const QString table = setup.section(' ', 2, 2);
            for (const QVariant& v : values)
                cn.execute("insert into " + table + " (n) values (?)", {v});
        }
        const auto source = pivot::AnalysisRun(m_db->connectionString(), sql).run();
        QStringList texts;
        for (int m = 0; m < source->memberCount(0); ++m)
            texts << pivot::memberText(source->member(0, m));
        QCOMPARE(texts, members);
    }

    // Texts are coded by their bytes as they are read, numbers read without a QVariant: each row
    // gets the member of its own value, whatever bytes other texts begin or end with, and NULL,
    // the empty text and every number keep members of their own.
    void rowsKeepTheirOwnValues() {
        db::Connection& cn = m_db->cn();
        cn.execute(
            "create table vals (k integer, t varchar(20), x double precision, n numeric(12,4), "
            "d timestamp)");
        struct Row {
            QVariant t, x, n, d;
        };
        const QVariant null;
        // The texts are picked to be easy to confuse: 客户 begins 客户1, which begins 客户10; "ab "
        // differs from "ab" by a blank, "a" from "A" by case. 𠀀 takes four bytes in UTF-8 and two
        // units in a QString. In the numbers, 99999999.9999 is the largest value numeric(12,4)
        // holds.
        const QList<Row> rows = {
            {"客户1", 1.25, 1.25, QDate(2024, 1, 5)},
            {"客户10", 0.1, 0.1, null},
            {"客户1", -0.0, 0, QDate(2024, 1, 5)},
            {"", 0.0, -2.5, QDateTime(QDate(2024, 1, 5), QTime(8, 30))},
            {null, 1234.5678, 1234.5678, null},
            {"客户10", null, null, QDate(2023, 12, 31)},
            {"客户", 3.0, 3, null},
            {"é", 1e-7, 0.0001, null},
            {"𠀀Ａ", 1e15 + 0.5, 99999999.9999, null},
            {"a", -7.75, -7.75, null},
            {"A", 2.5, 2.5, null},
            {"ab ", 2.5, 2.5, null},
            {"ab", 2.5, 2.5, null},
            {"", 1.25, 1.25, null},
            {null, 0.1, 0.1, null},
        };
        // k is the index in the list, and the query orders by it, so row i of the source is
        // rows[i].
        for (int i = 0; i < rows.size(); ++i)
            cn.execute("insert into vals (k, t, x, n, d) values (?, ?, ?, ?, ?)",
                       {i, rows[i].t, rows[i].x, rows[i].n, rows[i].d});
        const auto source =
            pivot::AnalysisRun(m_db->connectionString(), "select t, x, n, d from vals order by k").run();
        QCOMPARE(source->rowCount(), int(rows.size()));
        // The column d is a timestamp, so a plain date comes back as midnight of that day. Its key
        // is therefore built from the start of the day, while other values keep the key of what
        // was inserted.
        auto expectedKey = [](const QVariant& v) {
            return v.typeId() == QMetaType::QDate ? pivot::memberKey(v.toDate().startOfDay())
                                                  : pivot::memberKey(v);
        };
        QSet<QString> texts, xs, ns;
        for (int i = 0; i < rows.size(); ++i) {
            const Row& row = rows.at(i);
            const QVariant values[] = {row.t, row.x, row.n, row.d};
            for (int c = 0; c < 4; ++c) {
                const QVariant& v = values[c];
                // codes(c)[i] is the number of the member that row i has in field c, so this
                // follows the code back to the value and compares it with the one inserted.
                QCOMPARE(source->memberKey(c, source->codes(c)[i]), expectedKey(v));
                if (c == 1 || c == 2) {
                    // The plain numbers stand beside the members and have no null of their own, so
                    // NULL is held as NaN there.
                    const double held = source->numbers(c)[i];
                    if (v.isNull())
                        QVERIFY(std::isnan(held));
                    else
                        QCOMPARE(held, v.toDouble());
                }
            }
            texts << expectedKey(row.t);
            xs << expectedKey(row.x);
            ns << expectedKey(row.n);
        }
        // The loop showed that each row has the right member. Equal counts add that no value was
        // given two members and that none is left without a row.
        QCOMPARE(source->memberCount(0), int(texts.size()));
        QCOMPARE(source->memberCount(1), int(xs.size()));
        QCOMPARE(source->memberCount(2), int(ns.size()));
        // Members are kept sorted, and 𠀀 lies beyond U+FFFF, above the first character of every
        // other text here, so this one comes last.
        QCOMPARE(source->member(0, source->memberCount(0) - 1).toString(), QString("𠀀Ａ"));
        QVERIFY(source->isNumeric(1) && source->isNumeric(2) && !source->isNumeric(0));
    }

    void pivotOfTheResultMatchesTheDatabaseGrouping() {
        db::Connection& cn = m_db->cn();
        cn.execute("create table sale (who varchar(20), amount numeric(12,2))");
        // 李 stands twice, so it gets 20 of the 90 rows and each other entry 10; that makes eight
        // groups, NULL among them. 赵 gets rows 0, 9, ... 81, which sum to 405 * 1.25 = 506.25.
        // Multiples of 1.25 need at most two decimals, so the column stores them unrounded.
        const QVariantList names = {"赵", "李", "王", "张", "B", "b", "张三", QVariant(), "李"};
        for (int i = 0; i < 90; ++i)
            cn.execute("insert into sale (who, amount) values (?, ?)",
                       {names.at(i % names.size()), i * 1.25});
        // The groups are compared by position, so the order has to agree as well. PostgreSQL would
        // put NULL last by default, while the pivot has its blank member first.
        const db::Recordset grouped =
            cn.query("select who, sum(amount), count(*) from sale group by who order by who nulls first");
        pivot::Layout layout;
        layout.rows = {pivot::AxisField("who")};
        layout.data = {pivot::DataField("amount", pivot::Aggregate::Sum),
                       pivot::DataField("amount", pivot::Aggregate::Count)};
        const pivot::Result r = pivot::compute(
            pivot::AnalysisRun(m_db->connectionString(), "select who, amount from sale").run(), layout);
        const QList<QVariantList> expected = grouped.visibleRows();
        // The pivot has one row item more than there are groups. The groups come first, so the
        // same index serves both lists and the extra item is not read.
        QCOMPARE(r.items(pivot::Axis::Rows).size(), expected.size() + 1);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QVariant who = expected.at(i).at(0);
            QCOMPARE(r.memberText(pivot::Axis::Rows, r.items(pivot::Axis::Rows).at(i).node),
                     who.isNull() ? pivot::blankMemberCaption() : who.toString());
            // The last argument picks the data field in the order of layout.data: 0 is the sum, 1
            // the count. The count of amount equals count(*) because no amount is NULL.
            QCOMPARE(r.value(int(i), 0, 0).toDouble(), expected.at(i).at(1).toDouble());
            QCOMPARE(r.value(int(i), 0, 1).toLongLong(), expected.at(i).at(2).toLongLong());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it is included
// below, where the class is complete.
ORVO_TEST_GUILESS_MAIN(TestReadOnlyQuery)
#include "tst_readonlyquery.moc"
