// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The pivot window skeleton in the forms the later areas take: a dated statistics window hands its
// pivot window the range of its pickers as they stand when the pivot opens (and only then), in a
// statement that stands alone; a fixed statement; a design discarded without a question; a
// statement that fails while the window opens; a window that refuses to open.
#include "client/core/FormFactory.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/PivotForm.h"
#include "client/forms/StatsForm.h"
#include "client/reports/analyse.h"
#include "platform/pivot/PivotView.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPointer>
#include <QtTest>

#include <cmath>

using namespace orvo;
using namespace orvo::client;
using D = StatsDimension;
using statstest::receiptLine;
using statstest::setRange;

namespace {

const QString kPivotKey = QStringLiteral("frmLineAnaly");

// A dated statistics window over receipt lines: two dimensions, two sums.
StatsSetup lineStats() {
    StatsSetup s;
    s.formName = QStringLiteral("frmLineTotal");
    s.caption = QStringLiteral("入库统计");
    D cop;
    cop.key = QStringLiteral("submitCop");
    cop.caption = QStringLiteral("按交库单位");
    cop.ticked = true;
    cop.filterName = QStringLiteral("fsubmitCop");
    cop.select = cop.group = cop.filterExpr = QStringLiteral("sto_In.submitCop");
    cop.alias = QStringLiteral("交库单位");
    D fix;
    fix.key = QStringLiteral("fixSize");
    fix.caption = QStringLiteral("按定尺");
    fix.ticked = true;
    fix.filterName = QStringLiteral("fFixSize");
    fix.select = fix.group = fix.filterExpr = QStringLiteral("fixSize");
    fix.alias = QStringLiteral("定尺");
    fix.kind = D::Kind::Number;
    s.dimensions = {cop, fix};
    s.measures = {{QStringLiteral("sum(branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(weight)"), QStringLiteral("重量(t)")}};
    s.source = QStringLiteral(
        "FROM sto_InDetail INNER JOIN sto_In ON sto_In.id = sto_InDetail.mainID AND sto_InDetail.visible = "
        "1");
    s.condition = QStringLiteral("sto_In.visible = 1 AND sto_In.valid = 1");
    s.dateColumn = QStringLiteral("sto_In.madeDate");
    s.dateCaption = QStringLiteral("入库日期");
    s.pivotKey = kPivotKey;
    return s;
}

PivotSetup linePivot() {
    PivotSetup p;
    p.formName = kPivotKey;
    p.caption = QStringLiteral("入库分析");
    p.stats = lineStats();
    p.orderByMeasures = true;
    return p;
}

// A pivot window that may refuse to open, as the stock pivots do when the stock wait is given up.
class LinePivot : public PivotForm {
public:
    static inline bool refuse = false;
    static inline PivotSetup setup = linePivot();
    LinePivot() : PivotForm(setup) {}

protected:
    bool beforeOpen() override { return !refuse; }
};

// The sum of a numeric column of what the analyser was handed.
double columnSum(const analyse* a, const QString& column) {
    const auto source = a->pivotTable()->source();
    const int c = source ? source->columnIndex(column) : -1;
    if (c < 0 || !source->numbers(c))
        return -1;
    double sum = 0;
    for (int r = 0; r < source->rowCount(); ++r)
        if (!std::isnan(source->numbers(c)[r]))
            sum += source->numbers(c)[r];
    return sum;
}

PivotForm* advance(StatsForm* stats) {
    stats->bar()->clickTool("myBand", "advance");
    return qobject_cast<PivotForm*>(FormFactory::openWindow(kPivotKey));
}

void closeAndDelete(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList errorProcs() {
    QStringList procs;
    for (const ShownError& e : frmError::shown())
        procs << e.procName;
    return procs;
}

}  // namespace

class TestPivotForm : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    StatsForm* m_stats = nullptr;

private slots:
    void initTestCase() {
        m_db = std::make_unique<clienttest::ClientDb>();
        // Weights a tenth of the pieces.
        receiptLine("甲", QDateTime(QDate(2003, 11, 30), QTime(23, 59, 59)), 6000, 1, 0.1);  // the day before
        receiptLine("甲", QDateTime(QDate(2003, 12, 1), QTime(0, 0)), 6000, 2, 0.2);  // first day, midnight
        receiptLine("乙", QDateTime(QDate(2003, 12, 15), QTime(23, 59, 59)), 5500, 4,
                    0.4);                                                             // last day, last second
        receiptLine("乙", QDateTime(QDate(2003, 12, 16), QTime(0, 0)), 600, 8, 0.8);  // the day after
        receiptLine("乙", QDateTime(QDate(2003, 12, 10), QTime(0, 0)), 600, 100, 10, 0);  // a removed line
    }
    void cleanupTestCase() {
        for (QWidget* w : ui::FormRegistry::forms())
            delete w;
        m_db.reset();
    }
    void init() {
        for (QWidget* w : ui::FormRegistry::forms())
            delete w;
        FormFactory::reset();
        ui::Messages::reset();
        frmError::reset();
        var::queryFlag = true;
        LinePivot::refuse = false;
        LinePivot::setup = linePivot();
        FormFactory::registerForm(kPivotKey, kPivotKey, &FormFactory::loaded<LinePivot>);
        m_stats = new StatsForm(lineStats());
        m_stats->load();
        m_stats->show();
    }

