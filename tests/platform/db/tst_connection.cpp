// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The connection and the portable dialect: the same statements must give the same answers on
// both engines.
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <QTimeZone>

using namespace orvo::db;
using orvo::test::TestDb;

// Every test works on one shared connection, and init() runs before each test function and each
// data row, so each starts with an empty customer table. Tests that need another table create it
// themselves and leave the dropping to the next init(). Expected values are the same for both
// engines; where only one engine has a feature, the test asks engine() first.
class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void chineseAliasesAndTypes();
    void nullAndEmpty();
    void boundValuesStayValues_data();
    void boundValuesStayValues();
    void insertReadsBackId();
    void definedSize_data();
    void definedSize();
    void ciEquals_data();
    void ciEquals();
    void letterCaseFoldsEveryLetter_data();
    void letterCaseFoldsEveryLetter();
    void caseBlindOrder_data();
    void caseBlindOrder();
    void caseBlindOrderOfMalformedText();
    void pickListQuery();
    void datesAndFlags();
    void orderingAgrees();
    void rollbackAfterFailedStatement();
    void commitAfterFailedStatementRollsBack();
    void rollbackWithoutTransaction();
    void localSettingQuery_data();
    void localSettingQuery();
    void serverDate();
    void routines();
    void secondConnectionAndFailures();
    void keptStatementsFollowTableChanges();
    void testDbFailsWithoutServer();

private:
    // Owns the test database from initTestCase() to cleanupTestCase(). It stays null when opening
    // fails, which init() checks before anything calls cn().
    std::unique_ptr<TestDb> m_db;
    // Dereferences m_db without a check, so it may be used only while the test database exists.
    Connection& cn() { return m_db->cn(); }
};

void TestConnection::initTestCase() {
    try {
        m_db = std::make_unique<TestDb>();
    } catch (const DbError& e) {
        QFAIL(e.what());  // a run that asks for an engine must really get it
    }
}

void TestConnection::init() {
    QVERIFY(m_db);
    // A check that fails returns from its test at once and may leave a transaction open. It has to
    // be ended first, or the new tables would be made inside it. With nothing open this does
    // nothing.
    cn().rollbackTrans();
    // doc and uniq are dropped here too, since the tests create them with a plain CREATE TABLE,
    // which fails if the table is still there.
    for (const char* table : {"customer", "doc", "uniq"})
        cn().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    // Other tests rely on this layout: definedSize() on the declared types and lengths,
    // keptStatementsFollowTableChanges() on the count of 11 columns, and many inserts on visible
    // being 1 when it is not given. The id column is the one part whose DDL differs between the
    // engines.
    cn().execute(QStringLiteral("CREATE TABLE customer (id %1, name VARCHAR(50), simpleName VARCHAR(20), "
                                "account VARCHAR(30), visible SMALLINT NOT NULL DEFAULT 1, note TEXT, "
                                "price NUMERIC(18,2), qty INTEGER, big BIGINT, made TIMESTAMP, sex CHAR(2))")
                     .arg(Sql::idColumnDdl(cn().engine())));
}

void TestConnection::cleanupTestCase() {
    m_db.reset();
}

