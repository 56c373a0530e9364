// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The sales statistics and pivot through their real windows: the opening (the current month, six
// of twelve dimensions ticked), what counts (live lines of live, saved orders; the amount summed
// from the lines' amounts), the exact unit-price filter that ignores a text that is no number, and
// the pivot over the pickers' range with the customer's full name and totals equal to the
// statistics window's.
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/sales/SalesTestKit.h"

#include <QCheckBox>

using namespace salestest;
using namespace orvo;

namespace {

frmOrderFormTotal* openTotal() {
    return qobject_cast<frmOrderFormTotal*>(FormFactory::open(QStringLiteral("orderFormTotal")));
}

void run(frmOrderFormTotal* w, const QStringList& ticked, const QDate& begin, const QDate& end) {
    for (const StatsDimension& d : w->setup().dimensions)
        w->checkBox(d.key)->setChecked(ticked.contains(d.key));
    statstest::setRange(w, begin, end);
    w->btnExe_Click();
}

}  // namespace

class TestOrderTotal : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    Lookups m_l;

    // In March: order A of customer 甲 (full name 甲公司): 10 x P100 at 12.5 (amount 100) and
    // 4 x P200 at 20 (amount 80), a removed line; order B of 乙: 3 x P100 at 12.5 (amount 37.5) on the
    // 31st late in the day; a voided and a reserved order; one in February and one in April.
    void someOrders() {
        const qint32 jia = customer("甲", "甲公司"), yi = customer("乙");
        const qint32 a = order("A", jia, 1, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
        orderLine(a, Line{}, 12.5, 100.0);
        Line other;
        other.token = QStringLiteral("P200");
        other.fixSize = 5;
        other.pieces = 4;
        other.weight = 0.25;
        orderLine(a, other, 20.0, 80.0);
        Line removed;
        removed.visible = 0;
        orderLine(a, removed);
        Line three;
        three.pieces = 3;
        orderLine(order("B", yi, 1, QDateTime(QDate(2024, 3, 31), QTime(23, 0))), three, 12.5, 37.5);
        orderLine(order("V", jia, 0, QDate(2024, 3, 5)), Line{});
        const qint32 r = order("R", jia, 1, QDate(2024, 3, 5));
        cn().execute("UPDATE orderForm SET valid = 0 WHERE id = ?", {r});
        orderLine(r, Line{});
        orderLine(order("F", jia, 1, QDate(2024, 2, 29)), Line{});
        orderLine(order("M", jia, 1, QDate(2024, 4, 1)), Line{});
    }

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        m_l = resetAll();
        resetOrders();
    }

    void opening() {
        const QDate today = cn().serverDate().date();
        orderLine(order("A", customer("甲"), 1, today), Line{});
        frmOrderFormTotal* w = openTotal();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材销售情况统计"));
        QCOMPARE(w->dateEnd(), today);
        QCOMPARE(w->dateBegin(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w->setup().dimensions.size(), 12);
        QStringList ticked;
        for (int i : w->tickedDimensions())
            ticked << w->setup().dimensions.at(i).key;
        QCOMPARE(ticked, (QStringList{"cstID", "catlog", "token", "fixSize", "oxColor", "metal"}));
        QStringList titles;
        for (const db::Field& f : w->result().fields())
            titles << f.name;
        QCOMPARE(titles, (QStringList{"客户名称", "系列", "产品编号", "定尺", "颜色", "合金牌", "支数",
                                      "重量(t)", "金额"}));
        QCOMPARE(w->result().recordCount(), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    void whatCounts() {
        someOrders();
        frmOrderFormTotal* w = openTotal();
        run(w, {}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 1);
        const QVariantList totals = w->result().visibleRows().first();
        QCOMPARE(totals.at(0).toInt(), 17);
        QVERIFY(qAbs(totals.at(1).toDouble() - 1.25) < 1e-9);
        QVERIFY(qAbs(totals.at(2).toDouble() - 217.5) < 1e-9);
        run(w, {"cstID", "salePsn"}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 2);
        QVERIFY(errorProcs().isEmpty());
    }

    // In exact mode a unit price that is no number adds no test; a number filters.
    void unitPriceFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        QTest::newRow("12.5") << "12.5" << 13;
        QTest::newRow("no number") << "十二" << 17;
        QTest::newRow("empty") << "" << 17;
    }
    void unitPriceFilter() {
        QFETCH(QString, text);
        QFETCH(int, pieces);
        someOrders();
        frmOrderFormTotal* w = openTotal();
        var::queryFlag = true;
        w->setFilterText("unitPrice", text);
        run(w, {"unitPrice"}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        int sum = 0;
        for (const QVariantList& row : w->result().visibleRows())
            sum += row.at(1).toInt();
        QCOMPARE(sum, pieces);
        QVERIFY(errorProcs().isEmpty());
    }

    // The pivot: every dimension, the customer by its full name, the statistics' totals.
    void pivotOverThePickersRange() {
        someOrders();
        frmOrderFormTotal* total = openTotal();
        run(total, {}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QVariantList stats = total->result().visibleRows().first();
        total->bar()->clickTool("myBand", "advance");
        auto* w =
            qobject_cast<frmOrderFormAnaly*>(FormFactory::openWindow(QStringLiteral("frmOrderFormAnaly")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材销售情况分析"));
        QCOMPARE(statstest::sourceColumns(w->analyser()),
                 (QStringList{"销售日期", "客户名称", "出库单位", "销售负责人", "货位", "系列", "产品编号",
                              "定尺", "颜色", "合金牌", "批号", "单价", "支数", "重量(t)", "金额"}));
        QVERIFY(w->statement().contains("customer.name"));
        QCOMPARE(int(statstest::pivotTotal(w->analyser(), "支数")), stats.at(0).toInt());
        QVERIFY(qAbs(statstest::pivotTotal(w->analyser(), "金额") - stats.at(2).toDouble()) < 1e-9);
        QVERIFY(errorProcs().isEmpty());
    }
};

QTEST_MAIN(TestOrderTotal)
#include "tst_ordertotal.moc"
