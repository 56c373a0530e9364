// The pivot engine and its grid: sums, counts, averages, minima and maxima by row and column
// fields, NULL members, filters, subtotals and grand totals switched off, folded members, sorting,
// number formats, as the whole table reads when copied.
#include "platform/pivot/Engine.h"
#include "platform/pivot/GridModel.h"
#include "platform/pivot/Layout.h"
#include "platform/pivot/NumberFormat.h"
#include "platform/pivot/Source.h"
#include "tests/platform/pivot/PivotFixtures.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <functional>

using namespace orvo::pivot;

namespace {

using pivottest::sales;

// Only the name is set; the rest stays at the type's defaults, which the tables below show as
// subtotals on, members ascending, nothing hidden and nothing folded.
AxisField field(const QString& name) {
    AxisField f;
    f.name = name;
    return f;
}

// Without a format the figures take the general form: 180 reads "180", not "180.00".
DataField df(const QString& name, Aggregate aggregate, const QString& format = {}) {
    return DataField{name, aggregate, format};
}

// Runs the whole path from compute() through GridModel to tab-separated text, so an expected table
// checks the figures and the placing of the labels together.
QString table(const std::shared_ptr<const Source>& source, const Layout& layout) {
    return GridModel(std::make_shared<const Result>(compute(source, layout))).toTsv();
}

// join() puts line ends only between the rows; the last one is added here because toTsv() ends its
// last line too.
QString lines(const QStringList& rows) {
    return rows.join('\n') + '\n';
}

}  // namespace