void TestConnection::chineseAliasesAndTypes() {
    // The value for big lies beyond 32 bits, so a driver path that narrows integers would show up
    // when it is read back.
    cn().execute(QStringLiteral("INSERT INTO customer (name, simpleName, qty, price, big, note, made) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("华东铝业有限公司"), QStringLiteral("华东"), 12, 3.25, Q_INT64_C(5000000000),
                  QStringLiteral("备注"), QDateTime(QDate(2003, 12, 5), QTime(8, 30))});
    // The aliases are in double quotes so that both engines return them exactly as written. The
    // last two columns are computed: a joined text, and a window count that gives the total number
    // of rows on each row.
    const Recordset rs = cn().query(QStringLiteral(
        "SELECT id, name AS \"客户名称\", simpleName AS \"客户简称\", qty AS \"支数\", price AS \"单价\", "
        "big AS \"大数\", note AS \"备注\", made AS \"日期\", visible AS \"可见\", "
        "name || '/' || simpleName AS \"全称\", count(*) OVER () AS \"合计\" FROM customer"));
    QCOMPARE(rs.fieldCount(), 11);
    const QStringList names = {"id",   "客户名称", "客户简称", "支数", "单价", "大数",
                               "备注", "日期",     "可见",     "全称", "合计"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(rs.field(i).name, names.at(i));
    // Plain columns must report the type they were declared with, and the VARCHAR ones their
    // length too.
    QCOMPARE(rs.field(0).type, int(adInteger));
    QCOMPARE(rs.field(1).type, int(adVarWChar));
    QCOMPARE(rs.field(1).definedSize, 50);
    QCOMPARE(rs.field(2).definedSize, 20);
    QCOMPARE(rs.field(3).type, int(adInteger));
    QCOMPARE(rs.field(4).type, int(adNumeric));
    QCOMPARE(rs.field(5).type, int(adBigInt));
    QCOMPARE(rs.field(6).type, int(adLongVarChar));
    QCOMPARE(rs.field(7).type, int(adDBTimeStamp));
    QCOMPARE(rs.field(8).type, int(adSmallInt));
    // A computed column has no declared type on SQLite, so the check is only for the family, text
    // or numeric, and not for one exact type.
    QVERIFY(isTextType(rs.field(9).type));
    QVERIFY(isNumericType(rs.field(10).type));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("客户名称")).toString(), QStringLiteral("华东铝业有限公司"));
    QCOMPARE(rs.value(3), QVariant(12));
    QCOMPARE(rs.value(4).toDouble(), 3.25);
    QCOMPARE(rs.value(5).toLongLong(), Q_INT64_C(5000000000));
    QCOMPARE(rs.value(7).toDateTime(), QDateTime(QDate(2003, 12, 5), QTime(8, 30)));
    QCOMPARE(rs.value(8).toInt(), 1);
    QCOMPARE(rs.value(9).toString(), QStringLiteral("华东铝业有限公司/华东"));
    QCOMPARE(rs.value(10).toInt(), 1);
    // The list query panel's filter works on the aliases.
    Recordset list = rs.clone();
    // The filter is set on a clone because rs is const. It runs on the rows already read, finds
    // them by alias, and must match the integer 12 although the filter quotes it as text.
    list.setFilter(QStringLiteral(" 客户简称 like '%华%' and 支数 = '12' "));
    QCOMPARE(list.recordCount(), 1);
    list.setFilter(QStringLiteral(" 日期 = '2003-12-5' "));
    QCOMPARE(list.recordCount(), 0);  // the stored time counts
    // LIMIT and an empty result keep the columns.
    const Recordset none =
        cn().query(QStringLiteral("SELECT name AS \"客户名称\" FROM customer WHERE id < 0") + Sql::limit(1));
    QCOMPARE(none.fieldCount(), 1);
    QCOMPARE(none.field(0).name, QStringLiteral("客户名称"));
    // With no rows the recordset stands both before the first and after the last one.
    QVERIFY(none.bof() && none.eof());
}

void TestConnection::nullAndEmpty() {
    // QString("") is empty but not null and must be stored as an empty text, while an invalid
    // QVariant becomes NULL. qty and made are left out of the insert and so are NULL as well.
    cn().execute(QStringLiteral("INSERT INTO customer (name, simpleName) VALUES (?, ?)"),
                 {QString(""), QVariant()});
    const Recordset rs = cn().query(QStringLiteral("SELECT name, simpleName, qty, made FROM customer"));
    QVERIFY(!rs.isNull(0));
    // An empty and a null QString compare equal in Qt, so this line cannot tell them apart; the
    // isNull() check before it does.
    QCOMPARE(rs.value(0).toString(), QString());
    QVERIFY(rs.isNull(1));
    QVERIFY(rs.isNull(2));
    QVERIFY(rs.isNull(3));
    QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM customer WHERE name IS NULL")).toInt(), 0);
    QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM customer WHERE simpleName IS NULL")).toInt(),
             1);
    // coalesce() turns NULL into '' before the comparison, so one condition covers both a missing
    // and a blank text. Without it, NULL = '' would be unknown and the row would not be counted.
    QCOMPARE(cn().scalar(QStringLiteral(
                             "SELECT count(*) FROM customer WHERE coalesce(rtrim(simpleName), '') = ''"))
                 .toInt(),
             1);
}

// Each text holds something that has a meaning in SQL or in string literals. Bound as a value it
// must come back unchanged, character for character.
void TestConnection::boundValuesStayValues_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("statement") << "x'); DROP TABLE customer; --";
    QTest::newRow("double quote") << "say \"hi\"";
    // A question mark inside a value must not be taken for one more placeholder, which would upset
    // the count of bound values.
    QTest::newRow("placeholder") << "a ? b";
    QTest::newRow("backslash") << "C:\\data\\";
    QTest::newRow("chinese") << "验货人'部门";
}

void TestConnection::boundValuesStayValues() {
    QFETCH(QString, text);
    // execute() returns the number of rows the statement touched. The text then goes through a
    // comparison and, in the UPDATE, through two placeholders at once, into a TEXT column and
    // against a VARCHAR one.
    QCOMPARE(cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES (?)"), {text}), 1);
    const Recordset rs = cn().query(QStringLiteral("SELECT name FROM customer WHERE name = ?"), {text});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(0).toString(), text);
    QCOMPARE(cn().execute(QStringLiteral("UPDATE customer SET note = ? WHERE name = ?"), {text, text}), 1);
}

