// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The statistics and pivots of die uses, trials, scrap and repair through their real windows: the
// use statistics' date range (the end date counts, the next day not), the scrap statistics' die
// throughput (counted once per die, also with two live scrap records) and ledger, the trial
// statistics' hidden ledger tool, the repair statistics' counts and the repair pivot's rows over
// the statistics' range.
#include "client/dies/frmModelFixAnaly.h"
#include "client/dies/frmModelFixTotal.h"
#include "client/dies/frmModelRejectAnaly.h"
#include "client/dies/frmModelRejectTotal.h"
#include "client/dies/frmModelTestAnaly.h"
#include "client/dies/frmModelTestTotal.h"
#include "client/dies/frmModelUseAnaly.h"
#include "client/dies/frmModelUseTotal.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>

using namespace dietest;
using statstest::setRange;

namespace {

// W is the window class expected behind `key`; the result is null if the factory gives another
// class, so the tests check it before use.
template <class W>
W* openStats(const char* key) {
    return qobject_cast<W*>(FormFactory::open(QString::fromLatin1(key)));
}

// Sets each box to ticked or unticked, so no grouping from an earlier run stays on, and then runs
// the statistics. An empty list unticks all of them and gives one total row. A key that is not
// among the dimensions is ignored without a sign.
void tickModeltotals(StatsForm* stats, const QStringList& keys) {
    for (const StatsDimension& d : stats->setup().dimensions)
        stats->checkBox(d.key)->setChecked(keys.contains(d.key));
    stats->runButton()->click();
}

// The result's rows as "<cell>|<cell>|..." texts ("-" for Null), sorted (the engines order Null
// differently).
QStringList rows(StatsForm* stats) {
    QStringList out;
    for (const QVariantList& row : stats->result().visibleRows()) {
        QStringList cells;
        for (const QVariant& v : row) {
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (v.typeId() == QMetaType::QString)
                cells << v.toString();
            else
                cells << QString::number(v.toDouble(), 'g', 6);
        }
        out << cells.join(QLatin1Char('|'));
    }
    // After sorting, a comparison with these texts says nothing about the order of the rows in the
    // window.
    out.sort();
    return out;
}

// `day` is text so that a time can follow the date; an invalid `dieId` stores NULL, a use without
// a die.
void useOn(const QVariant& dieId, const QString& day, double tonnes, int pieces, int visible = 1) {
    cn().insert(
        "INSERT INTO modelUse (modelID, useDate, pinchWeight, ingotBranch, visible) "
        "VALUES (?, ?, ?, ?, ?)",
        {dieId, day, tonnes, pieces, visible});
}

// The texts are the same in each record, so two repairs of one die on one day cannot be told apart
// by any of these columns.
void repair(qint32 dieId, const QDate& day, int visible = 1) {
    cn().insert(
        "INSERT INTO modelFix (modelID, madeDate, fixPsn, sendPsn, bug, fixWay, visible) "
        "VALUES (?, ?, '李师傅', '张三', '裂纹', '补焊', ?)",
        {dieId, day.toString(Qt::ISODate), visible});
}

// Empty when there is no ledger or it is not showing, so one comparison checks both that the
// ledger opened and which title it has. The page header must have an item "title", as the result
// of find is used unchecked.
QString ledgerTitle() {
    rptModelTotal* ledger = rptModelTotal::current();
    if (!ledger || !ledger->isShowing())
        return QString();
    orvo::report::ReportLayout layout = ledger->layout();
    return layout.pageHeader.find(QStringLiteral("title"))->text;
}

}  // namespace

