// The in-memory recordset: filters as the list query panel writes them, sorting, paging,
// cursor movement, local rows and copies.
#include "platform/db/Recordset.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <memory>

using namespace orvo::db;

namespace {

// id, 客户简称 (varchar), 电话 (nvarchar), 支数 (int), 是否报废 (bool), 日期 (timestamp), 性别 (nchar), 单价
// (double)
Recordset sample() {
    // Each field is a name, a type and a size. The expected ids in the tests below depend on these
    // rows and on their order, so a changed value here can change many results.
    Recordset rs({{QStringLiteral("id"), adInteger, 4},
                  {QStringLiteral("客户简称"), adVarChar, 50},
                  {QStringLiteral("电话"), adVarWChar, 20},
                  {QStringLiteral("支数"), adInteger, 4},
                  {QStringLiteral("是否报废"), adBoolean, 2},
                  {QStringLiteral("日期"), adDBTimeStamp, 16},
                  {QStringLiteral("性别"), adWChar, 2},
                  {QStringLiteral("单价"), adDouble, 8}});
    const QDateTime d5(QDate(2003, 12, 5), QTime(0, 0));
    const QDateTime d6(QDate(2003, 12, 6), QTime(0, 0));
    rs.addNew({1, "abc公司", "0571-1234", 12, true, d5, "男", 1.5});
    // The trailing blank in 性别 is there for the equality test, which must ignore it.
    rs.addNew({2, "a'b", "ABC", 5, false, d6, "女 ", 2.0});
    // An empty QVariant is a null. Row 4 has an empty text in 客户简称 and row 5 a null, so filters
    // can be seen to tell the two apart.
    rs.addNew({3, "华东铝业", QVariant(), 12, false, QVariant(), QVariant(), QVariant()});
    rs.addNew({4, "", "12", 120, true, d5, "男", 12.0});
    rs.addNew({5, QVariant(), "x%y", QVariant(), QVariant(), d6, "abc", 0.5});
    return rs;
}

// Lists the rows in their filtered and sorted order without moving the cursor, so a check does not
// disturb the position a test has reached.
QList<int> ids(const Recordset& rs) {
    QList<int> out;
    for (const QVariantList& row : rs.visibleRows())
        out << row.at(0).toInt();
    return out;
}

}  // namespace

// Each slot builds its own recordset, most of them from sample(), so changes made in one slot do
// not reach another.
class TestRecordset : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void refusedFilter_data();
    void refusedFilter();
    void sort_data();
    void sort();
    void paging();
    void cursor();
    void addAndDelete();
    void clearLikeTheClient();
    void cloneIsIndependent();
    void lifetimeIsTheObjects();
    void fieldsAndValues();
};