void TestConnection::insertReadsBackId() {
    const qint64 a =
        cn().insert(QStringLiteral("INSERT INTO customer (name) VALUES (?)"), {QStringLiteral("a")});
    // This statement ends in a semicolon, unlike the one before; the new id must be read back all
    // the same.
    const qint64 b =
        cn().insert(QStringLiteral("INSERT INTO customer (name) VALUES (?);"), {QStringLiteral("b")});
    QVERIFY(a > 0);
    QVERIFY(b > a);
    // Looks the row up by the returned id, which proves that the id belongs to this insert and is
    // not merely a larger number.
    QCOMPARE(cn().scalar(QStringLiteral("SELECT name FROM customer WHERE id = ?"), {b}).toString(),
             QStringLiteral("b"));
    // Inside a transaction as well, and another key column by name.
    cn().execute(
        QStringLiteral("CREATE TABLE doc (docId %1, no VARCHAR(10))").arg(Sql::idColumnDdl(cn().engine())));
    cn().beginTrans();
    // The key of doc is not called id, so its name has to be passed for the generated value to be
    // found.
    const qint64 d = cn().insert(QStringLiteral("INSERT INTO doc (no) VALUES (?)"), {QStringLiteral("X1")},
                                 QStringLiteral("docId"));
    cn().commitTrans();
    QCOMPARE(cn().scalar(QStringLiteral("SELECT no FROM doc WHERE docId = ?"), {d}).toString(),
             QStringLiteral("X1"));
    // A column name cannot be bound like a value. A text that is no plain name must therefore end
    // in a DbError and not become part of the statement.
    QVERIFY_THROWS_EXCEPTION(DbError, cn().insert(QStringLiteral("INSERT INTO doc (no) VALUES ('y')"), {},
                                                  QStringLiteral("id; --")));
}

// The size is the declared length for VARCHAR and CHAR, and a fixed size for numbers and
// timestamps. 0 means a text without a limit, while -1 means that the table or column does not
// exist, so callers have to keep the two apart.
void TestConnection::definedSize_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size");
    QTest::newRow("varchar") << "customer"
                             << "name" << 50;
    // Neither name is written as in the CREATE TABLE, and PostgreSQL folds unquoted names to lower
    // case anyway, so the lookup has to ignore letter case.
    QTest::newRow("case of names") << "CUSTOMER"
                                   << "SimpleName" << 20;
    QTest::newRow("char") << "customer"
                          << "sex" << 2;
    QTest::newRow("integer") << "customer"
                             << "qty" << 4;
    QTest::newRow("smallint") << "customer"
                              << "visible" << 2;
    QTest::newRow("timestamp") << "customer"
                               << "made" << 16;
    QTest::newRow("text") << "customer"
                          << "note" << 0;
    QTest::newRow("no column") << "customer"
                               << "nope" << -1;
    QTest::newRow("no table") << "nope"
                              << "name" << -1;
}

void TestConnection::definedSize() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, size);
    QCOMPARE(cn().definedSize(table, column), size);
}

// Letter case and trailing blanks do not count in the comparison; blanks in front or inside do.
void TestConnection::ciEquals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "Admin" << true;
    QTest::newRow("other case") << "ADMIN" << true;
    QTest::newRow("trailing blanks") << "admin   " << true;
    QTest::newRow("leading blank counts") << " admin" << false;
    QTest::newRow("inner blank counts") << "ad min" << false;
    QTest::newRow("other") << "admins" << false;
}

void TestConnection::ciEquals() {
    QFETCH(QString, typed);
    QFETCH(bool, found);
    // The stored value has two trailing blanks of its own, so the blanks must be ignored on the
    // column's side as well as on the typed one. "admin   " with three blanks still finds it.
    cn().execute(QStringLiteral("INSERT INTO customer (account) VALUES (?)"), {QStringLiteral("Admin  ")});
    // ciEquals() gives a condition with one placeholder, which the query below fills with the
    // typed text.
    const QString sql = QStringLiteral("SELECT id FROM customer WHERE visible = 1 AND ") +
                        Sql::ciEquals(QStringLiteral("account"));
    QCOMPARE(cn().query(sql, {typed}).recordCount() == 1, found);
}

void TestConnection::letterCaseFoldsEveryLetter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ASCII") << "p100 Ab"
                           << "p100 ab"
                           << "P100 AB";
    QTest::newRow("full-width") << "ＡＢＣｄ"
                                << "ａｂｃｄ"
                                << "ＡＢＣＤ";
    // No sigma stands at the end of a word here, so the separate final form of that letter does
    // not come into play and mapping letter by letter is enough.
    QTest::newRow("Greek") << "ΣΙΓΜΑ σιγμα"
                           << "σιγμα σιγμα"
                           << "ΣΙΓΜΑ ΣΙΓΜΑ";
    QTest::newRow("Latin with diacritics") << "Ä7 é"
                                           << "ä7 é"
                                           << "Ä7 É";
    QTest::newRow("Chinese and blanks stay") << " 银白 "
                                             << " 银白 "
                                             << " 银白 ";
    QTest::newRow("letters after Chinese") << "银白Ab-Äé"
                                           << "银白ab-äé"
                                           << "银白AB-ÄÉ";
    // These characters take two UTF-16 units in a QString and four bytes in UTF-8. Folding must
    // carry them over whole and still reach the letter between them.
    QTest::newRow("four-byte characters stay") << "😀Q😀"
                                               << "😀q😀"
                                               << "😀Q😀";
}

