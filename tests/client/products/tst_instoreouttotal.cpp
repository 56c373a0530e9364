// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The issue statistics and pivot through their real windows: the statistics window's opening (the
// current month, seven of its ten dimensions ticked), what counts (live lines of live, saved
// issues; the theoretical weight in tonnes from the live product code), the exact cut-length
// filter that ignores a text that is no number, the pivot's ten dimensions and three measures over
// the pickers' range with totals equal to the statistics window's, and the pivot's question when a
// changed design closes.
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPointer>

using namespace issuetest;
using namespace orvo;

namespace {

frmInstoreOutTotal* openTotalInstoreouttotal() {
    return qobject_cast<frmInstoreOutTotal*>(FormFactory::open(QStringLiteral("proOutStoreTotal")));
}

// Unticks every dimension but the given ones and runs.
void run(frmInstoreOutTotal* w, const QStringList& ticked, const QDate& begin, const QDate& end) {
    for (const StatsDimension& d : w->setup().dimensions)
        w->checkBox(d.key)->setChecked(ticked.contains(d.key));
    statstest::setRange(w, begin, end);
    w->btnExe_Click();
}

frmInstoreOutAnaly* openPivot(frmInstoreOutTotal* total) {
    total->bar()->clickTool("myBand", "advance");
    return qobject_cast<frmInstoreOutAnaly*>(FormFactory::openWindow(QStringLiteral("frmInstoreOutAnaly")));
}

}  // namespace

class TestInstoreOutTotal : public IssueTest {
    Q_OBJECT

