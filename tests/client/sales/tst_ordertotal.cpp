// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The statistics and pivots of sales orders and of sales returns through their real windows, each
// case for both: the opening (the current month, six of twelve dimensions ticked), what counts
// (live lines of live, saved documents; the amount summed from the lines' amounts), the exact
// unit-price filter that ignores a text that is no number, and the pivot over the pickers' range
// with the customer's full name and totals equal to the statistics window's.
#include "client/sales/frmOrderBackAnaly.h"
#include "client/sales/frmOrderBackTotal.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/sales/SalesTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>

using namespace salestest;
using namespace orvo;

namespace {

// What differs between the orders' windows and the returns'.
struct Kind {
    const char* header;
    const char* lines;
    const char* key;  // the statistics window's command
    const char* caption;
    const char* pivotCaption;
    const char* dateTitle;
    const char* deptTitle;
    const char* salePsn;  // the salesperson's check box
};
const Kind kOrders{"orderForm",        "orderDetail", "orderFormTotal", "型材销售情况统计",
                   "型材销售情况分析", "销售日期",    "出库单位",       "salePsn"};
const Kind kReturns{"orderBack",        "orderBackDetail", "orderBackTotal", "型材退货情况统计",
                    "型材退货情况分析", "退货日期",        "入库单位",       "saleName"};

// A saved document of the kind made directly in the tables, and a line of it.
qint32 document(const Kind& k, const QString& token, qint32 cstId, int visible, const QVariant& date) {
    return qint32(
        cn().insert(QStringLiteral("INSERT INTO %1 (token, cstID, madeDate, madeBy, valid, visible) "
                                   "VALUES (?, ?, ?, '王五', 1, ?)")
                        .arg(QLatin1String(k.header)),
                    {token, cstId, date, visible}));
}
void documentLine(const Kind& k, qint32 mainId, const Line& l, const QVariant& unitPrice = 1800.0,
                  const QVariant& price = 900.0) {
    cn().insert(
        QStringLiteral("INSERT INTO %1 (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
                       "posID, weight, unitPrice, price, remark, visible) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "(SELECT id FROM sto_Pos WHERE pos = 'A区'), ?, ?, ?, '', ?)")
            .arg(QLatin1String(k.lines)),
        {mainId, l.token, l.fixSize, l.color, l.metal, l.batch, l.pieces, l.weight, unitPrice, price,
         l.visible});
}

void addKinds() {
    QTest::addColumn<const Kind*>("kind");
    QTest::newRow("orders") << &kOrders;
    QTest::newRow("returns") << &kReturns;
}

StatsForm* openTotal(const Kind& k) {
    return qobject_cast<StatsForm*>(FormFactory::open(QString::fromLatin1(k.key)));
}

void run(StatsForm* w, const QStringList& ticked, const QDate& begin, const QDate& end) {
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

    // In March: document A of customer 甲 (full name 甲公司): 10 x P100 at 12.5 (amount 100) and
    // 4 x P200 at 20 (amount 80), a removed line; document B of 乙: 3 x P100 at 12.5 (amount 37.5) on
    // the 31st late in the day; a voided and a reserved document; one in February and one in April.
    void someDocuments(const Kind& k) {
        const qint32 jia = customer("甲", "甲公司"), yi = customer("乙");
        const qint32 a = document(k, "A", jia, 1, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
        documentLine(k, a, Line{}, 12.5, 100.0);
        Line other;
        other.token = QStringLiteral("P200");
        other.fixSize = 5;
        other.pieces = 4;
        other.weight = 0.25;
        documentLine(k, a, other, 20.0, 80.0);
        Line removed;
        removed.visible = 0;
        documentLine(k, a, removed);
        Line three;
        three.pieces = 3;
        documentLine(k, document(k, "B", yi, 1, QDateTime(QDate(2024, 3, 31), QTime(23, 0))), three, 12.5,
                     37.5);
        documentLine(k, document(k, "V", jia, 0, QDate(2024, 3, 5)), Line{});
        const qint32 r = document(k, "R", jia, 1, QDate(2024, 3, 5));
        cn().execute(QStringLiteral("UPDATE %1 SET valid = 0 WHERE id = ?").arg(QLatin1String(k.header)),
                     {r});
        documentLine(k, r, Line{});
        documentLine(k, document(k, "F", jia, 1, QDate(2024, 2, 29)), Line{});
        documentLine(k, document(k, "M", jia, 1, QDate(2024, 4, 1)), Line{});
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
        for (const char* table : {"orderBackDetail", "orderBack"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        FormFactory::registerForm("orderBackTotal", "frmOrderBackTotal",
                                  &FormFactory::loaded<frmOrderBackTotal>);
        FormFactory::registerForm("frmOrderBackAnaly", "frmOrderBackAnaly",
                                  &FormFactory::loaded<frmOrderBackAnaly>);
    }

    void opening_data() { addKinds(); }
    void opening() {
        QFETCH(const Kind*, kind);
        const QDate today = cn().serverDate().date();
        documentLine(*kind, document(*kind, "A", customer("甲"), 1, today), Line{});
        StatsForm* w = openTotal(*kind);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString::fromUtf8(kind->caption));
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

    void whatCounts_data() { addKinds(); }
    void whatCounts() {
        QFETCH(const Kind*, kind);
        someDocuments(*kind);
        StatsForm* w = openTotal(*kind);
        run(w, {}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 1);
        const QVariantList totals = w->result().visibleRows().first();
        QCOMPARE(totals.at(0).toInt(), 17);
        QVERIFY(qAbs(totals.at(1).toDouble() - 1.25) < 1e-9);
        QVERIFY(qAbs(totals.at(2).toDouble() - 217.5) < 1e-9);
        run(w, {"cstID", kind->salePsn}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(w->result().recordCount(), 2);
        QVERIFY(errorProcs().isEmpty());
    }

    // In exact mode a unit price that is no number adds no test; a number filters.
    void unitPriceFilter_data() {
        QTest::addColumn<const Kind*>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        for (const Kind* k : {&kOrders, &kReturns}) {
            QTest::addRow("%s 12.5", k->header) << k << "12.5" << 13;
            QTest::addRow("%s no number", k->header) << k << "十二" << 17;
            QTest::addRow("%s empty", k->header) << k << "" << 17;
        }
    }
    void unitPriceFilter() {
        QFETCH(const Kind*, kind);
        QFETCH(QString, text);
        QFETCH(int, pieces);
        someDocuments(*kind);
        StatsForm* w = openTotal(*kind);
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
    void pivotOverThePickersRange_data() { addKinds(); }
    void pivotOverThePickersRange() {
        QFETCH(const Kind*, kind);
        someDocuments(*kind);
        StatsForm* total = openTotal(*kind);
        run(total, {}, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QVariantList stats = total->result().visibleRows().first();
        total->bar()->clickTool("myBand", "advance");
        auto* w = qobject_cast<PivotForm*>(FormFactory::openWindow(total->setup().pivotKey));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString::fromUtf8(kind->pivotCaption));
        QCOMPARE(statstest::sourceColumns(w->analyser()),
                 (QStringList{QString::fromUtf8(kind->dateTitle), "客户名称",
                              QString::fromUtf8(kind->deptTitle), "销售负责人", "货位", "系列", "产品编号",
                              "定尺", "颜色", "合金牌", "批号", "单价", "支数", "重量(t)", "金额"}));
        QVERIFY(w->statement().contains("customer.name"));
        QCOMPARE(int(statstest::pivotTotal(w->analyser(), "支数")), stats.at(0).toInt());
        QVERIFY(qAbs(statstest::pivotTotal(w->analyser(), "金额") - stats.at(2).toDouble()) < 1e-9);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestOrderTotal)
#include "tst_ordertotal.moc"