// lower(), upper() and, on SQLite, NOCASE fold letter case the same way on both engines.
void TestConnection::letterCaseFoldsEveryLetter() {
    QFETCH(QString, text);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    const Recordset rs = cn().query(QStringLiteral("SELECT lower(?) AS l, upper(?) AS u"), {text, text});
    QCOMPARE(rs.visibleRows().first().at(0).toString(), lower);
    QCOMPARE(rs.visibleRows().first().at(1).toString(), upper);
    // NULL has to stay NULL and not turn into an empty text.
    QVERIFY(cn().scalar(QStringLiteral("SELECT lower(NULL)")).isNull());
    if (cn().engine() == Engine::SQLite) {
        // SQLite's own NOCASE folds only the 26 ASCII letters, so the rows with full-width, Greek
        // or accented letters pass only if the connection brings a wider comparison under that
        // name.
        QCOMPARE(cn().scalar(QStringLiteral("SELECT ? = ? COLLATE NOCASE"), {lower, upper}).toInt(), 1);
        // One more character makes the texts differ: a comparison that stopped at the end of the
        // shorter text would wrongly call them equal.
        QCOMPARE(cn().scalar(QStringLiteral("SELECT ? = ? COLLATE NOCASE"), {lower, upper + "x"}).toInt(), 0);
    }
}

void TestConnection::caseBlindOrder_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");  // -1: a comes first, 0: the same, 1: b comes first
    QTest::newRow("letter case only") << "MetaL 6063"
                                      << "metal 6063" << 0;
    // By bare code points "B" (66) comes before "a" (97). Folded to "b" (98) it comes after, hence
    // 1.
    QTest::newRow("a capital orders as its small letter") << "B"
                                                          << "a" << 1;
    // After folding, "ab" is the beginning of "abc", and the text that ends first comes first.
    QTest::newRow("the shorter text first") << "ab"
                                            << "AbC" << -1;
    QTest::newRow("letters before Chinese") << "Z"
                                            << "甲" << -1;
    QTest::newRow("accented capitals") << "ÄÉ"
                                       << "äé" << 0;
    // The first letter decides: ä is U+00E4 and lies beyond a, so the later b and z are not looked
    // at. A dictionary order would give the opposite answer.
    QTest::newRow("an accented letter after plain ones") << "Äb"
                                                         << "az" << 1;
    QTest::newRow("letters after Chinese") << "银白B"
                                           << "银白a" << 1;
    QTest::newRow("full-width letters") << "ＡＢ"
                                        << "ａｃ" << -1;
    QTest::newRow("after four-byte characters") << "😀A"
                                                << "😀b" << -1;
    // U+1F600 is above U+FF5A as a code point. Compared by UTF-16 units the result would be
    // reversed, because the first unit of the pair, D83D, is below FF5A.
    QTest::newRow("a four-byte character after three-byte ones") << "😀"
                                                                 << "ｚ" << 1;
}

// Texts compared ignoring letter case (SQLite's NOCASE, which its indexes and lookups use) order
// as their lower() does, by code points, on both engines.
void TestConnection::caseBlindOrder() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Both operands appear twice in the CASE, and placeholders are filled by position, so the
    // values are bound as a, b, a, b.
    const QString compare = QStringLiteral("SELECT CASE WHEN %1 < %2 THEN -1 WHEN %1 = %2 THEN 0 ELSE 1 END");
    QCOMPARE(cn().scalar(compare.arg(QStringLiteral("lower(?)"), QStringLiteral("lower(?)")), {a, b, a, b})
                 .toInt(),
             order);
    // COLLATE stands only on the right operand; in SQLite an explicit collation on either side
    // governs the whole comparison.
    if (cn().engine() == Engine::SQLite)
        QCOMPARE(
            cn().scalar(compare.arg(QStringLiteral("?"), QStringLiteral("? COLLATE NOCASE")), {a, b, a, b})
                .toInt(),
            order);
}

