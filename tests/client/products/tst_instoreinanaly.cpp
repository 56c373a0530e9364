// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt pivot through its real window, opened from the receipt statistics window: its eight
// fixed dimensions and two measures whatever the statistics window ticks and filters, the range of
// the pickers at its opening, its totals of pieces and theoretical weight against the statistics
// window's over the same range, and closing a changed design without a question.
#include "client/products/frmInstoreInAnaly.h"
#include "client/reports/analyse.h"
#include "platform/pivot/PivotView.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/products/ProductTestKit.h"

#include <QCheckBox>
#include <QPointer>

using namespace protest;
using namespace orvo;

namespace {

frmInstoreInTotal* openTotal() {
    return qobject_cast<frmInstoreInTotal*>(FormFactory::open(QStringLiteral("proInStoreTotal")));
}

frmInstoreInAnaly* openPivot(frmInstoreInTotal* total) {
    total->bar()->clickTool("myBand", "advance");
    return qobject_cast<frmInstoreInAnaly*>(FormFactory::openWindow(QStringLiteral("frmInstoreInAnaly")));
}

}  // namespace

class TestInstoreInAnaly : public ProductTest {
    Q_OBJECT

private slots:
    void init() {
        m_l = resetAll();
        FormFactory::registerForm("frmInstoreInAnaly", "frmInstoreInAnaly",
                                  &FormFactory::loaded<frmInstoreInAnaly>);
        // In March: two receipts, one with a removed line; a voided and a reserved receipt; one in
        // February and one in April.
        const qint32 a = receipt("A", QDateTime(QDate(2024, 3, 4), QTime(8, 0)), m_l.typeIn, m_l.dept);
        line(a, Line{});  // 10 x 6 m x 2 kg/m: 0.12 t
        Line other;
        other.token = "P200";
        other.pieces = 4;
        other.fixSize = 5;  // 4 x 5 m x 1.5 kg/m: 0.03 t
        line(a, other);
        Line removed;
        removed.visible = 0;
        line(a, removed);
        const qint32 b = receipt("B", QDateTime(QDate(2024, 3, 31), QTime(23, 0)), m_l.typeBack, m_l.subDept);
        Line noCode;
        noCode.token = "X9";  // a code the dictionary does not know: no theoretical weight
        noCode.pieces = 3;
        line(b, noCode);
        line(receipt("V", QDate(2024, 3, 5), m_l.typeIn, m_l.dept, 0), Line{});
        line(receipt("R", QDate(2024, 3, 5), m_l.typeIn, m_l.dept, 1, 0), Line{});
        line(receipt("F", QDate(2024, 2, 29), m_l.typeIn, m_l.dept), Line{});
        line(receipt("M", QDate(2024, 4, 1), m_l.typeIn, m_l.dept), Line{});
    }

    void eightDimensionsOverThePickersRange() {
        frmInstoreInTotal* total = openTotal();
        statstest::setRange(total, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // Ticks and filters of the statistics window do not narrow the pivot.
        var::queryFlag = true;
        total->checkBox("submitCop")->setChecked(true);
        total->setFilterText("submitCop", "不存在");
        frmInstoreInAnaly* w = openPivot(total);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材入库情况分析"));
        analyse* a = w->analyser();
        QCOMPARE(statstest::sourceColumns(a),
                 (QStringList{"入库日期", "入库单位", "入库类型", "系列", "产品编号", "定尺", "颜色",
                              "合金牌", "支数", "理论重量(t)"}));
        QCOMPARE(a->pivotTable()->source()->rowCount(), 3);
        QVERIFY(!a->changeFlag);
        QVERIFY(!a->CommandText().contains('?'));
        QVERIFY(errorProcs().isEmpty());
    }

    // Over the same range the pivot's pieces and theoretical weight are the statistics window's.
    void totalsEqualTheStatistics_data() {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("pieces");
        QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 17;
        QTest::newRow("first days of March") << QDate(2024, 3, 1) << QDate(2024, 3, 4) << 14;
        QTest::newRow("February to April") << QDate(2024, 2, 1) << QDate(2024, 4, 30) << 37;
    }
    void totalsEqualTheStatistics() {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, pieces);
        frmInstoreInTotal* total = openTotal();
        statstest::setRange(total, begin, end);
        for (const StatsDimension& d : total->setup().dimensions)
            total->checkBox(d.key)->setChecked(false);
        total->btnExe_Click();
        const QVariantList stats = total->result().visibleRows().first();
        frmInstoreInAnaly* w = openPivot(total);
        QVERIFY(w);
        QCOMPARE(int(statstest::pivotTotal(w->analyser(), "支数")), pieces);
        QCOMPARE(stats.at(0).toInt(), pieces);
        QVERIFY(qAbs(statstest::pivotTotal(w->analyser(), "理论重量(t)") - stats.at(2).toDouble()) < 1e-9);
        QVERIFY(stats.at(2).toDouble() > 0);
    }

    void closingAChangedDesignAsksNothing() {
        QPointer<frmInstoreInAnaly> w = openPivot(openTotal());
        QVERIFY(w);
        w->analyser()->pivotTable()->placeField(QStringLiteral("产品编号"), pivot::Area::Row);
        QVERIFY(w->analyser()->changeFlag);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(orvo::ui::Messages::shown().isEmpty());
    }
};

QTEST_MAIN(TestInstoreInAnaly)
#include "moc_ProductTestKit.cpp"
#include "tst_instoreinanaly.moc"