    // The pivot takes the pickers' range as they stand when it opens; ticks and filters play no part.
    void datedRangeHandedOver_data() {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("pieces");
        QTest::newRow("both days whole") << QDate(2003, 12, 1) << QDate(2003, 12, 15) << 6.0;
        QTest::newRow("open start") << QDate() << QDate(2003, 12, 15) << 7.0;
        QTest::newRow("open end") << QDate(2003, 12, 1) << QDate() << 14.0;
        QTest::newRow("all dates") << QDate() << QDate() << 15.0;
        QTest::newRow("one day") << QDate(2003, 12, 16) << QDate(2003, 12, 16) << 8.0;
    }
    void datedRangeHandedOver() {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(double, pieces);
        setRange(m_stats, begin, end);
        QTest::mouseClick(m_stats->checkBox("submitCop"), Qt::LeftButton, {}, QPoint(5, 5));
        m_stats->setFilterText("fixSize", "600");
        PivotForm* w = advance(m_stats);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("入库分析"));
        analyse* a = w->analyser();
        QCOMPARE(columnSum(a, "支数"), pieces);
        QCOMPARE(columnSum(a, "重量(t)") * 10, pieces);
        QCOMPARE(a->pivotTable()->source()->columnName(0), QString("交库单位"));
        QVERIFY(a->DisplayFieldList());
        QVERIFY(!a->changeFlag);
        QVERIFY(errorProcs().isEmpty());
    }

    void rangeFixedAtOpeningInAStatementThatStandsAlone() {
        setRange(m_stats, QDate(2003, 12, 1), QDate(2003, 12, 15));
        QPointer<PivotForm> w = advance(m_stats);
        QVERIFY(w);
        analyse* a = w->analyser();
        QCOMPARE(columnSum(a, "支数"), 6.0);
        QVERIFY(a->CommandText().endsWith(R"x(ORDER BY sto_In.submitCop, fixSize)x"));
        // The statement carries its range itself: a saved design reads the same rows wherever it
        // is opened.
        QVERIFY(!a->CommandText().contains('?'));
        a->pivotTable()->placeField(QStringLiteral("交库单位"), pivot::Area::Row);
        analyse elsewhere;
        elsewhere.setConnectionString(var::readConnectionString);
        elsewhere.setXMLData(a->XMLData());
        QCOMPARE(elsewhere.CommandText(), a->CommandText());
        QCOMPARE(columnSum(&elsewhere, "支数"), 6.0);

        // Later dates do not reach the open window; "自定义分析" only brings it back.
        setRange(m_stats, QDate(), QDate());
        QCOMPARE(advance(m_stats), w.data());
        QCOMPARE(columnSum(a, "支数"), 6.0);
        // Closed, it opens again with the dates of that moment.
        a->changeFlag = false;
        closeAndDelete(w);
        QVERIFY(!w);
        PivotForm* again = advance(m_stats);
        QVERIFY(again);
        QCOMPARE(columnSum(again->analyser(), "支数"), 15.0);
        // Without its statistics window open the range is open on both sides.
        closeAndDelete(again);
        delete m_stats;
        PivotForm* alone = qobject_cast<PivotForm*>(FormFactory::open(kPivotKey));
        QVERIFY(alone);
        QCOMPARE(columnSum(alone->analyser(), "支数"), 15.0);
        QVERIFY(errorProcs().isEmpty());
    }

    // A fixed statement over plain rows, and a window whose changed design is discarded on close.
    void fixedStatementClosedWithoutQuestion() {
        LinePivot::setup.statement = QStringLiteral(
            "SELECT submitCop AS \"交库单位\", branchNum AS \"支数\" FROM sto_InDetail "
            "INNER JOIN sto_In ON sto_In.id = sto_InDetail.mainID ORDER BY \"交库单位\"");
        LinePivot::setup.askBeforeClose = false;
        QPointer<PivotForm> w = advance(m_stats);
        QVERIFY(w);
        QCOMPARE(w->analyser()->CommandText(), LinePivot::setup.statement);
        QCOMPARE(columnSum(w->analyser(), "支数"), 115.0);
        w->analyser()->pivotTable()->placeField(QStringLiteral("交库单位"), pivot::Area::Row);
        QVERIFY(w->analyser()->changeFlag);
        closeAndDelete(w);
        QVERIFY(!w);
        QVERIFY(ui::Messages::shown().isEmpty());
    }

    // A statement that fails while the window opens: the error dialog "Form_Load", the rest of the
    // opening skipped, the window open and empty; nothing is changed in the database.
    void failingStatement_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("statement");
        QTest::newRow("missing table") << "FROM sto_Missing" << QString();
        QTest::newRow("not a SELECT") << QString() << "DELETE FROM sto_InDetail";
        QTest::newRow("two statements") << QString() << "SELECT 1; DELETE FROM sto_InDetail";
    }
    void failingStatement() {
        QFETCH(QString, source);
        QFETCH(QString, statement);
        if (!source.isEmpty())
            LinePivot::setup.stats.source = source;
        LinePivot::setup.statement = statement;
        PivotForm* w = advance(m_stats);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(errorProcs(), QStringList{"Form_Load"});
        QCOMPARE(w->windowTitle(), QString("入库分析"));
        QVERIFY(w->analyser()->CommandText().isEmpty());
        QVERIFY(!w->analyser()->DisplayFieldList());
        QCOMPARE(DE::cn().scalar("SELECT count(*) FROM sto_InDetail").toInt(), 5);
    }

    void refusingToOpen() {
        LinePivot::refuse = true;
        m_stats->bar()->clickTool("myBand", "advance");
        QVERIFY(!FormFactory::openWindow(kPivotKey));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::FormRegistry::find(kPivotKey));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestPivotForm)
#include "tst_pivotform.moc"
