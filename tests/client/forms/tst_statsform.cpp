// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The statistics skeleton in the forms the dated windows of the other areas take: the date range
// rule (the end day counted whole, a cleared picker leaving its side open), the pickers at
// opening, number and date dimensions in exact and substring mode, a number filter that must be a
// number, the panel's own row order, sums as measures, an extra tool and the pivot's query.
#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/StatsForm.h"
#include "controls/Editors.h"
#include "platform/ui/FormRegistry.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <QtTest>

using namespace orvo::client;
using D = StatsDimension;
using statstest::receiptLine;
using statstest::setRange;

namespace {

// Builds the setup shared by the test windows. It covers the four kinds of filter the tests need:
// a date, a text with a pick list, a number, and a number that must be one. The order of
// `dimensions` (date, unit, size, pieces) is the order of grouping and sorting in the statement,
// while `panelRow` places the check boxes in another order (unit, size, date, pieces), so a test
// can tell the two apart.
StatsSetup receiptStats(bool datesStartEmpty, bool datesIndexed) {
    StatsSetup s;
    s.formName = QStringLiteral("frmTestTotal");
    s.caption = QStringLiteral("入库统计");
    D date;
    date.key = QStringLiteral("madeDate");
    date.caption = QStringLiteral("按入库日期");
    date.filterName = QStringLiteral("fMadeDate");
    date.select = date.group = date.filterExpr = QStringLiteral("sto_In.madeDate");
    date.alias = QStringLiteral("入库日期");
    date.kind = D::Kind::Date;
    date.panelRow = 2;
    D cop;
    cop.key = QStringLiteral("submitCop");
    cop.caption = QStringLiteral("按交库单位");
    // The unit is the one dimension ticked at opening, so a window just loaded groups by unit
    // alone. Tests that want a single total or another grouping have to untick it first.
    cop.ticked = true;
    cop.filterName = QStringLiteral("fsubmitCop");
    cop.listSource = [] {
        return DE::cn().query(
            "SELECT DISTINCT submitCop FROM sto_In WHERE submitCop IS NOT NULL ORDER BY submitCop");
    };
    cop.listField = QStringLiteral("submitCop");
    cop.select = cop.group = cop.filterExpr = QStringLiteral("sto_In.submitCop");
    cop.alias = QStringLiteral("交库单位");
    cop.panelRow = 0;
    D fix;
    fix.key = QStringLiteral("fixSize");
    fix.caption = QStringLiteral("按定尺");
    fix.filterName = QStringLiteral("fFixSize");
    fix.select = fix.group = fix.filterExpr = QStringLiteral("fixSize");
    fix.alias = QStringLiteral("定尺");
    fix.kind = D::Kind::Number;
    fix.panelRow = 1;
    // The copy takes over the number kind from `fix`, and the fields that differ are set again
    // below. It is made before `indexed` is set on `fix`, so `branch` keeps the default for that
    // flag.
    D branch = fix;
    branch.key = QStringLiteral("branchNum");
    branch.caption = QStringLiteral("按支数");
    branch.filterName = QStringLiteral("fBranchNum");
    branch.select = branch.group = branch.filterExpr = QStringLiteral("branchNum");
    branch.alias = QStringLiteral("件数");
    // In exact mode a text that is no number is an error here, while on `fixSize`, which lacks
    // this flag, such a text just leaves the test out. The filter tests use the two dimensions to
    // hold both behaviours.
    branch.exactNeedsNumber = true;
    branch.panelRow = 3;
    // The date's index flag comes from the caller because it decides whether a run grouped by date
    // first may be read in blocks: with false such a run is read whole.
    date.indexed = datesIndexed;
    cop.indexed = fix.indexed = true;
    s.dimensions = {date, cop, fix, branch};
    s.measures = {{QStringLiteral("sum(branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(weight)"), QStringLiteral("重量(t)")}};
    // The line's own visible = 1 sits in the join, not in the condition. A removed line therefore
    // joins to no receipt, its sto_In columns are NULL, and the condition below on sto_In.visible
    // drops it.
    s.source = QStringLiteral(
        "FROM sto_InDetail LEFT JOIN sto_In ON sto_In.id = sto_InDetail.mainID AND sto_InDetail.visible = 1");
    s.condition = QStringLiteral("sto_In.visible = 1 AND sto_In.valid = 1");
    s.dateColumn = QStringLiteral("sto_In.madeDate");
    s.dateCaption = QStringLiteral("入库日期");
    s.datesStartEmpty = datesStartEmpty;
    s.pivotKey = QStringLiteral("frmTestAnaly");
    s.extraTools = {orvo::bar::button(QStringLiteral("printTotal"), QStringLiteral("打印台帐"))};
    return s;
}

// The window under test: the setup above plus a record of the extra tools clicked. By default its
// pickers start filled and its date counts as indexed.
class ReceiptTotal : public StatsForm {
public:
    // Keys passed to extraTool, in the order of the clicks.
    QStringList extra;
    explicit ReceiptTotal(bool datesStartEmpty = false, bool datesIndexed = true)
        : StatsForm(receiptStats(datesStartEmpty, datesIndexed)) {}

protected:
    void extraTool(const QString& key) override { extra << key; }
};

// A run whose statement groups rows already grouped (as a balance's does), read whole; `setting`
// reads the statement's enable_sort instead (PostgreSQL).
class Regrouped : public ReceiptTotal {
public:
    bool setting = false;
    // Starts from the ordinary statement so that its rows can be compared with a plain run's, then
    // clears the lead and marks it as regrouped, which makes the run read everything at once. With
    // `setting` on, the statement is replaced by one that returns a single cell, the planner
    // setting in force while the run executes.
    StatsQuery currentQuery() const override {
        StatsQuery q = ReceiptTotal::currentQuery();
        q.lead.clear();
        q.regrouped = true;
        if (setting)
            q = StatsQuery{
                QStringLiteral("SELECT current_setting('enable_sort') AS s"), {}, {}, {}, {}, {}, true};
        return q;
    }
};

// Goes through result(), which first reads the groups not yet fetched, so this changes how much of
// a paged window is loaded. Use gridRows to look at the grid without that effect.
QStringList rows(StatsForm* w) {
    QStringList out;
    for (const QVariantList& row : w->result().visibleRows()) {
        QStringList cells;
        // A NULL is spelled out so that it differs from an empty text: a sum over no rows gives
        // "<null>|<null>", not "|".
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    // Sorted as text, so the order of the statement does not matter to the callers. Expected lists
    // must follow the same order: "6000|3|3" comes before "600|8|8", because the digit 0 sorts
    // before the bar.
    out.sort();
    return out;
}

// Receipts of 450 units ("单位1" ...), each on its own hour of 300 (so that hours repeat), five
// of no unit (three of them of no date) and ten voided ones; each receipt has a line of 6000 and
// one of 1000, 2000 or 3000.
void manyUnits() {
    using orvo::db::Engine;
    orvo::db::Connection& c = DE::cn();
    const Engine e = c.engine();
    // 465 receipts in one statement: 1 to 450 have a unit, 451 to 455 have none but count, and 456
    // to 465 are voided through visible = 0. The token 'U' marks them, so the statements below
    // leave the four receipts of init() alone.
    c.execute(QStringLiteral("INSERT INTO sto_In (token, madeDate, submitCop, visible, valid) ") +
                  orvo::test::numbered(e, QStringLiteral("'U', ?, CASE WHEN i <= 450 THEN '单位' || i END, "
                                                         "CASE WHEN i > 455 THEN 0 ELSE 1 END, 1")),
              {QDateTime(QDate(2004, 1, 1), QTime(0, 0)), 465});
    // Date arithmetic differs between the two engines, hence two statements with one effect. With
    // ids in sequence, receipts 300 ids apart share an hour, so grouping by hour and then unit
    // gives some hours more than one group.
    c.execute(e == Engine::PostgreSQL
                  ? QStringLiteral("UPDATE sto_In SET madeDate = madeDate + (id % 300) * INTERVAL '1 hour' "
                                   "WHERE token = 'U'")
                  : QStringLiteral("UPDATE sto_In SET madeDate = datetime(madeDate, '+' || (id % 300) || "
                                   "' hours') WHERE token = 'U'"));
    // Five ids in a row cover all the remainders of 5, so exactly three of the five receipts
    // without a unit lose their date, wherever the ids begin. The voided ones have no unit either
    // and some lose theirs too, but the setup's condition keeps them out of the results.
    c.execute(
        QStringLiteral("UPDATE sto_In SET madeDate = NULL WHERE token = 'U' AND submitCop IS NULL AND "
                       "id % 5 < 3"));
    c.execute(
        QStringLiteral("INSERT INTO sto_InDetail (mainID, fixSize, branchNum, weight, visible) "
                       "SELECT id, 6000, 1, 1.5, 1 FROM sto_In WHERE token = 'U'"));
    // The second size is never 6000, so a unit always gives two groups by unit and size. The 450
    // units make 900 groups; the receipts without a unit add four (6000 and the three small
    // sizes), and the rows of init() add three, 907 in all.
    c.execute(
        QStringLiteral("INSERT INTO sto_InDetail (mainID, fixSize, branchNum, weight, visible) "
                       "SELECT id, 1000 * (1 + id % 3), 2, 2.5, 1 FROM sto_In WHERE token = 'U'"));
}

// The grid's rows in the grid's order, one text each.
QStringList gridRows(StatsForm* w) {
    // Reads the model as it stands, so it sees just the rows loaded so far and triggers no further
    // reading. The order is kept because the paging test compares it.
    QStringList out;
    const orvo::grid::RecordsetModel* m = w->grid()->model();
    for (int r = 0; r < m->recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->displayText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// The tests share one database but build their own windows. init() puts the four basic receipts
// back before each test and each data row, so tests that add many units leave nothing behind for
// the next.
class TestStatsForm : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        // A test that fails returns early and may leave a window registered, and these are removed
        // before the next one starts.
        for (QWidget* w : orvo::ui::FormRegistry::forms())
            delete w;
        frmError::reset();
        // True means exact filters, false means substring. The flag is global, so it is set back
        // here, and tests that need the other mode change it before they load a window.
        var::queryFlag = true;
        // Lines go before the receipts they refer to through mainID.
        DE::cn().execute("DELETE FROM sto_InDetail");
        DE::cn().execute("DELETE FROM sto_In");
        // The pieces are powers of two, so a total tells which receipts were counted: 6 is 2 + 4,
        // the two inside 1 to 15 December, 7 adds the day before, and 14 adds the day after
        // instead. Weights equal the pieces, so both sums read the same. The times sit on the
        // edges of the days, where a wrong bound would show.
        receiptLine("甲", QDateTime(QDate(2003, 11, 30), QTime(23, 59, 59)), 6000, 1, 1);  // the day before
        receiptLine("甲", QDateTime(QDate(2003, 12, 1), QTime(0, 0)), 6000, 2, 2);  // first day, midnight
        receiptLine("乙", QDateTime(QDate(2003, 12, 15), QTime(23, 59, 59)), 5500, 4,
                    4);  // last day, its last second
        receiptLine("乙", QDateTime(QDate(2003, 12, 16), QTime(0, 0)), 600, 8, 8);  // the day after
    }

    void picksAtOpeningAndPanelOrder() {
        ReceiptTotal w;
        w.load();
        // The expected dates come from the server's date, as the window's do, since the local
        // clock may show another day. The text has no leading zeros, hence the single M and d in
        // the format.
        const QDate today = QDate::fromString(mainClass::getServerDate(), "yyyy-M-d");
        QCOMPARE(w.dateEnd(), today);
        QCOMPARE(w.dateBegin(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w.bar()->tool("myBand", "cap")->text(), QString("入库日期"));
        // The panel's rows in their own order, not the query's.
        QVERIFY(w.checkBox("submitCop")->y() < w.checkBox("fixSize")->y());
        QVERIFY(w.checkBox("fixSize")->y() < w.checkBox("madeDate")->y());
        QVERIFY(w.checkBox("madeDate")->y() < w.checkBox("branchNum")->y());
        // With both pickers empty, load() alone already runs over all dates: 乙 has 4 + 8 = 12 and
        // 甲 has 1 + 2 = 3, without a click on the run button.
        ReceiptTotal empty(true);
        empty.load();
        QVERIFY(!empty.dateBegin().isValid());
        QVERIFY(!empty.dateEnd().isValid());
        QCOMPARE(rows(&empty), (QStringList{"乙|12|12", "甲|3|3"}));
    }

    // The date pickers in the tool bar show their dates as the entry windows do, whole, and their
    // calendar in Chinese.
    void datePickersReadAsTheEntryWindows() {
        ReceiptTotal w;
        w.load();
        w.resize(900, 500);
        w.show();
        // Widths are settled only once the window is laid out and shown, so the size checks below
        // have to wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Two-digit months and days give the longest text a picker has to show.
        setRange(&w, QDate(2026, 12, 17), QDate(2026, 12, 31));
        QStringList texts;
        for (orvo::controls::DateEditor* picker : {w.pickerBegin(), w.pickerEnd()}) {
            QDateEdit* edit = picker->dateEdit();
            QVERIFY(edit->isVisible());
            texts << edit->text();
            // A picker narrower than its size hint would cut the date off, although text() would
            // still return it whole. The text check alone cannot notice that.
            QVERIFY2(edit->width() >= edit->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(edit->width()).arg(edit->sizeHint().width())));
            QCOMPARE(edit->locale().language(), QLocale::Chinese);
        }
        QCOMPARE(texts, (QStringList{"2026-12-17", "2026-12-31"}));
    }

    void dateRangeRule_data() {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("total");
        // The end day counts up to its last second: 15 December 23:59:59 is in and 16 December
        // 00:00 is out, so the total is 2 + 4.
        QTest::newRow("both days whole") << QDate(2003, 12, 1) << QDate(2003, 12, 15) << "6|6";
        QTest::newRow("open start") << QDate() << QDate(2003, 12, 15) << "7|7";
        QTest::newRow("open end") << QDate(2003, 12, 1) << QDate() << "14|14";
        QTest::newRow("all dates") << QDate() << QDate() << "15|15";
        QTest::newRow("one day") << QDate(2003, 12, 16) << QDate(2003, 12, 16) << "8|8";
        // An empty range is no error. An ungrouped sum over no rows still returns one row, with
        // NULL in both sums.
        QTest::newRow("begin after end") << QDate(2003, 12, 15) << QDate(2003, 12, 1) << "<null>|<null>";
    }
    void dateRangeRule() {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, total);
        ReceiptTotal w;
        w.load();
        // Unticking the unit leaves nothing to group by, so the result is a single row of totals.
        // The click is aimed near the left edge, where the box is drawn, as the widget can be
        // wider than its caption.
        QTest::mouseClick(w.checkBox("submitCop"), Qt::LeftButton, {}, QPoint(5, 5));
        setRange(&w, begin, end);
        w.btnExe_Click();
        QCOMPARE(rows(&w), QStringList{total});
        QVERIFY(frmError::shown().isEmpty());
    }

    void numberAndDateFilters_data() {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // The blanks around the number show that the filter's text is trimmed before it is read.
        QTest::newRow("number equal") << "fixSize" << true << " 6000 " << QStringList{"6000|3|3"};
        QTest::newRow("number, not one: no test")
            << "fixSize" << true << "abc" << QStringList{"5500|4|4", "6000|3|3", "600|8|8"};
        // In substring mode the number is matched as text: "600" is found in 6000 and 600 but not
        // in 5500.
        QTest::newRow("number contains") << "fixSize" << false << "600" << QStringList{"6000|3|3", "600|8|8"};
        // The sizes are matched in their whole-number form, so ".0" finds nothing, on either
        // engine.
        QTest::newRow("number contains, fraction") << "fixSize" << false << ".0" << QStringList{};
        QTest::newRow("date, the whole day")
            << "madeDate" << true << "2003-12-15" << QStringList{"2003-12-15 23:59:59|4|4"};
        // The text of the month matches the three December receipts and leaves out that of 30
        // November.
        QTest::newRow("date, the month")
            << "madeDate" << false << "2003-12"
            << QStringList{"2003-12-01 00:00:00|2|2", "2003-12-15 23:59:59|4|4", "2003-12-16 00:00:00|8|8"};
    }
    void numberAndDateFilters() {
        QFETCH(QString, dimension);
        QFETCH(bool, exact);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        var::queryFlag = exact;
        ReceiptTotal w;
        w.load();
        setRange(&w, QDate(), QDate());
        QTest::mouseClick(w.checkBox("submitCop"), Qt::LeftButton, {}, QPoint(5, 5));
        // With the unit unticked above, this dimension is the single grouping key, so the rows
        // start with its value.
        QTest::mouseClick(w.checkBox(dimension), Qt::LeftButton, {}, QPoint(5, 5));
        w.setFilterText(dimension, value);
        w.btnExe_Click();
        QStringList got = rows(&w);
        // Dates come back as dates: show them as the stored text.
        for (QString& r : got)
            r.replace(QLatin1Char('T'), QLatin1Char(' ')).replace(QStringLiteral(".000"), QString());
        QCOMPARE(got, expected);
        QVERIFY(frmError::shown().isEmpty());
    }

    // A filter the run cannot read shows its error and keeps the result shown, rather than
    // counting every row.
    void aFilterThatCannotBeRead_data() {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("value");
        QTest::newRow("a number that must be one") << "branchNum" << true << "x";
        QTest::newRow("an exact date that is none") << "madeDate" << true << "abc";
    }
    void aFilterThatCannotBeRead() {
        QFETCH(QString, dimension);
        QFETCH(bool, exact);
        QFETCH(QString, value);
        var::queryFlag = exact;
        ReceiptTotal w;
        w.load();
        // Taken from the run that load() made, to compare with after the refused run.
        const int before = w.result().recordCount();
        QTest::mouseClick(w.checkBox(dimension), Qt::LeftButton, {}, QPoint(5, 5));
        w.setFilterText(dimension, value);
        w.btnExe_Click();
        // Exactly one error, reported under the name of the run's handler.
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("btnExe_Click"));
        QCOMPARE(w.result().recordCount(), before);
    }