// Bytes that are no well-formed UTF-8 compare as Qt reads them: each bad byte a replacement
// character, after every letter.
void TestConnection::caseBlindOrderOfMalformedText() {
    if (cn().engine() != Engine::SQLite)
        QSKIP("PostgreSQL keeps no malformed text");
    // Takes SQL expressions and not values: ill-formed bytes would not survive a QString, so they
    // are written as blob literals and cast to TEXT. The arguments go straight into the statement
    // and must be valid SQL.
    const auto compare = [this](const char* a, const char* b) {
        return cn()
            .scalar(QStringLiteral("SELECT CASE WHEN %1 < %2 COLLATE NOCASE THEN -1 "
                                   "WHEN %1 = %2 COLLATE NOCASE THEN 0 ELSE 1 END")
                        .arg(QLatin1String(a), QLatin1String(b)))
            .toInt();
    };
    // "a" and "A" fold together, and the broken byte after them reads the same on both sides, so
    // the texts are equal.
    QCOMPARE(compare("CAST(X'61C3' AS TEXT)", "CAST(X'41C3' AS TEXT)"), 0);
    // The second characters decide: the replacement character U+FFFD lies beyond b.
    QCOMPARE(compare("CAST(X'61C3' AS TEXT)", "'ab'"), 1);
    // The bad byte in the middle must count as one character and not end the comparison, so that b
    // against c decides.
    QCOMPARE(compare("CAST(X'41FF62' AS TEXT)", "CAST(X'61FF63' AS TEXT)"), -1);
    QCOMPARE(compare("'a'", "CAST(X'41C3' AS TEXT)"), -1);
}

void TestConnection::pickListQuery() {
    // Trimmed, the six names become 乙, 甲, 乙, two empty texts and 甲. DISTINCT and the test for
    // empty text leave two. The NULL and the hidden 丙 added below must not appear either.
    const QStringList names = {" 乙 ", "甲", "乙", "", "   ", "甲  "};
    for (const QString& n : names)
        cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES (?)"), {n});
    cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES (NULL)"));
    cn().execute(QStringLiteral("INSERT INTO customer (name, visible) VALUES (?, 0)"),
                 {QStringLiteral("丙")});
    // The alias repeats the column's name, and ORDER BY name then means the trimmed result. That
    // matters with DISTINCT, where PostgreSQL sorts only by expressions in the select list.
    const Recordset rs = cn().query(QStringLiteral(
        "SELECT DISTINCT ltrim(rtrim(name)) AS name FROM customer WHERE visible = 1 AND name IS NOT NULL "
        "AND ltrim(rtrim(name)) <> '' ORDER BY name"));
    QCOMPARE(rs.fieldCount(), 1);
    QCOMPARE(rs.field(0).name, QStringLiteral("name"));
    QVERIFY(isTextType(rs.field(0).type));
    QCOMPARE(rs.recordCount(), 2);
    QStringList got;
    for (const QVariantList& row : rs.visibleRows())
        got << row.at(0).toString();
    // Compared as sets: which names come back is the point here, not their order.
    QCOMPARE(QSet<QString>(got.begin(), got.end()),
             (QSet<QString>{QStringLiteral("甲"), QStringLiteral("乙")}));
}

void TestConnection::datesAndFlags() {
    const QDateTime when(QDate(2026, 3, 1), QTime(14, 5, 9));
    // visible is a SMALLINT but gets a bool, which must arrive as 0 or 1 for the comparisons with
    // numbers below to work.
    cn().execute(QStringLiteral("INSERT INTO customer (name, made, visible) VALUES (?, ?, ?)"),
                 {QStringLiteral("a"), when, false});
    // A date bound without a time is stored as midnight of that day in the TIMESTAMP column.
    cn().execute(QStringLiteral("INSERT INTO customer (name, made, visible) VALUES (?, ?, ?)"),
                 {QStringLiteral("b"), QDate(2026, 3, 2), true});
    QCOMPARE(cn().scalar(QStringLiteral("SELECT name FROM customer WHERE visible = 1")).toString(),
             QStringLiteral("b"));
    QCOMPARE(cn().scalar(QStringLiteral("SELECT name FROM customer WHERE visible = 0")).toString(),
             QStringLiteral("a"));
    // Bound dates compare as dates on both engines.
    const Recordset range = cn().query(
        QStringLiteral("SELECT name, made FROM customer WHERE made >= ? AND made < ? ORDER BY made"),
        {QDate(2026, 3, 1), QDate(2026, 3, 2)});
    QCOMPARE(range.recordCount(), 1);
    QCOMPARE(range.value(1).toDateTime(), when);
    // Equality holds only if the stored value and the bound date take the same form. SQLite has no
    // date type of its own, so there this rests on how the values are written.
    const Recordset exact =
        cn().query(QStringLiteral("SELECT name FROM customer WHERE made = ?"), {QDate(2026, 3, 2)});
    QCOMPARE(exact.recordCount(), 1);
    QCOMPARE(cn().query(QStringLiteral("SELECT name FROM customer ORDER BY made DESC")).value(0).toString(),
             QStringLiteral("b"));
}

