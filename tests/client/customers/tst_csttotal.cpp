// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The customer statistics through their real window: every dimension filtered in exact and in
// substring mode, the count per live contact, no dimension ticked, an empty result, the header
// sort, a failing run that keeps the shown result, printing, the pick lists read once, and the
// pivot window's query taken from the window's pieces.
#include "client/core/filterDataList.h"
#include "client/customers/frmCstTotal.h"
#include "client/forms/FormKit.h"
#include "client/reports/rptAutoReport.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace csttest;

namespace {

// The cast gives null when "cstTotal" opens as another type; openingRunsTheDefaultGrouping checks
// for that, while most tests use the pointer directly.
frmCstTotal* openTotalCsttotal() {
    return qobject_cast<frmCstTotal*>(FormFactory::open(QStringLiteral("cstTotal")));
}

// The result's rows as "value|value|...|count", sorted (the engines order Nulls differently).
QStringList rows(StatsForm* w, bool sorted = true) {
    // Null becomes "<null>", so an expected row can tell a Null group from one with an empty
    // string.
    QStringList out;
    for (const QVariantList& row : w->result().visibleRows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    // The sort compares character codes, so expected lists must be written in that order: " 李|1"
    // comes before "<null>|1", and that before "王经理|2". Pass sorted = false to see the order the
    // window itself shows.
    if (sorted)
        out.sort();
    return out;
}

// Brings the boxes to exactly the given keys, clicking only those whose state differs, since a
// click toggles. A key that matches no dimension is passed over without a failure. The click lands
// 5 pixels from the left edge, at the box's indicator, because the middle of a wide box may lie
// outside its clickable part.
void tickOnlyCsttotal(StatsForm* w, const QStringList& keys) {
    for (const StatsDimension& d : w->setup().dimensions) {
        QCheckBox* box = w->checkBox(d.key);
        if (box->isChecked() != keys.contains(d.key))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
}

// A stand-in for the customer pivot window: it runs the statistics window's pivot query.
class PivotWindow : public QWidget {
public:
    // Static, so the test can read the column names without a pointer to the window that the
    // factory created.
    static inline QStringList columns;
    // Takes the query from the statistics window, so that window must be open before this runs.
    // Only the column names are kept, but the database still has to accept the whole statement to
    // return them.
    void load() {
        auto* total = qobject_cast<StatsForm*>(FormFactory::openWindow(QStringLiteral("cstTotal")));
        const StatsQuery q = total->pivotQuery();
        const orvo::db::Recordset rs = cn().query(q.sql, q.params);
        columns.clear();
        for (const orvo::db::Field& f : rs.fields())
            columns << f.name;
    }
};

}  // namespace

// One database object serves the whole run, and the customers are set up afresh before each test
// function and each data row. Changes such as the customer added in openingRunsTheDefaultGrouping
// therefore don't reach the counts of later tests. Most tests drive the window by real clicks and
// keys, then compare its result as text and check that errorProcs stayed empty.
class TestCstTotal : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    // Resets while the database object still exists, then releases it.
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        statisticsCustomers();
    }

