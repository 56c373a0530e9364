// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The portable forms of Sql.h: one table of statements that the business windows write, each with
// the rows it must give, the same on both engines; and the one stored form of dates, whatever a
// caller binds.
#include "platform/db/Connection.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::db;
using orvo::test::TestDb;

namespace {

// A value as the table of cases writes it.
QString show(const QVariant& v) {
    // NULL gets a text of its own, since toString() would give the same empty text for NULL and
    // for an empty string. It has to be tested first: a NULL of type double would otherwise come
    // out as 0.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    // QVariant's own text for a date and time has a T between them and may carry milliseconds. The
    // stored form lets a case compare with texts such as "2024-01-05 00:00:00".
    if (v.typeId() == QMetaType::QDateTime)
        return values::storedDateText(v.toDateTime());
    // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and shows as "0.3", while 6000.0 shows as "6000" without a
    // fraction.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Flattens each visible row into one string, its cells joined by a bar, so that a whole result
// compares as a QStringList. A row holding 3.0 and 5 becomes "3|5". The comparison depends on the
// order of the rows, so a statement with several rows needs an ORDER BY.
QStringList rowsOf(const Recordset& rs) {
    QStringList out;
    for (const QVariantList& row : rs.visibleRows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << show(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// "SELECT id FROM t WHERE <condition> ORDER BY id".
QString idsWhere(const QString& condition) {
    // The condition goes in through a single arg() call, which does not look for placeholders in
    // the text it inserts, so a % in the condition stays as it is. Values are not written here: a
    // "?" in the condition needs its parameters passed along with the statement.
    return QStringLiteral("SELECT id FROM t WHERE %1 ORDER BY id").arg(condition);
}

}  // namespace

// All tests share one TestDb and one table t. Qt Test calls init() before each test function and
// again before each of its data rows, so a case may delete or change rows without affecting the
// next one.
class TestSql : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The database is opened here and not in a constructor, so that a DbError becomes a
        // reported failure with its message. When initTestCase() fails, Qt Test runs none of the
        // test functions, and so none of them meets a null m_db.
        try {
            m_db = std::make_unique<TestDb>();
        } catch (const DbError& e) {
            QFAIL(e.what());
        }
    }
    // After a failed initTestCase() the pointer is still null, and reset() then does nothing.
    void cleanupTestCase() { m_db.reset(); }

    // Five rows: whole and fractional numbers, a NULL of each kind, a date at 23:59, a backslash.
    void init() {
        Connection& cn = m_db->cn();
        // The table left by the previous case is dropped first. IF EXISTS covers the first run,
        // when there may be no table yet.
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS t"));
        cn.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20), fixSize %1, "
                                  "qty INTEGER, made TIMESTAMP)")
                       .arg(QLatin1String(Sql::kRealType)));
        // Expected ids in the cases below rest on these values. Row 4 has a quantity of 0 but NULL
        // for its name, size and date, which tells zero from NULL; row 3 has the NULL quantity.
        // Row 2 ends in a blank and lies one minute before midnight, the edge of a day. Adding a
        // row or changing a value means checking the expected lists again.
        const QList<QVariantList> rows{
            {1, "Alpha", 3.0, 5, QDateTime(QDate(2024, 1, 10), QTime(0, 0))},
            {2, "beta ", 6000.0, 12, QDateTime(QDate(2024, 1, 10), QTime(23, 59))},
            {3, "甲", 2.5, QVariant(), QDateTime(QDate(2024, 1, 11), QTime(8, 0))},
            {4, QVariant(), QVariant(), 0, QVariant()},
            {5, "Gam\\ma", 0.1 + 0.2, 7, QDateTime(QDate(2024, 2, 1), QTime(12, 0))},
        };
        // The values are bound, so the backslash of row 5 and the NULLs reach the table without
        // any quoting in the SQL text.
        for (const QVariantList& r : rows)
            cn.execute(QStringLiteral("INSERT INTO t (id, name, fixSize, qty, made) VALUES (?, ?, ?, ?, ?)"),
                       r);
    }

    // Qt Test calls this before init(), so it may only build statements and must not read t. The
    // engine comes from the environment because some forms, such as Sql::now and Sql::dateText,
    // are built for one engine, while the expected rows are the same for both.
    void portableForms_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("columns");  // the result's field names; empty: not checked
        QTest::addColumn<QStringList>("rows");
        const Engine e = TestDb::engineFromEnvironment();
        const auto ids = [](const Sql::Fragment& f) { return idsWhere(f.sql); };
        const auto add = [](const char* name, const QString& sql, const QVariantList& params,
                            const QStringList& columns, const QStringList& rows) {
            QTest::newRow(name) << sql << params << columns << rows;
        };
        // Tests a condition by the ids it finds and passes on the values the fragment carries. The
        // sizes are searched as text: "3" finds row 1 (3) and row 5 (0.3), and "0" on
        // coalesce(fixSize, 0) finds row 2 (6000), row 4 (NULL read as 0) and row 5 (0.3), but not
        // row 3 (2.5).
        const auto where = [&](const char* name, const Sql::Fragment& f, const QStringList& rows) {
            add(name, ids(f), f.params, {}, rows);
        };

        // First rows, also in a sub-select, and the probe of the columns.
        add("first rows", QStringLiteral("SELECT name FROM t ORDER BY id") + Sql::limit(2), {}, {"name"},
            {"Alpha", "beta "});
        // The limit stands inside the parentheses, after the sub-select's own ORDER BY. With 2
        // bound, rows 3, 4 and 5 qualify and the lowest id gives the name of row 3; without the
        // limit the sub-select could return several rows where one value is wanted.
        add("first row of a sub-select",
            QStringLiteral("SELECT (SELECT name FROM t WHERE id > ? ORDER BY id") + Sql::limit(1) +
                QStringLiteral(") AS next"),
            {2}, {"next"}, {"甲"});
        // A limit of 0 still describes the result, so the field names can be read without fetching
        // a row. The expected "fixsize" is in lower case because portableForms() lowers the names
        // before it compares them.
        add("no rows, the columns", QStringLiteral("SELECT * FROM t") + Sql::limit(0), {},
            {"id", "name", "fixsize", "qty", "made"}, {});
        // Aliases of any characters, and ordering by them.
        add("Chinese alias with quote and brackets",
            QStringLiteral("SELECT ") + Sql::as(QStringLiteral("name"), QStringLiteral("客户\"简称\"(t)")) +
                QStringLiteral(", ") + Sql::as(QStringLiteral("fixSize"), QStringLiteral("重量(t)")) +
                QStringLiteral(" FROM t WHERE id < 3 ORDER BY ") + Sql::alias(QStringLiteral("重量(t)")) +
                QStringLiteral(" DESC"),
            {}, {"客户\"简称\"(t)", "重量(t)"}, {"beta |6000", "Alpha|3"});
        // Row 3 drops out through its NULL quantity. Row 4 makes the group 0, whose only size is
        // NULL, and a sum over nothing but NULLs is NULL and not 0.
        add("grouping ordered by a measure's alias",
            QStringLiteral("SELECT qty AS 支数, sum(fixSize) AS \"重量(t)\" FROM t WHERE qty IS NOT NULL "
                           "GROUP BY qty ORDER BY qty, ") +
                Sql::alias(QStringLiteral("重量(t)")),
            {}, {"支数", "重量(t)"}, {"0|<null>", "5|3", "7|0.3", "12|6000"});
        // The server's time compares with stored dates.
        add("now", idsWhere(QStringLiteral("made < ") + Sql::now(e)), {}, {}, {"1", "2", "3", "5"});
        // Numbers as text.
        add("number as text",
            QStringLiteral("SELECT %1, %2 FROM t ORDER BY id")
                .arg(Sql::numberText(QStringLiteral("fixSize"), e),
                     Sql::numberText(QStringLiteral("qty"), e)),
            {}, {}, {"3|5", "6000|12", "2.5|<null>", "<null>|0", "0.3|7"});
        where("number contains", Sql::numberContains(QStringLiteral("fixSize"), QStringLiteral("600"), e),
              {"2"});
        where("whole number contains no .0", Sql::numberContains(QStringLiteral("fixSize"), "3.0", e), {});
        where("number contains digit", Sql::numberContains(QStringLiteral("fixSize"), "3", e), {"1", "5"});
        where("NULL read as 0", Sql::numberContains(QStringLiteral("coalesce(fixSize, 0)"), "0", e),
              {"2", "4", "5"});
        where("number contains empty", Sql::numberContains(QStringLiteral("fixSize"), "", e),
              {"1", "2", "3", "4", "5"});
        where("number equals", Sql::numberEquals(QStringLiteral("fixSize"), QStringLiteral(" 3.0 ")), {"1"});
        where("integer equals", Sql::numberEquals(QStringLiteral("coalesce(qty, 0)"), "0"), {"3", "4"});
        where("integer equals no fraction", Sql::numberEquals(QStringLiteral("qty"), "4.5"), {});
        // Text filters.
        where("text equals, case and trailing blanks", Sql::textEquals(QStringLiteral("name"), "BETA"),
              {"2"});
        where("text equals empty: the NULL", Sql::textEquals(QStringLiteral("name"), ""), {"4"});
        where("text contains", Sql::textContains(QStringLiteral("name"), "A", e), {"1", "2", "5"});
        where("text contains empty", Sql::textContains(QStringLiteral("name"), "", e),
              {"1", "2", "3", "4", "5"});
        // A typed backslash is an ordinary character on both engines; % and _ keep their meaning.
        where("text contains a backslash", Sql::textContains(QStringLiteral("name"), "m\\m", e), {"5"});
        where("text contains a backslash alone", Sql::textContains(QStringLiteral("name"), "\\", e), {"5"});
        where("text contains % and _", Sql::textContains(QStringLiteral("name"), "G_m%a", e), {"5"});
        where("number contains a backslash", Sql::numberContains(QStringLiteral("fixSize"), "6\\000", e), {});
        where("date contains a backslash", Sql::dateContains(QStringLiteral("made"), "2024\\-01", e), {});
        // A typed search: every character for itself, letter case ignored.
        where("literal: % for itself", Sql::literalContains(QStringLiteral("name"), "%", e), {});
        where("literal: _ for itself", Sql::literalContains(QStringLiteral("name"), "G_m", e), {});
        where("literal: a backslash", Sql::literalContains(QStringLiteral("name"), "m\\m", e), {"5"});
        where("literal: letter case", Sql::literalContains(QStringLiteral("name"), "ALP", e), {"1"});
        where("literal: without letter case", Sql::literalContains(QStringLiteral("name"), "甲", e), {"3"});
        where("literal: a trailing blank", Sql::literalContains(QStringLiteral("name"), " ", e), {"2"});
        where("literal: blank and % without letter case",
              Sql::literalContains(QStringLiteral("name"), "% ", e), {});
        // A hint to the planner changes no result.
        where("rare condition", {Sql::rare(QStringLiteral("id > ?"), e), {3}}, {"4", "5"});
        // Dates: a day is the whole day, whatever the form of the text.
        for (const char* form : {"2024-01-10", "2024-1-10", "2024/1/10", "20240110", "2024年1月10日"})
            where(qPrintable(QStringLiteral("day %1").arg(QString::fromUtf8(form))),
                  Sql::dateEquals(QStringLiteral("made"), QString::fromUtf8(form)), {"1", "2"});
        where("date with time", Sql::dateEquals(QStringLiteral("made"), "2024-1-10 23:59"), {"2"});
        where("date empty: the NULL", Sql::dateEquals(QStringLiteral("made"), ""), {"4"});
        where("date contains a month", Sql::dateContains(QStringLiteral("made"), "2024-01", e),
              {"1", "2", "3"});
        where("date contains a time", Sql::dateContains(QStringLiteral("made"), "23:59", e), {"2"});
        where("date contains a whole day", Sql::dateContains(QStringLiteral("made"), "2024/1/11", e), {"3"});
        where("date contains empty", Sql::dateContains(QStringLiteral("made"), "", e),
              {"1", "2", "3", "4", "5"});
        where("day range", Sql::dayRange(QStringLiteral("made"), QDate(2024, 1, 10), QDate(2024, 1, 10)),
              {"1", "2"});
        where("day range open at the end", Sql::dayRange(QStringLiteral("made"), QDate(2024, 1, 11), {}),
              {"3", "5"});
        where("day range open at the start", Sql::dayRange(QStringLiteral("made"), {}, QDate(2024, 1, 11)),
              {"1", "2", "3"});
        // The same days written into the text, for a statement that stands alone.
        add("day range as literals",
            idsWhere(Sql::dayRangeLiteral(QStringLiteral("made"), QDate(2024, 1, 10), QDate(2024, 1, 11))),
            {}, {}, {"1", "2", "3"});
        // Without a start only the upper end limits the rows. The end day counts in full, so row 2
        // at 23:59 is found; row 4 is not, because a comparison with NULL is never true.
        add("day range as literals, open start",
            idsWhere(Sql::dayRangeLiteral(QStringLiteral("made"), {}, QDate(2024, 1, 10))), {}, {},
            {"1", "2"});
        // With neither end given there is no condition at all, so a caller has to check for the
        // empty text before putting it after WHERE. QVERIFY returns from this function when it
        // fails, and the cases after it would then not be added.
        QVERIFY(Sql::dayRangeLiteral(QStringLiteral("made"), {}, {}).isEmpty());
        add("date before a bound date", idsWhere(QStringLiteral("made < ?")), {QDate(2024, 1, 11)}, {},
            {"1", "2"});
        // The bound text has to be read as a date first. Compared as plain characters,
        // "2024-02-01" sorts before "2024-1-11", because 0 comes before 1, and row 5 would be
        // found as well.
        add("date before a date typed as text", idsWhere(QStringLiteral("made < ?")),
            {QStringLiteral("2024-1-11")}, {}, {"1", "2"});
        // The text has seconds even though the row was given only 23:59, and a NULL date stays
        // NULL instead of turning into an empty text.
        add("date as text",
            QStringLiteral("SELECT %1 FROM t WHERE id IN (2, 4) ORDER BY id")
                .arg(Sql::dateText(QStringLiteral("made"), e)),
            {}, {}, {"2024-01-10 23:59:00", "<null>"});
        // Deleting with FROM.
        add("delete", QStringLiteral("DELETE FROM t WHERE id = ?"), {4}, {}, {"1"});
    }

    void portableForms() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        Connection& cn = m_db->cn();
        // A DELETE gives no rows, so its case holds the number of affected rows as the only entry
        // of "rows". The count afterwards shows that just one of the five rows went; init() puts
        // it back before the next case.
        if (sql.startsWith(QLatin1String("DELETE"))) {
            QCOMPARE(QString::number(cn.execute(sql, params)), rows.value(0));
            QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);
            return;
        }
        const Recordset rs = cn.query(sql, params);
        if (!columns.isEmpty()) {
            // PostgreSQL gives unquoted names in lower case.
            QStringList names;
            // Both sides of the comparison must be in lower case, so a name with capitals in the
            // table of cases could never match. Chinese characters have no case and pass through
            // unchanged.
            for (const Field& f : rs.fields())
                names << f.name.toLower();
            QCOMPARE(names, columns);
        }
        QCOMPARE(rowsOf(rs), rows);
    }

    // A typed search finds what lower() finds, whichever comparison serves the text: letters whose
    // lower case comes from beyond A-Z (the Kelvin sign; the dotted capital I, lowered to "i" by
    // one engine's lower() and kept by the other's), letters beyond A-Z. Rows not given: the
    // engine's lower() alone decides.
    void searchFindsEveryLetterCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("A-Z letters") << QStringLiteral("PLA") << QStringList{"4"};
        // The Kelvin sign U+212A looks like K but is another character, and its lower case is the
        // plain k. "KM" therefore has to find row 1, written with that sign, as well as row 4,
        // "plain Km".
        QTest::newRow("a k made of the Kelvin sign") << QStringLiteral("KM") << QStringList{"1", "4"};
        // The empty list does not mean that nothing is found: the test then skips the fixed rows
        // and compares only with the engine's own lower().
        QTest::newRow("an i and the dotted capital") << QStringLiteral("ist") << QStringList{};
        QTest::newRow("a letter beyond A-Z") << QStringLiteral("éCL") << QStringList{"3"};
    }
    void searchFindsEveryLetterCase() {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        Connection& cn = m_db->cn();
        // The rows of init() have to go first, as the new ones use the ids 1 to 4 again and id is
        // the primary key.
        cn.execute(QStringLiteral("DELETE FROM t"));
        const QStringList names{QStringLiteral("\u212Am"), QStringLiteral("\u0130stanbul"),
                                QStringLiteral("\u00C9clair"), QStringLiteral("plain Km")};
        for (int i = 0; i < names.size(); ++i)
            cn.execute(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), {i + 1, names.at(i)});
        const Sql::Fragment f = Sql::literalContains(QStringLiteral("name"), typed, cn.engine());
        const QStringList found = rowsOf(cn.query(idsWhere(f.sql), f.params));
        const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
        // This plain LIKE is the reference that the search is measured against. It works only
        // while the typed texts contain no %, _ or backslash, which LIKE would read as a pattern
        // and literalContains as ordinary characters.
        QCOMPARE(found, rowsOf(cn.query(idsWhere(QStringLiteral("lower(name) LIKE lower(?)")), {pattern})));
        if (!rows.isEmpty())
            QCOMPARE(found, rows);
    }

    void selectItems_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("items");  // expression=name
        QTest::newRow("aliases, quoted and not")
            << "SELECT id, simpleName AS \"客户简称\", name as 全称 FROM customer WHERE visible = 1"
            << QStringList{"id=id", "simpleName=客户简称", "name=全称"};
        // Commas split items only outside parentheses and quotes, and the FROM of the sub-select
        // does not end the list. A doubled quote inside a quoted alias stands for one, so "a
        // ""b""" gives the name a "b".
        QTest::newRow("sub-select, commas and FROM inside")
            << "SELECT id, (SELECT area FROM area WHERE area.id = customer.area) AS \"所属区域\", "
               "coalesce(a, ',') AS \"a \"\"b\"\"\" FROM customer"
            << QStringList{"id=id", "(SELECT area FROM area WHERE area.id = customer.area)=所属区域",
                           "coalesce(a, ',')=a \"b\""};
        // DISTINCT is not part of the first item, and a column without an alias is named by its
        // last part, without quotes. A computed item has no name, hence nothing after the = sign.
        // The comma and the "from" inside the comments must neither split an item nor end the
        // list.
        QTest::newRow("tables, DISTINCT, comments, no alias")
            << "select distinct t.id, \"x\".\"Y\", t.a + 1 /* , from */ -- from\n from t"
            << QStringList{"t.id=id", "\"x\".\"Y\"=Y", "t.a + 1="};
        QTest::newRow("no SELECT") << "UPDATE t SET a = 1" << QStringList{};
    }
    void selectItems() {
        QFETCH(QString, sql);
        QFETCH(QStringList, items);
        QStringList got;
        for (const Sql::SelectItem& i : Sql::selectItems(sql))
            got << i.expression + QLatin1Char('=') + i.name;
        QCOMPARE(got, items);
    }

    void filtersRefuseWhatIsNoNumberOrDate() {
        QVERIFY_THROWS_EXCEPTION(DbError, Sql::numberEquals(QStringLiteral("fixSize"), QStringLiteral("6m")));
        // An empty number is refused, unlike the empty text of textEquals and dateEquals, which
        // finds the NULL.
        QVERIFY_THROWS_EXCEPTION(DbError, Sql::numberEquals(QStringLiteral("fixSize"), QString()));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Sql::dateEquals(QStringLiteral("made"), QStringLiteral("2024-13-01")));
        // Other text in a substring filter is only text.
        const Sql::Fragment f =
            Sql::dateContains(QStringLiteral("made"), QStringLiteral("12:"), m_db->engine());
        // "12:" is no date, so it is looked for in the text of the date: row 5 at 12:00:00 has it,
        // row 2 at 23:59:00 does not.
        QCOMPARE(rowsOf(m_db->cn().query(idsWhere(f.sql), f.params)), QStringList{"5"});
        // Fragments join a statement with "and", their values after the statement's own.
        QString sql = QStringLiteral("SELECT id FROM t WHERE id > ?");
        // The list starts with the statement's own value, because values are matched to the "?"
        // marks by position. A range without ends adds neither text nor values, so the list grows
        // from 1 to 4: one value for the text and two for January. Of the rows after id 1, row 2
        // alone has an "a" in its name and a date in January.
        QVariantList params{1};
        Sql::textContains(QStringLiteral("name"), QStringLiteral("a"), m_db->engine()).appendAnd(sql, params);
        Sql::dayRange(QStringLiteral("made"), {}, {}).appendAnd(sql, params);
        Sql::dayRange(QStringLiteral("made"), QDate(2024, 1, 1), QDate(2024, 1, 31)).appendAnd(sql, params);
        QCOMPARE(params.size(), 4);
        QCOMPARE(rowsOf(m_db->cn().query(sql + QStringLiteral(" ORDER BY id"), params)), QStringList{"2"});
    }

    // Whatever form a date comes in, the database keeps it as one form; text for another column is
    // never touched.
    void datesAreStoredInOneForm_data() {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("stored");
        const QString midnight = QStringLiteral("2024-01-05 00:00:00");
        QTest::newRow("QDate") << QVariant(QDate(2024, 1, 5)) << midnight;
        QTest::newRow("QDateTime, milliseconds dropped")
            << QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 5, 9, 250))) << "2024-01-05 08:05:09";
        // Each text is also the name of its data row, and all five mean the same day, so a time
        // that is not given is stored as midnight.
        for (const char* form : {"2024-01-05", "2024-1-5", "2024/1/5", "20240105", "2024年1月5日"})
            QTest::newRow(form) << QVariant(QString::fromUtf8(form)) << midnight;
        QTest::newRow("text with time") << QVariant(QStringLiteral("2024/1/5 8:05")) << "2024-01-05 08:05:00";
        QTest::newRow("compact with time")
            << QVariant(QStringLiteral("20240105 23:59:30")) << "2024-01-05 23:59:30";
        QTest::newRow("NULL") << QVariant() << "<null>";
    }

    // Binds one value to a date column and to a text column of the same statement, once in an
    // INSERT and once in an UPDATE, so only the column can decide whether the text is rewritten.
    // Rows 10 and 4 then hold the same date, and no other row has it, hence the count of 2. NULL
    // is left out of that last check because "made = NULL" matches no row.
    void datesAreStoredInOneForm() {
        QFETCH(QVariant, bound);
        QFETCH(QString, stored);
        Connection& cn = m_db->cn();
        const Engine e = cn.engine();
        // Reading the date as text shows what is stored: the case compares with "2024-01-05
        // 00:00:00" itself and not with a date converted again on the way out.
        const QString read =
            QStringLiteral("SELECT %1, name FROM t WHERE id = ?").arg(Sql::dateText("made", e));
        cn.execute(QStringLiteral("INSERT INTO t (id, made, name) VALUES (?, ?, ?)"), {10, bound, bound});
        cn.execute(QStringLiteral("UPDATE t SET made = ?, name = ? WHERE id = ?"), {bound, bound, 4});
        for (const int id : {10, 4}) {
            const Recordset rs = cn.query(read, {id});
            QCOMPARE(show(rs.value(0)), stored);
            // The same value bound for a text column stays as the caller gave it.
            if (bound.typeId() == QMetaType::QString)
                QCOMPARE(rs.value(1).toString(), bound.toString());
        }
        // And it finds its row again in a comparison.
        if (!bound.isNull())
            QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM t WHERE made = ?"), {bound}).toInt(), 2);
    }

private:
    // Null until initTestCase() has succeeded and again after cleanupTestCase().
    std::unique_ptr<TestDb> m_db;
};

ORVO_TEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