void TestConnection::orderingAgrees() {
    for (const QVariant& v : {QVariant(QStringLiteral("b")), QVariant(QStringLiteral("甲")), QVariant(),
                              QVariant(QStringLiteral("B")), QVariant(QStringLiteral("a"))})
        cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES (?)"), {v});
    // NULLS FIRST is spelled out because the defaults differ: SQLite puts NULL first in ascending
    // order, PostgreSQL last.
    const Recordset rs = cn().query(QStringLiteral("SELECT name FROM customer ORDER BY name NULLS FIRST"));
    QStringList got;
    for (const QVariantList& row : rs.visibleRows())
        got << (row.at(0).isNull() ? QStringLiteral("<null>") : row.at(0).toString());
    // This is code point order, with the capital B before the small a. A language-aware collation
    // would put a first.
    QCOMPARE(got, (QStringList{"<null>", "B", "a", "b", "甲"}));
}

void TestConnection::rollbackAfterFailedStatement() {
    cn().execute(QStringLiteral("CREATE TABLE uniq (code VARCHAR(10) PRIMARY KEY)"));
    cn().beginTrans();
    QVERIFY(cn().inTransaction());
    cn().execute(QStringLiteral("INSERT INTO uniq (code) VALUES (?)"), {QStringLiteral("A")});
    // The second A breaks the primary key. PostgreSQL then refuses further statements in the
    // transaction until it is rolled back, so the rollback has to work in just this state.
    QVERIFY_THROWS_EXCEPTION(
        DbError, cn().execute(QStringLiteral("INSERT INTO uniq (code) VALUES (?)"), {QStringLiteral("A")}));
    cn().rollbackTrans();
    QVERIFY(!cn().inTransaction());
    // The first insert had succeeded and must be gone as well.
    QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM uniq")).toInt(), 0);
    // The connection goes on working, and a new transaction can begin at once.
    cn().beginTrans();
    cn().execute(QStringLiteral("INSERT INTO uniq (code) VALUES (?)"), {QStringLiteral("B")});
    cn().commitTrans();
    QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM uniq")).toInt(), 1);
    // Caught by hand, because the fields of the error are checked and not only its type.
    try {
        cn().execute(QStringLiteral("SELECT * FROM no_such_table"));
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY(!e.description.isEmpty());
        // The source of an error is the provider name that belongs to the engine, so code that
        // reports errors can tell where they came from.
        QCOMPARE(e.source, ConnectionString::providerName(cn().engine()));
        QVERIFY(QByteArray(e.what()).contains("no_such_table"));
    }
}

// Left to themselves the engines differ here: PostgreSQL turns the commit of a failed transaction
// into a rollback, while SQLite would keep the first row. The connection has to give one answer
// for both.
void TestConnection::commitAfterFailedStatementRollsBack() {
    cn().execute(QStringLiteral("CREATE TABLE uniq (code VARCHAR(10) PRIMARY KEY)"));
    cn().beginTrans();
    cn().execute(QStringLiteral("INSERT INTO uniq (code) VALUES ('A')"));
    QVERIFY_THROWS_EXCEPTION(DbError, cn().execute(QStringLiteral("INSERT INTO uniq (code) VALUES ('A')")));
    // A commit must not report success for a transaction that lost a statement.
    QVERIFY_THROWS_EXCEPTION(DbError, cn().commitTrans());
    // The refused commit also ends the transaction, so the caller need not roll back, and the
    // table is empty again.
    QVERIFY(!cn().inTransaction());
    QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM uniq")).toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, cn().commitTrans());  // nothing open
}

// A statement read with a setting of its own (a count without parallel workers, a grouping of
// groups hashed): the rows as a plain query gives them, the setting in force for the statement on
// PostgreSQL and undone with the statement's own transaction, and an open transaction left as it was.
using LocalQuery = Recordset (Connection::*)(const QString&, const QVariantList&);
// Makes the member function pointer usable as a column type in the test data, so that both query
// methods run through the same checks.
Q_DECLARE_METATYPE(LocalQuery)

void TestConnection::localSettingQuery_data() {
    // `session` is what the test sets for the connection and `statement` what must be in force
    // while the query runs. The two differ in each row, or a setting that was never applied would
    // go unnoticed.
    QTest::addColumn<LocalQuery>("run");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("statement");
    QTest::newRow("serial") << LocalQuery(&Connection::querySerial)
                            << QStringLiteral("max_parallel_workers_per_gather") << QStringLiteral("3")
                            << QStringLiteral("0");
    QTest::newRow("hashed") << LocalQuery(&Connection::queryHashed) << QStringLiteral("enable_sort")
                            << QStringLiteral("on") << QStringLiteral("off");
}