void TestRecordset::filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("empty") << "" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("blanks only") << "   " << QList<int>{1, 2, 3, 4, 5};
    // Row 1 matches by its name, abc公司, and row 2 by its phone, ABC.
    QTest::newRow("quick search or") << " 客户简称 like '%abc%' or 电话 like '%abc%' " << QList<int>{1, 2};
    QTest::newRow("like ignores case") << " 电话 like '%Abc%' " << QList<int>{2};
    QTest::newRow("like prefix") << "客户简称 like '华东%'" << QList<int>{3};
    QTest::newRow("like suffix") << "客户简称 like '%公司'" << QList<int>{1};
    QTest::newRow("like star") << "客户简称 like '*公司*'" << QList<int>{1};
    // The doubled quote inside the literal stands for one, so the pattern looks for a'b.
    QTest::newRow("quote doubled") << " 客户简称 like '%a''b%' " << QList<int>{2};
    // A quoted number is compared as a number with an integer column, which gives rows 1 and 3.
    // The phone pattern finds 0571-1234 and 12, which adds row 4.
    QTest::newRow("numeric as text") << " 支数 = '12' or 电话 like '%12%' " << QList<int>{1, 3, 4};
    QTest::newRow("numeric bare") << "支数 = 12" << QList<int>{1, 3};
    QTest::newRow("numeric not 120 by substring") << "支数 = '120'" << QList<int>{4};
    QTest::newRow("double") << "单价 = '1.5'" << QList<int>{1};
    QTest::newRow("boolean true") << " 是否报废 = 1 or 客户简称 like '%True%' " << QList<int>{1, 4};
    // Row 5 has a null here, and a null is not false.
    QTest::newRow("boolean false") << " 是否报废 = 0 " << QList<int>{2, 3};
    // Month and day need no leading zero.
    QTest::newRow("date quoted") << " 日期 = '2003-12-5' " << QList<int>{1, 4};
    QTest::newRow("date hashes") << "日期 = #2003/12/06#" << QList<int>{2, 5};
    QTest::newRow("date chinese") << "日期 = '2003年12月5日'" << QList<int>{1, 4};
    QTest::newRow("wchar equality ignores trailing blanks") << " 性别 = '女' " << QList<int>{2};
    QTest::newRow("equality ignores case") << "性别 = 'ABC'" << QList<int>{5};
    QTest::newRow("and panel") << " 客户简称 like '%a%' and 支数 = '12' " << QList<int>{1};
    // Read as 5 or (12 and 男), this gives row 2 from the first part and row 1 from the second.
    // Taken from left to right it would lose row 2, whose 性别 is 女.
    QTest::newRow("and binds tighter") << "支数 = 5 or 支数 = 12 and 性别 = '男'" << QList<int>{1, 2};
    QTest::newRow("parentheses") << "(支数 = 5 or 支数 = 12) and 是否报废 = 0" << QList<int>{2, 3};
    QTest::newRow("empty text equals only empty") << "客户简称 = ''" << QList<int>{4};
    // An equals sign before null tests for null here, unlike in SQL, where such a comparison is
    // not true for any row.
    QTest::newRow("null test") << "电话 = null" << QList<int>{3};
    QTest::newRow("comparison") << "支数 >= 12" << QList<int>{1, 3, 4};
    // Row 5 has no number, so it matches neither the equality nor its opposite.
    QTest::newRow("not equal skips nulls") << "支数 <> 12" << QList<int>{2, 4};
    QTest::newRow("bracketed name") << "[客户简称] = '华东铝业'" << QList<int>{3};
    QTest::newRow("field name case") << "ID = 3" << QList<int>{3};
    QTest::newRow("keywords any case") << "支数 = 5 OR 支数 = 120" << QList<int>{2, 4};
    QTest::newRow("no row matches") << "客户简称 like '%zzz%'" << QList<int>{};
}

void TestRecordset::filter() {
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    Recordset rs = sample();
    rs.setFilter(filter);
    QCOMPARE(ids(rs), expected);
    QCOMPARE(rs.recordCount(), expected.size());
    if (!expected.isEmpty()) {
        // Setting a filter puts the cursor on the first matching row; positions count from 1.
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(0).toInt(), expected.first());
    } else {
        QVERIFY(rs.bof() && rs.eof());
    }
    // An empty filter brings back all five rows, since filtering hides rows and does not remove
    // them.
    rs.setFilter(QString());
    QCOMPARE(rs.recordCount(), 5);
}

void TestRecordset::refusedFilter_data() {
    QTest::addColumn<QString>("filter");
    // Wildcards may stand at the ends of a pattern only.
    QTest::newRow("wildcard inside pattern") << " 客户简称 like '%a%b%' ";
    QTest::newRow("star inside pattern") << " 客户简称 like '%a*b%' ";
    // With the outer two taken as wildcards, a percent sign is left inside the pattern, so it is
    // refused as well.
    QTest::newRow("percent typed alone") << " 客户简称 like '%%%' ";
    QTest::newRow("unknown field") << " 地址 like '%a%' ";
    // A literal that cannot be converted to the column's type is an error, not a condition that
    // matches nothing.
    QTest::newRow("text for number") << " 支数 = 'abc' ";
    QTest::newRow("text for date") << " 日期 = 'abc' ";
    QTest::newRow("number for date") << " 日期 = 12 ";
    QTest::newRow("unclosed quote") << " 客户简称 = 'abc ";
    QTest::newRow("dangling or") << " 客户简称 = 'a' or ";
    QTest::newRow("missing operator") << " 客户简称 'a' ";
    QTest::newRow("bare word value") << " 客户简称 = abc ";
    QTest::newRow("trailing garbage") << " 支数 = 1 2 ";
    QTest::newRow("unclosed parenthesis") << " (支数 = 1 ";
}