    // A control character typed into a ticked filter is refused with a message, on every kind of
    // filter and in both modes, before anything runs: PostgreSQL takes no NUL in a statement.
    void controlCharacterInAFilter_data() {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("value");
        // The NUL stands between other characters, and a QString keeps what follows it. Code that
        // treats the text as ending at NUL would see a harmless filter.
        const QString nul = QStringLiteral("甲") + QChar(0) + QStringLiteral("a");
        const QString escape = QStringLiteral("6") + QChar(0x1b);
        // Both modes get the same five cases, ten rows in all. The mode is part of the row's name
        // so that the names stay unique.
        for (const bool exact : {true, false}) {
            const char* mode = exact ? "exact" : "substring";
            QTest::addRow("text, NUL, %s", mode) << "submitCop" << exact << nul;
            QTest::addRow("text, escape, %s", mode) << "submitCop" << exact << escape;
            QTest::addRow("number, NUL, %s", mode) << "fixSize" << exact << QStringLiteral("6000") + QChar(0);
            // This text is no number either, yet the message about control characters is expected
            // and not the number error: the check has to come before the filters are parsed.
            QTest::addRow("number that must be one, %s", mode) << "branchNum" << exact << escape;
            QTest::addRow("date, NUL, %s", mode) << "madeDate" << exact << QStringLiteral("2003") + QChar(0);
        }
    }
    void controlCharacterInAFilter() {
        QFETCH(QString, dimension);
        QFETCH(bool, exact);
        QFETCH(QString, value);
        var::queryFlag = exact;
        ReceiptTotal w;
        w.load();
        const QStringList before = rows(&w);
        // The unit is ticked from the start, and a click would untick it and take its filter out
        // of the run.
        if (!w.checkBox(dimension)->isChecked())
            QTest::mouseClick(w.checkBox(dimension), Qt::LeftButton, {}, QPoint(5, 5));
        w.setFilterText(dimension, value);
        // init() does not clear the messages, so the count below needs this to start from zero.
        orvo::ui::Messages::reset();
        w.btnExe_Click();
        QCOMPARE(orvo::ui::Messages::shown().size(), 1);
        // The message opens with the caption of the check box, so the user knows which filter is
        // meant.
        QCOMPARE(orvo::ui::Messages::shown().first().text,
                 w.checkBox(dimension)->text() + QStringLiteral("不能含有控制字符!"));
        QVERIFY(frmError::shown().isEmpty());
        QCOMPARE(rows(&w), before);
    }