void TestConnection::localSettingQuery() {
    QFETCH(LocalQuery, run);
    QFETCH(QString, setting);
    QFETCH(QString, session);
    QFETCH(QString, statement);
    Connection& c = cn();
    c.execute(QStringLiteral("INSERT INTO customer (name, visible) VALUES ('a', 1), ('b', 1), ('c', 0)"));
    // Rows a and b are visible and c is not, which gives a count of 2 and b as the greatest name.
    const Recordset counted =
        (c.*run)(QStringLiteral("SELECT count(*), max(name) FROM customer WHERE visible = ?"), {1});
    QCOMPARE(counted.recordCount(), 1);
    QCOMPARE(counted.value(0).toInt(), 2);
    QCOMPARE(counted.value(1).toString(), QStringLiteral("b"));
    // A failing statement must also end the transaction that was opened for it. The checks that
    // follow show that none is left and that the connection still works.
    QVERIFY_THROWS_EXCEPTION(DbError, (c.*run)(QStringLiteral("SELECT count(*) FROM no_such_table"), {}));
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt(), 3);
    // SQLite has no such settings, so only the results are checked there.
    if (c.engine() != Engine::PostgreSQL)
        return;
    const QString current = QStringLiteral("SELECT current_setting('%1')").arg(setting);
    c.execute(QStringLiteral("SET %1 = %2").arg(setting, session));
    // The query reads the setting through the method under test and so sees the value that holds
    // while it runs. Read again with scalar() afterwards, the session's value must be back.
    QCOMPARE((c.*run)(current, {}).value(0).toString(), statement);
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(current).toString(), session);
    c.beginReadTrans();
    // Inside a transaction of the caller the method leaves the setting alone, so the session's
    // value is seen, and it must not end that transaction.
    QCOMPARE((c.*run)(current, {}).value(0).toString(), session);
    QVERIFY(c.inTransaction());
    c.rollbackTrans();
    // The connection is shared with the tests that follow, so the session's setting goes back to
    // its default.
    c.execute(QStringLiteral("RESET %1").arg(setting));
}

void TestConnection::rollbackWithoutTransaction() {
    // Rolling back with nothing open is allowed and may be repeated, which lets error paths and
    // init() call it without asking first.
    cn().rollbackTrans();
    cn().rollbackTrans();
    QVERIFY(!cn().inTransaction());
    cn().beginTrans();
    // Transactions do not nest: a second begin is an error and not a deeper level.
    QVERIFY_THROWS_EXCEPTION(DbError, cn().beginTrans());
    cn().rollbackTrans();
    Connection closed;
    // Even a connection that was never opened accepts a rollback, whereas a query on it throws.
    closed.rollbackTrans();
    QVERIFY_THROWS_EXCEPTION(DbError, closed.query(QStringLiteral("SELECT 1")));
}

void TestConnection::serverDate() {
    // The test server runs on this machine: in this machine's time zone its local time is this
    // machine's clock, to the second.
    if (cn().engine() == Engine::PostgreSQL)
        cn().scalar(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                    {QString::fromLatin1(QTimeZone::systemTimeZoneId())});
    const QDateTime server = cn().serverDate();
    QVERIFY(server.isValid());
    // The few seconds of tolerance cover the time between the two readings of the clock.
    QVERIFY2(qAbs(server.secsTo(QDateTime::currentDateTime())) <= 5,
             qPrintable(server.toString(Qt::ISODate)));
    // The portable "now" of SQL text is the same moment.
    const QDateTime expr =
        values::toType(cn().scalar(QStringLiteral("SELECT ") + Sql::now(cn().engine())), adDBTimeStamp)
            .toDateTime();
    QVERIFY(expr.isValid());
    QVERIFY(qAbs(expr.secsTo(server)) <= 5);
    // The timeout must read back as set, and statements must go on working after the change.
    cn().setCommandTimeout(300);
    QCOMPARE(cn().commandTimeout(), 300);
    QVERIFY(cn().serverDate().isValid());
}

void TestConnection::routines() {
    // Routines are registered with the class and not with one connection; each gets the connection
    // that runs it as its argument, so it works on the caller's database.
    Connection::registerRoutine(QStringLiteral("testMarkAll"), [](Connection& c) {
        c.execute(QStringLiteral("UPDATE customer SET visible = 0"));
    });
    // Names are looked up without regard to letter case.
    QVERIFY(Connection::hasRoutine(QStringLiteral("TESTMARKALL")));
    cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES ('a')"));
    cn().runRoutine(QStringLiteral("testMarkAll"));
    QCOMPARE(cn().scalar(QStringLiteral("SELECT visible FROM customer")).toInt(), 0);
    try {
        cn().runRoutine(QStringLiteral("noSuchRoutine"));
        QFAIL("no error");
    } catch (const DbError& e) {
        // An unknown name is told from other failures by its error number, so callers need not
        // read the message.
        QCOMPARE(e.number, DbError::UnknownRoutine);
    }
}