    // In March: an issue of 10 x P100 (6 m, 2 kg/m: 0.12 t, 0.5 t weighed) and 4 x p200 (another
    // spelling of P200, 5 m, 1.5 kg/m: 0.03 t, 0.25 t) with a removed line, and one of 3 x P100 of
    // 60 m on the 31st late in the day (0.36 t); a voided and a reserved issue; one in February and
    // one in April.
    void someIssues() {
        const qint32 a = issue("A", QDateTime(QDate(2024, 3, 4), QTime(8, 0)), m_t.sale, m_l.dept);
        outLine(a, Line{});
        Line other;
        other.token = QStringLiteral("p200 ");
        other.fixSize = 5;
        other.pieces = 4;
        other.weight = 0.25;
        outLine(a, other);
        Line removed;
        removed.visible = 0;
        outLine(a, removed);
        Line longer;
        longer.fixSize = 60;
        longer.pieces = 3;
        outLine(issue("B", QDateTime(QDate(2024, 3, 31), QTime(23, 0)), m_t.move, m_l.subDept), longer);
        outLine(issue("V", QDate(2024, 3, 5), m_t.sale, m_l.dept, 0), Line{});
        outLine(issue("R", QDate(2024, 3, 5), m_t.sale, m_l.dept, 1, 0), Line{});
        outLine(issue("F", QDate(2024, 2, 29), m_t.sale, m_l.dept), Line{});
        outLine(issue("M", QDate(2024, 4, 1), m_t.sale, m_l.dept), Line{});
    }

private slots:
    void opening() {
        const QDate today = cn().serverDate().date();
        outLine(issue("A", today, m_t.sale, m_l.dept), Line{});
        frmInstoreOutTotal* w = openTotalInstoreouttotal();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材出库情况统计"));
        QCOMPARE(w->dateEnd(), today);
        QCOMPARE(w->dateBegin(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w->setup().dimensions.size(), 10);
        QStringList ticked;
        for (int i : w->tickedDimensions())
            ticked << w->setup().dimensions.at(i).key;
        QCOMPARE(ticked,
                 (QStringList{"outDept", "outType", "catlog", "token", "fixSize", "oxColor", "metal"}));
        QStringList titles;
        for (const db::Field& f : w->result().fields())
            titles << f.name;
        QCOMPARE(titles, (QStringList{"出库单位", "出库类型", "系列", "产品编号", "定尺", "颜色", "合金牌",
                                      "支数", "重量(t)", "理论重量(t)"}));
        QCOMPARE(w->result().recordCount(), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    void whatCounts() {
        someIssues();
        // A code deleted and entered again: only the live row's unit weight counts, once.
        cn().execute("UPDATE pro_Token SET visible = 0 WHERE token = 'P100'");
        cn().execute("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('P100', ?, 2.0)",
                     {m_l.series});
        frmInstoreOutTotal* w = openTotalInstoreouttotal();
        run(w, {}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 1);
        const QVariantList totals = w->result().visibleRows().first();
        QCOMPARE(totals.at(0).toInt(), 17);
        QVERIFY(qAbs(totals.at(1).toDouble() - 1.25) < 1e-9);
        QVERIFY(qAbs(totals.at(2).toDouble() - 0.51) < 1e-9);
        // By issue type and destination.
        run(w, {"outType", "useDept"}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 2);
        QVERIFY(errorProcs().isEmpty());
    }

    // In exact mode a cut length that is no number, or none, adds no test; a number filters.
    void cutLengthFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("a number") << "60" << 1;
        QTest::newRow("no number") << "六米" << 3;
        QTest::newRow("empty") << "" << 3;
    }
    void cutLengthFilter() {
        QFETCH(QString, text);
        QFETCH(int, rows);
        someIssues();
        frmInstoreOutTotal* w = openTotalInstoreouttotal();
        var::queryFlag = true;
        w->setFilterText("fixSize", text);
        run(w, {"fixSize"}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), rows);
        QVERIFY(errorProcs().isEmpty());
    }

    void pivotOverThePickersRange() {
        someIssues();
        frmInstoreOutTotal* total = openTotalInstoreouttotal();
        statstest::setRange(total, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // Ticks and filters of the statistics window do not narrow the pivot.
        var::queryFlag = true;
        total->checkBox("useDept")->setChecked(true);
        total->setFilterText("useDept", "不存在");
        frmInstoreOutAnaly* w = openPivot(total);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材出库情况分析"));
        QCOMPARE(statstest::sourceColumns(w->analyser()),
                 (QStringList{"出库日期", "货品去向", "出库单位", "出库类型", "货位", "系列", "产品编号",
                              "定尺", "颜色", "合金牌", "支数", "重量(t)", "理论重量(t)"}));
        QVERIFY(!w->analyser()->changeFlag);
        QVERIFY(errorProcs().isEmpty());
    }

    // Over the same range the pivot's pieces, weight and theoretical weight are the statistics
    // window's.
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
        someIssues();
        frmInstoreOutTotal* total = openTotalInstoreouttotal();
        run(total, {}, begin, end);
        const QVariantList stats = total->result().visibleRows().first();
        QCOMPARE(stats.at(0).toInt(), pieces);
        frmInstoreOutAnaly* w = openPivot(total);
        QVERIFY(w);
        QCOMPARE(int(statstest::pivotTotal(w->analyser(), "支数")), pieces);
        QVERIFY(qAbs(statstest::pivotTotal(w->analyser(), "重量(t)") - stats.at(1).toDouble()) < 1e-9);
        QVERIFY(qAbs(statstest::pivotTotal(w->analyser(), "理论重量(t)") - stats.at(2).toDouble()) < 1e-9);
        QVERIFY(stats.at(2).toDouble() > 0);
    }

    // A changed design asks before the window closes: Cancel keeps it, No closes it.
    void closingAChangedDesignAsks() {
        QPointer<frmInstoreOutAnaly> w = openPivot(openTotalInstoreouttotal());
        QVERIFY(w);
        w->analyser()->pivotTable()->placeField(QStringLiteral("产品编号"), pivot::Area::Row);
        answer({orvo::ui::AnswerCancel});
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.isNull());
        QCOMPARE(messages(), QStringList{"文件的内容已改变,希望保存文件吗?"});
        answer({orvo::ui::AnswerNo});
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }
};

ORVO_TEST_MAIN(TestInstoreOutTotal)
#include "tst_instoreouttotal.moc"