void TestRecordset::refusedFilter() {
    QFETCH(QString, filter);
    Recordset rs = sample();
    // A working filter is set first, because a refused one must leave both its text and its rows
    // as they were.
    rs.setFilter(QStringLiteral("支数 = 12"));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setFilter(filter));
    // The filter in force stays.
    QCOMPARE(rs.filter(), QStringLiteral("支数 = 12"));
    QCOMPARE(ids(rs), (QList<int>{1, 3}));
}

void TestRecordset::sort_data() {
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QList<int>>("expected");
    // Rows 1 and 3 both have 12 and keep the order in which they were added.
    QTest::newRow("number asc, nulls first") << "支数" << QList<int>{5, 2, 1, 3, 4};
    // Equal rows keep their order in a descending sort too, so this is not simply the ascending
    // list reversed.
    QTest::newRow("number desc, nulls last") << "支数 DESC" << QList<int>{4, 1, 3, 2, 5};
    QTest::newRow("two keys") << "支数 desc, id asc" << QList<int>{4, 1, 3, 2, 5};
    QTest::newRow("second key desc") << "支数 ASC, id DESC" << QList<int>{5, 2, 3, 1, 4};
    // The null date of row 3 comes first; within each day the higher id leads, 4 before 1 and 5
    // before 2.
    QTest::newRow("date then id") << "日期, id desc" << QList<int>{3, 4, 1, 5, 2};
    QTest::newRow("text ignores case") << "电话" << QList<int>{3, 1, 4, 2, 5};
    QTest::newRow("empty restores order") << "" << QList<int>{1, 2, 3, 4, 5};
}

void TestRecordset::sort() {
    QFETCH(QString, sort);
    QFETCH(QList<int>, expected);
    Recordset rs = sample();
    rs.setSort(sort);
    QCOMPARE(ids(rs), expected);
    // A sort works together with a filter.
    rs.setFilter(QStringLiteral("是否报废 = 1 or 是否报废 = 0"));
    QList<int> filtered;
    // Row 5 has a null in 是否报废 and matches neither half of the filter; the others must stay in
    // sorted order.
    for (int id : expected)
        if (id != 5)
            filtered << id;
    QCOMPARE(ids(rs), filtered);
}

void TestRecordset::paging() {
    Recordset rs({{QStringLiteral("n"), adInteger, 4}});
    QCOMPARE(rs.pageCount(), 0);
    // The values start at 1, so in the unfiltered set each value equals its position.
    for (int i = 1; i <= 23; ++i)
        rs.addNew({i});
    rs.setPageSize(10);
    QCOMPARE(rs.pageSize(), 10);
    QCOMPARE(rs.pageCount(), 3);
    // Page 3 begins after two full pages, at 2 * 10 + 1 = 21.
    rs.setAbsolutePage(3);
    QCOMPARE(rs.absolutePosition(), 21);
    QCOMPARE(rs.value(0).toInt(), 21);
    int onPage = 0;
    // Past the last row absolutePage gives PosEOF instead of a page number, so the loop counts
    // rows 21, 22 and 23 and stops.
    while (!rs.eof() && rs.absolutePage() == 3) {
        ++onPage;
        rs.moveNext();
    }
    QCOMPARE(onPage, 3);  // the last page is partial
    QCOMPARE(rs.absolutePage(), Recordset::PosEOF);
    rs.setAbsolutePage(2);
    QCOMPARE(rs.value(0).toInt(), 11);
    QCOMPARE(rs.absolutePage(), 2);
    // Pages run from 1 to pageCount, and a number outside that range raises an error.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setAbsolutePage(4));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setAbsolutePage(0));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setPageSize(0));
    // An exact fit must not add an empty page: 23 rows in pages of 23 make one.
    rs.setPageSize(23);
    QCOMPARE(rs.pageCount(), 1);
    rs.setPageSize(20000);
    QCOMPARE(rs.pageCount(), 1);
    // Pages follow the filter.
    rs.setPageSize(5);
    // The filter leaves 11 to 23, which is 13 rows or three pages of five. Page 3 starts at the
    // eleventh visible row, whose value is 21.
    rs.setFilter(QStringLiteral("n > 10"));
    QCOMPARE(rs.pageCount(), 3);
    rs.setAbsolutePage(3);
    QCOMPARE(rs.value(0).toInt(), 21);
}