void TestConnection::secondConnectionAndFailures() {
    // Written outside a transaction, so the row is committed at once and the second connection can
    // see it.
    cn().execute(QStringLiteral("INSERT INTO customer (name) VALUES ('shared')"));
    Connection other;
    QVERIFY(other.open(m_db->connectionString()));
    // Two connections to the same database must have names of their own, so that closing or
    // reopening one does not touch the other.
    QVERIFY(other.connectionName() != cn().connectionName());
    QCOMPARE(other.engine(), cn().engine());
    QCOMPARE(other.scalar(QStringLiteral("SELECT name FROM customer")).toString(), QStringLiteral("shared"));
    // Reopening closes first; closing twice is harmless.
    QVERIFY(other.open(m_db->connectionString()));
    other.close();
    other.close();
    QVERIFY(!other.isOpen());

    QVERIFY_THROWS_EXCEPTION(DbError, other.open(QStringLiteral("Provider=MSDASQL;Data Source=x")));
    // Starts from the working connection string and spoils one part, so that a failure can come
    // only from that part. The semicolon in the password is also the separator of such strings, so
    // toString() has to quote it.
    ConnectionString bad = ConnectionString::parse(m_db->connectionString());
    if (cn().engine() == Engine::PostgreSQL)
        bad.setValue(QStringLiteral("Password"), QStringLiteral("wrong;password"));
    else
        bad.setValue(QStringLiteral("Data Source"), QStringLiteral("/no/such/folder/orvo.db"));
    QVERIFY_THROWS_EXCEPTION(DbError, other.open(bad.toString()));
    // A failed open leaves the connection closed and not half open.
    QVERIFY(!other.isOpen());
}

// Statements are prepared once and kept; a table changed under a kept statement, by this
// connection or by another workstation, is read as it is now.
void TestConnection::keptStatementsFollowTableChanges() {
    const QString read = QStringLiteral("SELECT * FROM customer WHERE name = ?");
    cn().execute(QStringLiteral("INSERT INTO customer (name, qty) VALUES ('a', 1)"));
    // The first run prepares the statement while the table has 11 columns. SELECT * ties the
    // result to that layout, which the ALTER TABLE statements below change.
    QCOMPARE(cn().query(read, {QStringLiteral("a")}).fieldCount(), 11);
    Connection other;
    QVERIFY(other.open(m_db->connectionString()));
    other.execute(QStringLiteral("ALTER TABLE customer ADD COLUMN extra INTEGER"));
    other.execute(QStringLiteral("UPDATE customer SET extra = 7"));
    Recordset rs = cn().query(read, {QStringLiteral("a")});
    // The kept statement must notice the column added through the other connection: 12 columns
    // now, and 13 after this connection adds one itself.
    QCOMPARE(rs.fieldCount(), 12);
    QCOMPARE(rs.value(QStringLiteral("extra")).toInt(), 7);
    cn().execute(QStringLiteral("ALTER TABLE customer ADD COLUMN extra2 INTEGER"));
    QCOMPARE(cn().query(read, {QStringLiteral("a")}).fieldCount(), 13);
    // The same text with other values, and a change through a kept statement.
    QCOMPARE(
        cn().execute(QStringLiteral("UPDATE customer SET qty = ? WHERE name = ?"), {2, QStringLiteral("a")}),
        1);
    // No row is called b, so the same kept statement now reports 0 rows. That is not an error, and
    // the 1 of the run before must not linger.
    QCOMPARE(
        cn().execute(QStringLiteral("UPDATE customer SET qty = ? WHERE name = ?"), {3, QStringLiteral("b")}),
        0);
    QCOMPARE(cn().query(read, {QStringLiteral("b")}).recordCount(), 0);
    // qty is 2 from the first update; the second, with 3, must not have reached this row.
    QCOMPARE(cn().query(read, {QStringLiteral("a")}).value(QStringLiteral("qty")).toInt(), 2);
}

void TestConnection::testDbFailsWithoutServer() {
    // A run that asks for PostgreSQL must fail, not quietly skip, when the server is not there.
    const QByteArray engine = qgetenv("ORVO_TEST_ENGINE"), host = qgetenv("PGHOST"), port = qgetenv("PGPORT");
    qputenv("ORVO_TEST_ENGINE", "postgres");
    qputenv("PGHOST", "127.0.0.1");
    qputenv("PGPORT", "1");
    QVERIFY_THROWS_EXCEPTION(DbError, TestDb());
    qunsetenv("PGHOST");
    // With no host given at all, asking for PostgreSQL must still fail and not fall back to
    // SQLite.
    QVERIFY_THROWS_EXCEPTION(DbError, TestDb());
    qputenv("ORVO_TEST_ENGINE", "oracle");
    // An engine name that is not known is an error too, so a misspelt setting cannot quietly
    // select a default.
    QVERIFY_THROWS_EXCEPTION(DbError, TestDb::engineFromEnvironment());
    // qgetenv() returns a null array for a variable that was not set and an empty one for a
    // variable set to nothing. Only the null case is unset again, so both states come back as they
    // were.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("ORVO_TEST_ENGINE", engine);
    restore("PGHOST", host);
    restore("PGPORT", port);
}

ORVO_TEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