    void openingRunsTheDefaultGrouping() {
        frmCstTotal* w = openTotalCsttotal();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("客户资料统计"));
        // Positions in the setup's dimension list, whose order is that of the pivot columns: short
        // name, area, chief and address are ticked; full name (1), status (5) and contact (6) are
        // not.
        QCOMPARE(w->tickedDimensions(), (QList<int>{0, 2, 3, 4}));
        QStringList titles;
        for (const orvo::db::Field& f : w->result().fields())
            titles << f.name;
        QCOMPARE(titles, (QStringList{"客户简称", "客户区域", "负责人", "地址", "记录数"}));
        // A customer counts once per live contact, and once without any.
        QCOMPARE(rows(w), (QStringList{"A_1%|<null>|<null>|<null>|1", "恒通|华北|王经理|津南路|2",
                                       "达美|华南| 李|广州|1"}));
        // Filters show for the ticked boxes only; a list is read when it first drops down, once,
        // and keeps what was typed.
        QVERIFY(w->filter("simpleName")->isVisible());
        QVERIFY(!w->filter("cstName")->isVisible());
        auto* combo = qobject_cast<QComboBox*>(w->filter("simpleName"));
        // Still empty after the opening run: running the query doesn't fill the pick list, F4
        // below does.
        QCOMPARE(combo->count(), 0);
        combo->setEditText("恒");
        QTest::keyClick(combo, Qt::Key_F4);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("恒"));
        combo->hidePopup();
        // A fourth short name now exists, so a list read again on the second F4 would show 4
        // entries instead of 3.
        customer("新客户");
        w->btnExe_Click();
        QTest::keyClick(combo, Qt::Key_F4);
        QCOMPARE(combo->count(), 3);
        combo->hidePopup();
        QVERIFY(errorProcs().isEmpty());
    }

    // A filter's drop-down lists its getter's values, each as the text the list gives, in the
    // getter's order; after the first drop-down the box completes a typed value from them.
    void pickListsShowTheirValues_data() {
        // "华" begins both 华北 and 华南, so that row also fixes which one is offered first. The
        // contact dimension has no row here.
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        QTest::newRow("short name") << "simpleName"
                                    << "恒"
                                    << "恒通";
        QTest::newRow("full name") << "cstName"
                                   << "达"
                                   << "达美铝材";
        QTest::newRow("area") << "area"
                              << "华"
                              << "华北";
        QTest::newRow("chief") << "chief"
                               << "王"
                               << "王经理";
        QTest::newRow("address") << "address"
                                 << "广"
                                 << "广州";
        QTest::newRow("status") << "active"
                                << "非"
                                << "非活动";
    }
    void pickListsShowTheirValues() {
        QFETCH(QString, dimension);
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        frmCstTotal* w = openTotalCsttotal();
        QVERIFY(w);
        tickOnlyCsttotal(w, {dimension});
        const StatsDimension* d = nullptr;
        for (const StatsDimension& each : w->setup().dimensions)
            if (each.key == dimension)
                d = &each;
        // Stops here if the key names no dimension or the dimension has no list getter, as both
        // are used below.
        QVERIFY(d && d->listSource);
        QStringList expected;
        const orvo::db::Recordset values = d->listSource();
        // An empty listField means the getter's first column; a name must be found among the
        // getter's fields, which the next check ensures.
        const int field = d->listField.isEmpty() ? 0 : values.fieldIndex(d->listField);
        QVERIFY(field >= 0);
        for (const QVariantList& row : values.visibleRows())
            expected << orvo::client::formkit::cellText(row.value(field));
        // With a single value, neither the order nor the End key below would prove anything.
        QVERIFY(expected.size() >= 2);

        auto* combo = qobject_cast<QComboBox*>(w->filter(dimension));
        QVERIFY(combo && combo->isVisible());
        QTest::keyClick(combo, Qt::Key_F4);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, expected);
        // Listed from the buffer the getter's values were read into, not copied into a string each.
        QVERIFY(dynamic_cast<orvo::client::filterDataList::PickTextsModel*>(combo->model()));
        // findText returns the first match, so this also fails if the last value appears earlier
        // in the list. The cast gives QCOMPARE the same type on both sides.
        QCOMPARE(combo->findText(expected.last()), int(expected.size()) - 1);
        // End in the open list goes to the last value, Return takes it.
        QAbstractItemView* list = combo->view();
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(combo->currentText(), expected.last());

        // The box's own completer offers the values that begin with what is typed.
        QCompleter* completer = combo->completer();
        QVERIFY(completer);
        // currentCompletion gives the first match for the prefix, so "达" must yield 达美铝材.
        completer->setCompletionPrefix(typed);
        QCOMPARE(completer->currentCompletion(), completed);
        QVERIFY(errorProcs().isEmpty());
    }

    void filters_data() {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Exact mode.
        QTest::newRow("short name") << "simpleName" << true << "恒通" << QStringList{"恒通|2"};
        // In exact mode the short name is still matched as a pattern: % stands for the rest of 恒通.
        // The full name is compared literally, so "恒通%" finds nothing further down.
        QTest::newRow("short name is a pattern") << "simpleName" << true << "恒%" << QStringList{"恒通|2"};
        QTest::newRow("short name, _ and %") << "simpleName" << true << "A_1%" << QStringList{"A_1%|1"};
        QTest::newRow("short name, letter case") << "simpleName" << true << "a_1%" << QStringList{"A_1%|1"};
        QTest::newRow("full name") << "cstName" << true << "恒通铝业" << QStringList{"恒通铝业|2"};
        QTest::newRow("full name, no wildcard") << "cstName" << true << "恒通%" << QStringList{};
        QTest::newRow("area") << "area" << true << "华北" << QStringList{"华北|2"};
        QTest::newRow("area, part") << "area" << true << "华" << QStringList{};
        // The chief is stored as " 李" with a leading space, and neither side is trimmed in exact
        // mode; the next row finds it by typing the space.
        QTest::newRow("chief, not trimmed") << "chief" << true << "李" << QStringList{};
        QTest::newRow("chief, as stored") << "chief" << true << " 李" << QStringList{" 李|1"};
        QTest::newRow("address") << "address" << true << "广州" << QStringList{"广州|1"};
        // Here the typed text is trimmed, as " 活动 " finds 活动.
        QTest::newRow("status 活动") << "active" << true << " 活动 " << QStringList{"活动|2"};
        // Grouping goes by the stored value and not by the text shown, so 0 and Null give two rows
        // that read the same.
        QTest::newRow("status 非活动: 0 and Null apart")
            << "active" << true << "非活动" << QStringList{"非活动|1", "非活动|1"};
        QTest::newRow("contact, trimmed both sides")
            << "conactorName" << true << "王五" << QStringList{" 王五 |1"};
        // The "<null>" row is A_1%, which has no area; an equality test against an empty string
        // would drop all three rows.
        QTest::newRow("empty: no test")
            << "area" << true << "" << QStringList{"<null>|1", "华北|2", "华南|1"};
        // The run must also leave errorProcs empty, so a quote may not break the statement.
        QTest::newRow("a quote is a character") << "cstName" << true << "恒'" << QStringList{};
        // Substring mode.
        QTest::newRow("empty matches Null too")
            << "chief" << false << "" << QStringList{" 李|1", "<null>|1", "王经理|2"};
        QTest::newRow("full name, trimmed")
            << "cstName" << false << " 铝 " << QStringList{"恒通铝业|2", "达美铝材|1"};
        // As a literal character % would find only A_1%; all three rows show that it acts as a
        // wildcard here too.
        QTest::newRow("short name, %")
            << "simpleName" << false << "%" << QStringList{"A_1%|1", "恒通|2", "达美|1"};
        // 非活动 contains 活动, so a substring search returns the inactive groups as well.
        QTest::newRow("status contains 活动")
            << "active" << false << "活动" << QStringList{"活动|2", "非活动|1", "非活动|1"};
        QTest::newRow("contact") << "conactorName" << false << " 三" << QStringList{"张三|1"};
        // The typed value is one backslash and 津. If the backslash were taken as an escape, the
        // pattern would match 津南路; PostgreSQL's LIKE escapes with it by default and SQLite's
        // doesn't, so both engines must agree on no rows.
        QTest::newRow("address, backslash") << "address" << false << "\\津" << QStringList{};
        QTest::newRow("area, no match") << "area" << false << "东北" << QStringList{};
    }
    void filters() {
        QFETCH(QString, dimension);
        QFETCH(bool, exact);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        // True selects exact comparison, false substring search. The flag is global and not part
        // of the window.
        var::queryFlag = exact;
        frmCstTotal* w = openTotalCsttotal();
        tickOnlyCsttotal(w, {dimension});
        w->setFilterText(dimension, value);
        QTest::mouseClick(w->runButton(), Qt::LeftButton);
        QCOMPARE(rows(w), expected);
        QVERIFY(errorProcs().isEmpty());
    }

    void noDimensionAndEmptyResult() {
        frmCstTotal* w = openTotalCsttotal();
        tickOnlyCsttotal(w, {});
        w->btnExe_Click();
        // With nothing to group by, one total remains: 2 for 恒通, 1 for 达美 and 1 for A_1%, which
        // has no contact.
        QCOMPARE(rows(w), QStringList{"4"});
        QCOMPARE(w->result().fields().size(), 1);
        tickOnlyCsttotal(w, {"area"});
        w->setFilterText("area", "东北");
        w->btnExe_Click();
        QCOMPARE(w->result().recordCount(), 0);
        // An empty result keeps its columns, the area and the count.
        QCOMPARE(w->grid()->columnCount(), 2);
    }

    void headerSortAndFailure() {
        frmCstTotal* w = openTotalCsttotal();
        tickOnlyCsttotal(w, {"simpleName"});
        w->btnExe_Click();
        QHeaderView* header = w->grid()->view()->horizontalHeader();
        auto click = [&](int section) {
            // A header is a scroll area, so mouse events go to its viewport, and the x position
            // must be in viewport coordinates to hit the section even when scrolled.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        click(1);
        QCOMPARE(w->result().sort(), QString("记录数"));
        click(1);
        QCOMPARE(w->result().sort(), QString("记录数 DESC"));
        // Read unsorted to see the real order. Only the first row is checked, because the other
        // two tie at 1 and their order isn't fixed.
        QCOMPARE(rows(w, false).first(), QString("恒通|2"));
        click(1);
        QCOMPARE(w->result().sort(), QString("记录数"));
        // Leaves the count descending, so the click on column 0 shows that a newly chosen column
        // starts ascending and doesn't take over the old direction.
        click(1);
        click(0);
        QCOMPARE(w->result().sort(), QString("客户简称"));
        // A run after sorting shows the new result in the query's own order.
        w->btnExe_Click();
        QCOMPARE(w->result().sort(), QString());

        // A failing run keeps the result shown, with its sort.
        click(1);
        // Renaming a table that the statement joins makes the run fail in the database itself.
        cn().execute("ALTER TABLE conactor RENAME TO conactor_gone");
        w->btnExe_Click();
        // Renamed back before the checks: a failing QCOMPARE returns from the function at once and
        // would leave the table missing for later tests.
        cn().execute("ALTER TABLE conactor_gone RENAME TO conactor");
        QCOMPARE(errorProcs(), QStringList{"btnExe_Click"});
        // These are the three short names from the earlier run, not an emptied grid.
        QCOMPARE(w->result().recordCount(), 3);
        QCOMPARE(w->result().sort(), QString("记录数"));
    }

    void printAndPivot() {
        frmCstTotal* w = openTotalCsttotal();
        w->bar()->clickTool("myBand", "print");
        QVERIFY(rptAutoReport::current());
        QCOMPARE(rptAutoReport::current()->title, QString("客户资料统计"));
        QCOMPARE(rptAutoReport::current()->formCaption, QString("打印预览"));
        rptAutoReport::end();

        // No pivot window registered: nothing opens.
        w->bar()->clickTool("myBand", "advance");
        // This lookup must find nothing while the name is unregistered, so the registration below
        // has to be undone at the end of the test.
        QVERIFY(!FormFactory::openWindow("frmCstAnaly"));
        // Registered: it opens, and every dimension's statement part runs without a filter.
        FormFactory::registerForm("frmCstAnaly", "frmCstAnaly", &FormFactory::loaded<PivotWindow>);
        var::queryFlag = true;
        // No area has this name, so a pivot query that took over the window's filter would carry
        // it as a parameter; the check on q.params below rules that out.
        w->setFilterText("area", "不存在");
        w->bar()->clickTool("myBand", "advance");
        QVERIFY(FormFactory::openWindow("frmCstAnaly"));
        // All seven dimensions appear with the count last, although the window has only its four
        // default boxes ticked.
        QCOMPARE(PivotWindow::columns, (QStringList{"客户简称", "客户全称", "客户区域", "负责人", "地址",
                                                    "当前状态", "联系人", "记录数"}));
        const StatsQuery q = w->pivotQuery();
        QVERIFY(q.params.isEmpty());
        // The order follows the dimension list. The short name is sorted by its bare name, the
        // others by table and column.
        QVERIFY(
            q.sql.endsWith("ORDER BY simpleName, customer.name, area.area, customer.chief, customer.address, "
                           "customer.active, conactor.name"));
        // The window is looked up by its registered name, so it is deleted before that name is
        // removed.
        delete FormFactory::openWindow("frmCstAnaly");
        FormFactory::unregisterForm("frmCstAnaly");
        QVERIFY(errorProcs().isEmpty());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
ORVO_TEST_MAIN(TestCstTotal)
#include "tst_csttotal.moc"