void TestRecordset::cursor() {
    Recordset empty({{QStringLiteral("n"), adInteger, 4}});
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, empty.value(0));
    // Moving on when already at the end is an error.
    QVERIFY_THROWS_EXCEPTION(DbError, empty.moveNext());

    Recordset rs = sample();
    rs.moveFirst();
    QVERIFY(!rs.bof() && !rs.eof());
    // One step back from the first row reaches BOF and is allowed; the next step back raises an
    // error.
    rs.movePrevious();
    QVERIFY(rs.bof());
    QCOMPARE(rs.absolutePosition(), Recordset::PosBOF);
    QVERIFY_THROWS_EXCEPTION(DbError, rs.movePrevious());
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0));
    // From BOF the next row is the first one, so no row is skipped.
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 1);
    rs.moveLast();
    QCOMPARE(rs.absolutePosition(), 5);
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(rs.absolutePosition(), Recordset::PosEOF);
    // A position can be set straight from EOF, without moveFirst.
    rs.setAbsolutePosition(3);
    QCOMPARE(rs.value(0).toInt(), 3);
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setAbsolutePosition(6));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(QStringLiteral("nope")));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(99));
}

void TestRecordset::addAndDelete() {
    Recordset rs = sample();
    rs.setAbsolutePosition(2);
    // The cursor stays in the gap the row leaves: it is at neither end, yet there is no current
    // row until it moves.
    rs.deleteCurrent();
    QCOMPARE(rs.recordCount(), 4);
    QVERIFY(!rs.bof() && !rs.eof());
    QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0));  // the deleted row is no record
    QVERIFY_THROWS_EXCEPTION(DbError, rs.deleteCurrent());
    rs.moveNext();  // the row after the deleted one
    QCOMPARE(rs.value(0).toInt(), 3);
    rs.deleteCurrent();
    rs.movePrevious();  // the row before the deleted one
    QCOMPARE(rs.value(0).toInt(), 1);
    QCOMPARE(ids(rs), (QList<int>{1, 4, 5}));

    // Without values the new row is all nulls. It goes to the end and becomes the current row, so
    // the setValue calls below write to it.
    rs.addNew();
    QCOMPARE(rs.absolutePosition(), 4);
    QVERIFY(rs.isNull(0));
    rs.setValue(QStringLiteral("id"), QStringLiteral("9"));  // converted to the column's type
    // A null QString is stored as empty text, while column 2, which is not set, stays null.
    rs.setValue(1, QString());
    QCOMPARE(rs.value(0).typeId(), QMetaType::Int);
    QVERIFY(!rs.isNull(1));  // empty text is not null
    QVERIFY(rs.isNull(2));
    // A value that cannot be converted to the column's type is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(3, QStringLiteral("abc")));
    QCOMPARE(ids(rs), (QList<int>{1, 4, 5, 9}));
    // A filter set afterwards sees the new row.
    rs.setFilter(QStringLiteral("id = 9"));
    QCOMPARE(rs.recordCount(), 1);
    // Deleting under a filter removes the row itself.
    rs.deleteCurrent();
    rs.setFilter(QString());
    QCOMPARE(ids(rs), (QList<int>{1, 4, 5}));
}

void TestRecordset::clearLikeTheClient() {
    // No row, one row and several rows, since the loop below must end correctly for each.
    for (int n : {0, 1, 4}) {
        Recordset rs({{QStringLiteral("n"), adInteger, 4}});
        for (int i = 0; i < n; ++i)
            rs.addNew({i});
        if (rs.recordCount() > 0) {
            rs.moveLast();
            while (!rs.bof()) {
                // The delete leaves the cursor in the gap and movePrevious steps to the row before
                // it, or to BOF when none is left, which ends the loop.
                rs.deleteCurrent();
                rs.movePrevious();
            }
        }
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.bof() && rs.eof());
    }
}