// The table tests share the six rows of sales(); the tests of order, mixed types and size build
// sources of their own. Hidden and folded members are named by key: "s:" and the text, "n:" and
// the number, or "null".
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // A row holds a function that builds the layout, not a finished layout; pivotTables() calls it
    // when the row runs.
    void pivotTables_data() {
        QTest::addColumn<std::function<Layout()>>("layout");
        QTest::addColumn<QString>("expected");

        // NULL amounts add nothing: 华东 is 100 + 50 + 30 = 180, and 华北 is 20 from two rows, one of
        // them without an amount. The NULL region is a member of its own, so its 5 is part of the
        // 205.
        QTest::newRow("sum by one row field, NULL member first") << std::function<Layout()>([] {
            Layout l;
            l.rows = {field("区域")};
            l.data = {df("金额", Aggregate::Sum)};
            return l;
        }) << lines({"区域\t求和项:金额", "(空白)\t5", "华东\t180", "华北\t20", "总计\t205"});

        // 华东 has three rows, but one 数量 is NULL, hence 2 beside 3 customers. A second data field
        // also brings a header line of its own, with 数据 above the captions.
        QTest::newRow("count of values, not of rows")
            << std::function<Layout()>([] {
                   Layout l;
                   l.rows = {field("区域")};
                   l.data = {df("数量", Aggregate::Count), df("客户", Aggregate::Count)};
                   return l;
               })
            << lines({"\t数据\t", "区域\t计数项:数量\t计数项:客户", "(空白)\t1\t1", "华东\t2\t3",
                      "华北\t2\t2", "总计\t5\t6"});

        // 乙 stands before 甲 because U+4E59 is below U+7532. A group's name appears on its first
        // line only. 华北 has just a NULL amount in Q1, so those cells stay blank instead of showing
        // 0, while Q2 still gives 20.
        QTest::newRow("two row fields with subtotals, one column field")
            << std::function<Layout()>([] {
                   Layout l;
                   l.rows = {field("区域"), field("客户")};
                   l.columns = {field("季度")};
                   l.data = {df("金额", Aggregate::Sum)};
                   return l;
               })
            << lines({"求和项:金额\t\t季度\t\t", "区域\t客户\tQ1\tQ2\t总计", "(空白)\t丁\t5\t\t5",
                      "(空白) 汇总\t\t5\t\t5", "华东\t乙\t30\t\t30", "\t甲\t100\t50\t150",
                      "华东 汇总\t\t130\t50\t180", "华北\t丙\t\t20\t20", "华北 汇总\t\t\t20\t20",
                      "总计\t\t135\t70\t205"});

        // 华东 / 乙 has no 数量 but a NULL one, yet keeps its line with blank figures: a line depends
        // on the rows of the source, not on their values.
        QTest::newRow("average by a column field, subtotals and grand totals off")
            << std::function<Layout()>([] {
                   Layout l;
                   AxisField area = field("区域");
                   area.subtotals = false;
                   l.rows = {area, field("客户")};
                   l.columns = {field("季度")};
                   l.data = {df("数量", Aggregate::Average)};
                   l.rowGrandTotals = false;
                   l.columnGrandTotals = false;
                   return l;
               })
            << lines({"平均值项:数量\t\t季度\t", "区域\t客户\tQ1\tQ2", "(空白)\t丁\t5\t", "华东\t乙\t\t",
                      "\t甲\t1\t2", "华北\t丙\t6\t4"});

        // Without Q2, 华东 keeps 100 + 30 = 130 from two values. 华北 keeps one row, whose amount is
        // NULL: its sum is blank but its count is 0. Hiding the NULL region on the row field takes
        // its 5 out of the grand total as well.
        QTest::newRow("filter field leaving members out of every figure")
            << std::function<Layout()>([] {
                   Layout l;
                   AxisField quarter = field("季度");
                   quarter.hidden = {"s:Q2"};
                   AxisField area = field("区域");
                   area.hidden = {"null"};
                   l.filters = {quarter};
                   l.rows = {area};
                   l.data = {df("金额", Aggregate::Sum), df("金额", Aggregate::Count)};
                   return l;
               })
            << lines({"\t数据\t", "区域\t求和项:金额\t计数项:金额", "华东\t130\t2", "华北\t\t0",
                      "总计\t130\t2"});

        // Min works on text as well as on numbers. 丙 gets Q1 from the row whose amount is NULL and
        // 20 from its Q2 row, because a NULL is skipped for its own data field, not for the whole
        // row.
        QTest::newRow("min and max, members descending")
            << std::function<Layout()>([] {
                   Layout l;
                   AxisField customer = field("客户");
                   customer.sort = SortOrder::Descending;
                   l.rows = {customer};
                   l.data = {df("季度", Aggregate::Min), df("金额", Aggregate::Max)};
                   return l;
               })
            << lines({"\t数据\t", "客户\t最小值项:季度\t最大值项:金额", "甲\tQ1\t100", "乙\tQ1\t30",
                      "丙\tQ1\t20", "丁\tQ1\t5", "总计\tQ1\t100"});

        // The folded line of 华东 carries the 180.00 itself and no 汇总 line follows it; the unfolded
        // groups keep theirs.
        QTest::newRow("folded member shows its total on one line")
            << std::function<Layout()>([] {
                   Layout l;
                   AxisField area = field("区域");
                   area.collapsed = {"s:华东"};
                   l.rows = {area, field("客户")};
                   l.data = {df("金额", Aggregate::Sum, "#,##0.00")};
                   return l;
               })
            << lines({"区域\t客户\t求和项:金额", "(空白)\t丁\t5.00", "(空白) 汇总\t\t5.00", "华东\t\t180.00",
                      "华北\t丙\t20.00", "华北 汇总\t\t20.00", "总计\t\t205.00"});

        // With both axes empty the total line is still there, and the data field's caption fills
        // the corner as well as the column header.
        QTest::newRow("no fields: the grand total alone") << std::function<Layout()>([] {
            Layout l;
            l.data = {df("金额", Aggregate::Sum)};
            return l;
        }) << lines({"求和项:金额\t求和项:金额", "总计\t205"});

        // An unknown name drops that field alone: 区域 moves up to be the outermost row field and 数量
        // is the one data field left.
        QTest::newRow("fields the source lacks are left out") << std::function<Layout()>([] {
            Layout l;
            l.rows = {field("不存在"), field("区域")};
            l.data = {df("也不存在", Aggregate::Sum), df("数量", Aggregate::Sum)};
            return l;
        }) << lines({"区域\t求和项:数量", "(空白)\t5", "华东\t3", "华北\t10", "总计\t18"});
    }
    void pivotTables() {
        QFETCH(std::function<Layout()>, layout);
        QFETCH(QString, expected);
        QCOMPARE(table(sales(), layout()), expected);
    }

    void emptySourceGivesEmptyFigures() {
        SourceBuilder b({{"区域", orvo::db::adVarWChar}, {"金额", orvo::db::adDouble}});
        Layout l;
        l.rows = {field("区域")};
        l.data = {df("金额", Aggregate::Sum)};
        // A sum over no rows is blank, not 0, and the total line remains.
        QCOMPARE(table(b.finish(), l), lines({"区域\t求和项:金额", "总计\t"}));
        // This source has no columns at all, so both fields of the layout are dropped: one row
        // item is left, the grand total, and no data field.
        const Result r = compute(SourceBuilder({}).finish(), l);
        QCOMPARE(r.items(Axis::Rows).size(), 1);
        QCOMPARE(r.dataCount(), 0);
    }

    void membersSortByCodePointNotByPinyin() {
        // Pinyin would give 李 王 张 赵; the statistics windows order by code point.
        SourceBuilder b({{"姓名", orvo::db::adVarWChar}, {"n", orvo::db::adInteger}});
        // 张 is a prefix of 张三 and comes before it; 𠀀 is U+20000, beyond the 16-bit range, and
        // belongs after 赵.
        for (const char* name : {"赵", "李", "王", "张", "b", "B", "张三", "𠀀"})
            b.addRow({QString::fromUtf8(name), 1});
        const auto source = b.finish();
        QStringList order;
        // Member numbers follow the sort order, so walking them from 0 gives the sorted list.
        for (int m = 0; m < source->memberCount(0); ++m)
            order << memberText(source->member(0, m));
        QCOMPARE(order, QStringList({"B", "b", "张", "张三", "李", "王", "赵", "𠀀"}));
    }

    void membersOfMixedTypesAndNumbers() {
        SourceBuilder b({{"v", orvo::db::adVarWChar}});
        // Eight values make seven members, because -0.0 and 0 are one member, shown as "0".
        for (const QVariant& v :
             {QVariant(10), QVariant(2.5), QVariant(), QVariant("x"), QVariant(true),
              QVariant(QDateTime(QDate(2003, 12, 5), QTime(0, 0))), QVariant(-0.0), QVariant(0)})
            b.addRow({v});
        const auto source = b.finish();
        QStringList shown, keys;
        for (int m = 0; m < source->memberCount(0); ++m) {
            shown << memberText(source->member(0, m));
            keys << source->memberKey(0, m);
        }
        // NULL leads, then the numbers by size (as text, 10 would come before 2.5), then the date,
        // the flag and the text. A date at midnight shows no time.
        QCOMPARE(shown, QStringList({"", "0", "2.5", "10", "2003-12-05", "True", "x"}));
        QCOMPARE(keys.first(), QString("null"));
        QCOMPARE(source->findMember(0, "n:2.5"), 2);
        // One value that is not a number is enough to keep a column from being numeric, and this
        // one holds several.
        QVERIFY(!source->isNumeric(0));
    }

    void numberFormats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("general whole") << 1234567.0 << ""
                                       << "1234567";
        // In binary the sum is 0.30000000000000004; the general form must not show that tail.
        QTest::newRow("general fraction") << 0.1 + 0.2 << ""
                                          << "0.3";
        QTest::newRow("fixed") << 2.345 << "0.00"
                               << "2.35";
        QTest::newRow("thousands") << -1234567.891 << "#,##0.00"
                                   << "-1,234,567.89";
        QTest::newRow("thousands small") << 999.0 << "#,##0"
                                         << "999";
        QTest::newRow("percent") << 0.256 << "0.0%"
                                 << "25.6%";
        // Rounded to two places the value is zero, and the minus sign has to go with it: "-0.00"
        // would be wrong.
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00"
                                                   << "0.00";
        // A pattern the formatter does not know falls back to the general form.
        QTest::newRow("unknown pattern") << 12.5 << "yyyy"
                                         << "12.5";
    }
    void numberFormats() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, format), expected);
    }

    void layoutPlacesAndMovesFields() {
        Layout l;
        l.placeField("a", Area::Row);
        l.placeField("b", Area::Row);
        l.placeField("c", Area::Column);
        l.axisField("a")->hidden = {"s:x"};
        l.placeField("a", Area::Filter);  // moves, keeping its checklist
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.filters.value(0).name, QString("a"));
        QCOMPARE(l.filters.value(0).hidden, QSet<QString>({"s:x"}));
        l.placeField("c", Area::Row, 0);
        QCOMPARE(l.rows.value(0).name, QString("c"));
        // The position counts the places before the move: in [c, b], 2 is the end, and taking "c"
        // out leaves [b, c].
        l.placeField("c", Area::Row, 2);  // within its area: after "b"
        QCOMPARE(l.rows.value(1).name, QString("c"));
        l.placeField("d", Area::Data, -1, Aggregate::Count);
        // The data area may hold a field twice, so this adds a second "d" in front of the first
        // instead of moving it.
        l.placeField("d", Area::Data, 0, Aggregate::Sum);
        QCOMPARE(l.data.size(), 2);
        l.moveDataField(0, 1);
        QCOMPARE(l.data.value(1).aggregate, Aggregate::Sum);
        l.removeField("b");
        l.removeDataField(0);
        QCOMPARE(l.axisAreaOf("b"), Area::None);
        QCOMPARE(l.data.size(), 1);
    }

    void manyCellsOnBothAxesUseTheSparseCells() {
        // 2,000 × 2,000 members on the two axes: too many cells for the dense array.
        SourceBuilder b({{"r", orvo::db::adInteger}, {"c", orvo::db::adInteger}, {"v", orvo::db::adDouble}});
        // 7 and 2000 share no factor, so each r meets a single c, and i and i + 2000 fall in the
        // same cell: 2,000 filled cells out of 4,000,000, each 1.5 + 1.5 = 3.
        for (int i = 0; i < 4000; ++i) {
            b.setNumber(0, i % 2000);
            b.setNumber(1, (i * 7) % 2000);
            b.setNumber(2, 1.5);
            b.endRow();
        }
        Layout l;
        l.rows = {field("r")};
        l.columns = {field("c")};
        l.data = {df("v", Aggregate::Sum)};
        const Result r = compute(b.finish(), l);
        QCOMPARE(r.items(Axis::Rows).size(), 2001);
        QCOMPARE(r.nodeValue(0, 0, 0).toDouble(), 6000.0);
        // value() takes positions on the axes and nodeValue() takes nodes, with node 0 the grand
        // total; the item at position 7 gives the node that belongs to it.
        const int row7 = r.items(Axis::Rows).at(7).node;
        double rowTotal = 0;
        // Stops before the last column, the grand total, which would count the row twice.
        for (int c = 0; c + 1 < r.items(Axis::Columns).size(); ++c)
            rowTotal += r.value(7, c, 0).toDouble();
        QCOMPARE(rowTotal, r.nodeValue(row7, 0, 0).toDouble());
        QCOMPARE(rowTotal, 3.0);
    }

    void rowsBeyondTheLargePagesKeepTheirValues() {
        // 1,000,000 rows, each a number of its own: the columns and the look-up of the numbers
        // grow past 2 MB (large pages, moved rather than copied as they grow).
        constexpr int kRows = 1000000;
        SourceBuilder b({{"k", orvo::db::adInteger}, {"v", orvo::db::adDouble}});
        for (int i = 0; i < kRows; ++i) {
            b.setNumber(0, i % 3);
            b.setNumber(1, kRows - i);
            b.endRow();
        }
        const std::shared_ptr<const Source> s = b.finish();
        QCOMPARE(s->rowCount(), kRows);
        QCOMPARE(s->memberCount(1), kRows);
        // 524288 is 2^19, where an array of four-byte elements reaches 2 MiB, so the rows on both
        // sides of it are checked along with the two ends.
        for (int i : {0, 1, 524287, 524288, 524289, kRows - 1}) {
            QCOMPARE(s->numbers(1)[i], double(kRows - i));
            QCOMPARE(s->codes(1)[i], kRows - 1 - i);  // ranks: the smallest number first
            QCOMPARE(s->codes(0)[i], i % 3);
        }
        Layout l;
        l.rows = {field("k")};
        l.data = {df("v", Aggregate::Sum)};
        const Result r = compute(s, l);
        // The sum of 1 to 1,000,000 is 500,000,500,000. The factor is made a double first because
        // the product would overflow an int.
        QCOMPARE(r.nodeValue(0, 0, 0).toDouble(), double(kRows) * (kRows + 1) / 2);
        double byRow = 0;
        for (int k = 0; k < 3; ++k)
            byRow += r.value(k, 0, 0).toDouble();
        QCOMPARE(byRow, double(kRows) * (kRows + 1) / 2);
    }
};

ORVO_TEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