class TestModelTotals : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        // Each statistics window is registered together with its pivot; the tests open the pivots
        // by these keys, so both must be known before a test starts.
        FormFactory::registerForm("modelUseTotal", "frmModelUseTotal",
                                  &FormFactory::loaded<frmModelUseTotal>);
        FormFactory::registerForm("frmModelUseAnaly", "frmModelUseAnaly",
                                  &FormFactory::loaded<frmModelUseAnaly>);
        FormFactory::registerForm("rejectModelTotal", "frmModelRejectTotal",
                                  &FormFactory::loaded<frmModelRejectTotal>);
        FormFactory::registerForm("frmModelRejectAnaly", "frmModelRejectAnaly",
                                  &FormFactory::loaded<frmModelRejectAnaly>);
        FormFactory::registerForm("modelTestTotal", "frmModelTestTotal",
                                  &FormFactory::loaded<frmModelTestTotal>);
        FormFactory::registerForm("frmModelTestAnaly", "frmModelTestAnaly",
                                  &FormFactory::loaded<frmModelTestAnaly>);
        FormFactory::registerForm("modelFixTotal", "frmModelFixTotal",
                                  &FormFactory::loaded<frmModelFixTotal>);
        FormFactory::registerForm("frmModelFixAnaly", "frmModelFixAnaly",
                                  &FormFactory::loaded<frmModelFixAnaly>);
    }

    void useStatistics() {
        const qint32 a = die("U-A");
        const qint32 gone = die("U-gone", "B系列", QVariant(), 0);
        // The piece counts are powers of two, so a sum tells exactly which uses went into it.
        useOn(a, "2026-03-01", 1, 1);            // the begin date
        useOn(a, "2026-03-31 23:30:00", 10, 2);  // the end date
        useOn(a, "2026-04-01", 7, 4);            // the day after
        useOn(a, "2026-03-10", 100, 8, 0);       // voided
        useOn(gone, "2026-03-10", 2, 16);        // a die voided in the register still counts
        useOn(QVariant(), "2026-03-10", 3, 32);  // no die
        auto* stats = openStats<frmModelUseTotal>("modelUseTotal");
        QVERIFY(stats);
        // At opening: this month up to the server's day.
        QCOMPARE(stats->dateEnd(), QDate::currentDate());
        QCOMPARE(stats->dateBegin(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        setRange(stats, QDate(2026, 3, 1), QDate(2026, 3, 31));
        tickModeltotals(stats, {});
        // Pieces, then tonnes: 1 + 2 + 16 + 32 = 51 and 1 + 10 + 2 + 3 = 16. The use of 1 April (4
        // pieces) and the voided one (8) are missing.
        QCOMPARE(rows(stats), QStringList{"51|16"});
        tickModeltotals(stats, {"catlog", "token"});
        // The same 51 pieces split by die: U-A has 1 + 2 = 3 pieces and 1 + 10 = 11 t. The use
        // without a die keeps a row of its own with Null for series and number.
        QCOMPARE(rows(stats), (QStringList{"-|-|32|3", "A系列|U-A|3|11", "B系列|U-gone|16|2"}));
        // An invalid begin date leaves the range open at that end.
        setRange(stats, QDate(), QDate(2026, 3, 31));
        tickModeltotals(stats, {"madeDate"});
        // The dates are 1, 10 and 31 March; the two live uses of 10 March share a row.
        QCOMPARE(stats->result().recordCount(), 3);

        stats->bar()->clickTool("myBand", "advance");
        auto* pivot = qobject_cast<PivotForm*>(FormFactory::openWindow(QStringLiteral("frmModelUseAnaly")));
        QVERIFY(pivot);
        QCOMPARE(pivot->windowTitle(), QString("模具使用情况分析"));
        // The pivot has a row per use, not per date: five uses are live, and the one of 1 April
        // lies after the end date.
        QCOMPARE(cn().query(pivot->statement()).recordCount(), 4);
        QVERIFY(errorProcs().isEmpty());
    }

    void scrapStatistics() {
        // The die's throughput is the 50 t of its register entry plus its live uses, 10 + 20,
        // which makes 80; the voided 5 t must not show.
        const qint32 a = die("D50", "A系列", 50.0);
        useOn(a, "2026-02-01", 10, 1);
        useOn(a, "2026-02-02", 20, 1);
        useOn(a, "2026-02-03", 5, 1, 0);
        scrap(a, QDate(2026, 3, 1));
        scrap(die("D0", "A系列"), QDate(2026, 3, 2));
        // Older data: two live scrap records of one die; it counts once, under the earlier date.
        const qint32 twice = die("D7", "B系列", 7.0);
        scrap(twice, QDate(2026, 3, 9));
        scrap(twice, QDate(2026, 3, 3));
        // Neither this die, voided in the register, nor the next one, whose scrap record is
        // voided, may appear. Their 1000 t would stand out in any sum.
        scrap(die("D-voided", "B系列", 1000.0, 0), QDate(2026, 3, 4));
        scrap(die("D-scrap-voided", "B系列", 1000.0), QDate(2026, 3, 4), 0);
        auto* stats = openStats<frmModelRejectTotal>("rejectModelTotal");
        QVERIFY(stats);
        QVERIFY(!stats->dateBegin().isValid());
        QVERIFY(!stats->dateEnd().isValid());
        // Read without a click on the run button: the window has already run at opening, grouped
        // by series and number. D0 has neither a register figure nor uses and shows 0, not Null.
        QCOMPARE(rows(stats), (QStringList{"A系列|D0|0", "A系列|D50|80", "B系列|D7|7"}));
        stats->bar()->clickTool("myBand", "printTotal");
        QCOMPARE(ledgerTitle(), QString("报废模具台帐"));
        tickModeltotals(stats, {});
        // 80 + 0 + 7; counting D7 once per scrap record would give 94.
        QCOMPARE(rows(stats), QStringList{"87"});
        tickModeltotals(stats, {"rejectDate"});
        // 1, 2 and 3 March; D7's second record, of 9 March, adds no row.
        QCOMPARE(stats->result().recordCount(), 3);
        // Both ends of the range count. D50, scrapped on 1 March, drops out, which leaves D0's 0
        // for its series, while D7 stays by its earlier date.
        setRange(stats, QDate(2026, 3, 2), QDate(2026, 3, 3));
        tickModeltotals(stats, {"catlog"});
        QCOMPARE(rows(stats), (QStringList{"A系列|0", "B系列|7"}));
        // The ledger needs the series and the die number.
        stats->bar()->clickTool("myBand", "printTotal");
        // A single message in the list also shows that the first ledger, printed with the opening
        // grouping, raised none.
        QCOMPARE(messages(), QStringList{"打印台帐须按模具系列和模具编号分组!"});

        stats->bar()->clickTool("myBand", "advance");
        auto* pivot =
            qobject_cast<PivotForm*>(FormFactory::openWindow(QStringLiteral("frmModelRejectAnaly")));
        QVERIFY(pivot);
        // D0 and D7, the dies inside the range set above.
        QCOMPARE(cn().query(pivot->statement()).recordCount(), 2);
        QVERIFY(errorProcs().isEmpty());
    }

    void trialStatistics() {
        const qint32 a = die("T-A");
        for (const char* result : {"合格", "合格", "失败"})
            cn().insert("INSERT INTO modelTest (modelID, testTime, result, visible) VALUES (?, ?, ?, 1)",
                        {a, QStringLiteral("2026-01-02"), QString::fromUtf8(result)});
        cn().insert("INSERT INTO modelTest (modelID, result, visible) VALUES (?, '合格', 0)", {a});
        // This trial has neither a die nor a time. It can be counted because the window opens
        // without a begin date.
        cn().insert("INSERT INTO modelTest (modelID, result, visible) VALUES (NULL, '失败', 1)");
        auto* stats = openStats<frmModelTestTotal>("modelTestTotal");
        QVERIFY(stats);
        QVERIFY(!stats->dateBegin().isValid());
        // The last column is the number of trials: T-A's three, and one without a die. The voided
        // trial is left out.
        QCOMPARE(rows(stats), (QStringList{"-|-|1", "A系列|T-A|3"}));
        // The ledger has a key but no tool the user sees; what the key runs prints it.
        QVERIFY(!stats->bar()->tool("myBand", "printTotal")->isVisible());
        // clickTool reports false for the hidden tool, so the test calls doPrintTotal itself.
        QVERIFY(!stats->bar()->clickTool("myBand", "printTotal"));
        stats->doPrintTotal();
        QCOMPARE(ledgerTitle(), QString("试模台帐"));
        tickModeltotals(stats, {"result"});
        // The second failure is the trial without a die; grouping by result brings it together
        // with T-A's.
        QCOMPARE(rows(stats), (QStringList{"合格|2", "失败|2"}));
        QVERIFY(errorProcs().isEmpty());
    }

    void repairStatistics() {
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        const qint32 a = die("F-A");
        repair(a, first);
        repair(a, first);  // the same repair twice
        // The day before the range that the window sets at opening, so this repair stays out until
        // the range is cleared.
        repair(a, first.addDays(-1));
        repair(a, first, 0);
        auto* stats = openStats<frmModelFixTotal>("modelFixTotal");
        QVERIFY(stats);
        QCOMPARE(stats->dateBegin(), first);
        // The keys come from the window's own setup, so the finest grouping it offers is tested.
        QStringList every;
        for (const StatsDimension& d : stats->setup().dimensions)
            every << d.key;
        tickModeltotals(stats, every);
        // Even then the two equal repairs fall into one row, and the record count of 2 is what
        // tells that there are two.
        QCOMPARE(stats->result().recordCount(), 1);
        QCOMPARE(stats->result().value(QStringLiteral("记录数")).toInt(), 2);

        // The pivot: one row per record, over the range the statistics show when it opens.
        stats->bar()->clickTool("myBand", "advance");
        auto* pivot = qobject_cast<PivotForm*>(FormFactory::openWindow(QStringLiteral("frmModelFixAnaly")));
        QVERIFY(pivot);
        auto pivotRows = cn().query(pivot->statement());
        QCOMPARE(pivotRows.recordCount(), 2);
        QCOMPARE(pivotRows.fieldCount(), 7);
        // Closed so that the next opening takes up the changed range.
        pivot->close();
        setRange(stats, QDate(), QDate());
        stats->bar()->clickTool("myBand", "advance");
        pivot = qobject_cast<PivotForm*>(FormFactory::openWindow(QStringLiteral("frmModelFixAnaly")));
        QVERIFY(pivot);
        // Without limits last month's repair joins the two of this month; the voided one stays
        // out.
        QCOMPARE(cn().query(pivot->statement()).recordCount(), 3);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelTotals)
#include "tst_modeltotals.moc"