void TestRecordset::cloneIsIndependent() {
    Recordset a = sample();
    a.setFilter(QStringLiteral("支数 = 12"));
    Recordset b = a.clone();
    // The clone takes over the filter along with the rows, so it also shows rows 1 and 3.
    QCOMPARE(b.recordCount(), 2);
    QCOMPARE(b.filter(), a.filter());
    // The clone's current row is the first match, id 1; it is changed and then deleted, while the
    // original must still show it with its old name.
    b.setValue(1, QStringLiteral("changed"));
    b.deleteCurrent();
    b.setFilter(QString());
    // Four of the five rows remain, which shows that the clone also holds the rows its filter hid.
    QCOMPARE(b.recordCount(), 4);
    QCOMPARE(a.recordCount(), 2);
    QCOMPARE(a.value(1).toString(), QStringLiteral("abc公司"));
    Recordset c = a;  // copies are independent as well
    c.close();
    QVERIFY(!c.isOpen());
    QVERIFY(a.isOpen());
    QCOMPARE(a.fieldCount(), 8);
}

// A view's weak hold expires with the recordset it was given, never with a copy or a recordset
// assigned to it, and a copy or a moved-into recordset is held apart.
void TestRecordset::lifetimeIsTheObjects() {
    // Held by pointer so that the test can choose the moment the recordset is destroyed.
    auto a = std::make_unique<Recordset>(sample());
    const std::weak_ptr<const void> held = a->lifetime();
    {
        Recordset copy = *a;
        Recordset moved = std::move(copy);
        // The moved-from recordset still has a hold of its own, as does the one moved into.
        QVERIFY(!copy.lifetime().expired() && !moved.lifetime().expired());
        QVERIFY(moved.lifetime().lock() != held.lock() && copy.lifetime().lock() != held.lock());
        *a = moved;
        *a = std::move(moved);
    }
    // The assignments replaced the contents of the recordset but not its lifetime, and the end of
    // the two temporary recordsets did not touch it.
    QVERIFY(!held.expired());
    a.reset();
    QVERIFY(held.expired());
}

void TestRecordset::fieldsAndValues() {
    Recordset rs = sample();
    QCOMPARE(rs.fieldIndex(QStringLiteral("客户简称")), 1);
    QCOMPARE(rs.fieldIndex(QStringLiteral("Id")), 0);
    // An unknown name gives -1 here, whereas value() raises an error for one.
    QCOMPARE(rs.fieldIndex(QStringLiteral("missing")), -1);
    QCOMPARE(rs.field(6).type, int(adWChar));
    // A Boolean is not numeric by type, although filters compare it with 0 and 1.
    QVERIFY(isNumericType(adCurrency) && isNumericType(adBigInt) && !isNumericType(adBoolean));
    QVERIFY(isTextType(adWChar) && isTextType(adLongVarChar) && !isTextType(adDBTimeStamp));
    QVERIFY(isDateType(adDBTimeStamp) && !isDateType(adVarWChar));
    // A 0/1 flag can be shown as a Boolean column.
    Recordset flags({{QStringLiteral("visible"), adSmallInt, 2}});
    flags.addNew({1});
    flags.addNew({0});
    // The type changes after rows were added, and the integers already stored must then filter and
    // read as Booleans: the 1 comes back as true.
    flags.setFieldType(0, adBoolean, 2);
    QCOMPARE(flags.field(0).type, int(adBoolean));
    flags.setFilter(QStringLiteral("visible = 1"));
    QCOMPARE(flags.recordCount(), 1);
    QCOMPARE(flags.value(0), QVariant(true));
    Recordset closed;
    QVERIFY(!closed.isOpen());
    // A recordset made without fields is not open and cannot take rows.
    QVERIFY_THROWS_EXCEPTION(DbError, closed.addNew());
}

ORVO_TEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