    // A grouped run shows its first groups and reads the others as the grid is scrolled to its
    // end (Ctrl+End, `scrolls` times or until every group is read), then the rest at once: in the
    // end the grid holds what the whole statement gives, in its order, nulls and filters
    // included, whatever the first grouping key's type.
    void groupsReadAsScrolled_data() {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QString>("unitFilter");
        QTest::addColumn<bool>("datesIndexed");
        QTest::addColumn<int>("scrolls");
        QTest::addColumn<bool>("paged");
        const QStringList unitSize{"submitCop", "fixSize"};
        const QStringList hourUnit{"madeDate", "submitCop"};
        // An upper limit for the scrolling loop, which stops earlier once no groups are left.
        const int all = 50;
        QTest::newRow("unit, then size") << unitSize << QString() << true << all << true;
        QTest::newRow("unit, then size: the rest at once") << unitSize << QString() << true << 0 << true;
        QTest::newRow("unit, then size: the rest after a block")
            << unitSize << QString() << true << 1 << true;
        QTest::newRow("hour, then unit") << hourUnit << QString() << true << all << true;
        QTest::newRow("hour, then unit: the rest after a block")
            << hourUnit << QString() << true << 1 << true;
        // The same grouping as above with the date not indexed: the run is not split into blocks,
        // so nothing is left to scroll for.
        QTest::newRow("hour first, no index: whole") << hourUnit << QString() << false << 0 << false;
        // There are six sizes in all (600, 1000, 2000, 3000, 5500 and 6000), so the first block
        // already holds everything.
        QTest::newRow("size alone: one block") << QStringList{"fixSize"} << QString() << true << 0 << false;
        // The substring matches all 450 units and leaves out 甲, 乙 and the receipts without a unit,
        // so 900 groups remain to be paged.
        QTest::newRow("unit filtered") << unitSize << QStringLiteral("单位") << true << all << true;
    }
    void groupsReadAsScrolled() {
        QFETCH(QStringList, ticks);
        QFETCH(QString, unitFilter);
        QFETCH(bool, datesIndexed);
        QFETCH(int, scrolls);
        QFETCH(bool, paged);
        manyUnits();
        // Substring mode, because the unit filter is only a part of the names. An empty filter
        // text sets no test.
        var::queryFlag = false;
        ReceiptTotal w(false, datesIndexed);
        w.load();
        w.show();
        setRange(&w, QDate(), QDate());
        for (const char* key : {"madeDate", "submitCop", "fixSize", "branchNum"})
            w.checkBox(key)->setChecked(ticks.contains(key));
        w.setFilterText("submitCop", unitFilter);
        w.btnExe_Click();
        const StatsQuery q = w.currentQuery();
        // The reference: the whole statement run at once and shown in a plain grid, so that its
        // cells pass through the same display formatting as the window's.
        orvo::db::Recordset all = DE::cn().query(q.sql, q.params);
        orvo::grid::DataGrid bare;
        bare.setDataSource(&all);
        QCOMPARE(w.grid()->model()->recordCount() < all.recordCount(), paged);
        QCOMPARE(w.hasMoreGroups(), paged);
        // Only a lower bound, since one leading key can bring several rows, as a unit does with
        // its two sizes. A statement with fewer groups than a block must be shown whole. The cast
        // gives std::min two values of one type.
        QVERIFY(w.grid()->model()->recordCount() >= std::min(int(StatsForm::kBlockKeys), all.recordCount()));
        QTableView* view = w.grid()->view();
        view->setFocus();
        for (int i = 0; i < scrolls && w.hasMoreGroups(); ++i) {
            const int before = w.grid()->model()->recordCount();
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::processEvents();
            // A scroll must either bring rows or settle that none were left. Without this check a
            // grid that had stopped reading would go unnoticed, as readAll() below fetches the
            // rest anyway.
            QVERIFY(w.grid()->model()->recordCount() > before || !w.hasMoreGroups());
        }
        w.readAll();
        QVERIFY(!w.hasMoreGroups());
        QStringList expected;
        for (int r = 0; r < bare.model()->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < bare.model()->columnCount(); ++c)
                cells << bare.model()->displayText(r, c);
            expected << cells.join(QLatin1Char('|'));
        }
        // Compared unsorted, so a group lost, repeated or misplaced at the border of two blocks
        // fails the test.
        QCOMPARE(gridRows(&w), expected);
    }

    // What needs every group reads those not read yet first: a header sort, the result.
    void sortAndResultSeeEveryGroup() {
        manyUnits();
        ReceiptTotal w;
        w.load();
        w.show();
        setRange(&w, QDate(), QDate());
        // Together with the unit, ticked from the start, this gives far more groups than one
        // block.
        w.checkBox("fixSize")->setChecked(true);
        w.btnExe_Click();
        const StatsQuery q = w.currentQuery();
        const int groups = DE::cn().query(q.sql, q.params).recordCount();
        QVERIFY(w.hasMoreGroups());
        QHeaderView* head = w.grid()->view()->horizontalHeader();
        // A header handles the mouse in its viewport, so the click goes there and not to the
        // header itself.
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                          QPoint(head->sectionViewportPosition(0) + 5, head->height() / 2));
        QVERIFY(!w.grid()->dataSource()->sort().isEmpty());
        // Sorting only the loaded block would put its rows in order and leave the others out, so
        // the click has to complete the grid first.
        QCOMPARE(w.grid()->model()->recordCount(), groups);
        // Running again returns to a first block, so that result() is tested from a partly read
        // grid. It fills the grid as well, not just the recordset it returns.
        w.btnExe_Click();
        QVERIFY(w.hasMoreGroups());
        QCOMPARE(w.result().recordCount(), groups);
        QCOMPARE(w.grid()->model()->recordCount(), groups);
    }

    // A grouping of groups is read whole, as a plain run reads it, its groupings hashed on
    // PostgreSQL (sorting them was the slower plan the planner chose on a guess).
    void regroupedRunHashes() {
        ReceiptTotal plain;
        plain.load();
        setRange(&plain, QDate(), QDate());
        plain.btnExe_Click();
        Regrouped w;
        w.load();
        setRange(&w, QDate(), QDate());
        w.btnExe_Click();
        QVERIFY(!w.hasMoreGroups());
        QCOMPARE(rows(&w), rows(&plain));
        // SQLite has no such planner setting, so the comparison of rows above is all that applies
        // to it.
        if (DE::cn().engine() != orvo::db::Engine::PostgreSQL)
            return;
        w.setting = true;
        w.btnExe_Click();
        // Sorting is off while the regrouped statement runs, and the next line checks that the
        // connection has it on again afterwards, so other statements are planned as usual.
        QCOMPARE(rows(&w), QStringList{"off"});
        QCOMPARE(DE::cn().scalar("SELECT current_setting('enable_sort')").toString(), QStringLiteral("on"));
    }

    void pivotQueryAndExtraTool() {
        ReceiptTotal w;
        w.load();
        setRange(&w, QDate(2003, 12, 1), QDate(2003, 12, 15));
        // Set to show that the pivot ignores it: the parameters below hold nothing but the two
        // dates.
        w.setFilterText("submitCop", "甲");
        const StatsQuery q = w.pivotQuery();
        // The upper bound is the day after the end day and is itself excluded, which is how the
        // 15th counts whole.
        QCOMPARE(q.params, (QVariantList{QDate(2003, 12, 1), QDate(2003, 12, 16)}));
        // All four dimensions are in the order, in the setup's sequence, although only the unit is
        // ticked.
        QVERIFY(q.sql.endsWith("ORDER BY sto_In.madeDate, sto_In.submitCop, fixSize, branchNum"));
        const orvo::db::Recordset rs = DE::cn().query(q.sql, q.params);
        // The receipts of 1 and 15 December, one of 甲 and one of 乙. Had the filter applied, there
        // would be one row.
        QCOMPARE(rs.recordCount(), 2);
        // A key from the setup's extra tools ends up in extraTool, which the test window records.
        w.bar()->clickTool("myBand", "printTotal");
        QCOMPARE(w.extra, QStringList{"printTotal"});
        // The pivot window is not registered here: the tool opens nothing.
        w.bar()->clickTool("myBand", "advance");
        QVERIFY(!FormFactory::openWindow("frmTestAnaly"));
    }
};

ORVO_TEST_MAIN(TestStatsForm)
#include "tst_statsform.moc"
