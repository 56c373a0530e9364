// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt statistics through the real window: its opening (dates, ticked dimensions, the
// first run), what counts (live lines of live, saved receipts within the range of days, the end
// day whole), the theoretical weight in tonnes from the live product code only (a code deleted and
// entered again counts its lines once; codes compare ignoring case), exact and substring filters
// with bound values, and a cut-length filter that is no number.
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

using namespace protest;

namespace {

frmInstoreInTotal* openTotalInstoreintotal() {
    return qobject_cast<frmInstoreInTotal*>(FormFactory::open(QStringLiteral("proInStoreTotal")));
}

// Unticks every dimension but the given ones and runs.
void run(frmInstoreInTotal* w, const QStringList& ticked, const QDate& begin = QDate(),
         const QDate& end = QDate()) {
    for (const StatsDimension& d : w->setup().dimensions)
        w->checkBox(d.key)->setChecked(ticked.contains(d.key));
    statstest::setRange(w, begin, end);
    w->btnExe_Click();
}

}  // namespace

class TestInstoreInTotal : public ProductTest {
    Q_OBJECT

private slots:

    void opening() {
        const QDate today = cn().serverDate().date();
        const qint32 r = receipt("R1", today, m_l.typeIn, m_l.dept);
        line(r, Line{});
        frmInstoreInTotal* w = openTotalInstoreintotal();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("型材入库情况统计"));
        QCOMPARE(w->dateEnd(), today);
        QCOMPARE(w->dateBegin(), QDate(today.year(), today.month(), 1));
        QStringList ticked;
        for (int i : w->tickedDimensions())
            ticked << w->setup().dimensions.at(i).key;
        QCOMPARE(ticked,
                 (QStringList{"deptName", "inType", "catlog", "token", "fixSize", "oxColor", "metal"}));
        QCOMPARE(w->setup().dimensions.size(), 11);
        QVERIFY(w->filter("fixSize")->isVisible());
        QVERIFY(!w->filter("agreeNum")->isVisible());
        QStringList titles;
        for (const orvo::db::Field& f : w->result().fields())
            titles << f.name;
        QCOMPARE(titles, (QStringList{"入库单位", "入库类型", "系列", "产品编号", "定尺", "颜色", "合金牌",
                                      "支数", "重量(t)", "理论重量(t)"}));
        QCOMPARE(w->result().recordCount(), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // Every key column is as wide as its values: two long product codes that differ at their end
    // both read whole, in a window of its designed size.
    void keyColumnsShowTheirValuesWhole() {
        const QDate day(2024, 3, 10);
        const qint32 r = receipt("R1", day, m_l.typeIn, m_l.dept);
        for (const char* code : {"MC-50016-2024-A", "MC-50016-2024-B"}) {
            Line l;
            l.token = QString::fromLatin1(code);
            l.batch = QStringLiteral("B2024031000017");
            line(r, l);
        }
        frmInstoreInTotal* w = openTotalInstoreintotal();
        QVERIFY(w);
        run(w, {"deptName", "inType", "catlog", "token", "fixSize", "oxColor", "metal", "agreeNum"}, day,
            day);
        QCOMPARE(w->result().recordCount(), 2);
        QTableView* v = w->grid()->view();
        QCOMPARE(windowtest::cutColumns(v, v->horizontalHeader()), QStringList());
    }

    // Pieces, weight and the theoretical weight (pieces x metres x kg per metre / 1000 t) of the
    // live lines of live, saved receipts only.
    void whatCounts() {
        const QDate day(2024, 3, 10);
        const qint32 r = receipt("R1", day, m_l.typeIn, m_l.dept);
        line(r, Line{});  // 10 x 6 m x 2 kg/m = 0.12 t
        Line other;
        other.token = "p200 ";  // another spelling of P200: 4 x 5 m x 1.5 kg/m = 0.03 t
        other.fixSize = 5;
        other.pieces = 4;
        other.weight = 0.25;
        line(r, other);
        Line removed;
        removed.visible = 0;
        line(r, removed);
        line(receipt("R2", day, m_l.typeIn, m_l.dept, 0), Line{});     // voided
        line(receipt("R3", day, m_l.typeIn, m_l.dept, 1, 0), Line{});  // a reserved number
        // A code deleted and entered again: only the live row's unit weight counts, once.
        cn().execute("UPDATE pro_Token SET visible = 0 WHERE token = 'P100'");
        cn().execute("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('P100', ?, 2.0)",
                     {m_l.series});
        frmInstoreInTotal* w = openTotalInstoreintotal();
        run(w, {}, day, day);
        QCOMPARE(w->result().recordCount(), 1);
        const QVariantList totals = w->result().visibleRows().first();
        QCOMPARE(totals.at(0).toInt(), 14);
        QCOMPARE(totals.at(1).toDouble(), 0.75);
        QVERIFY(qAbs(totals.at(2).toDouble() - 0.15) < 1e-9);
        // By product code and series: each line under its own code, both in the series.
        run(w, {"catlog", "token"}, day, day);
        QCOMPARE(w->result().recordCount(), 2);
        for (const QVariantList& row : w->result().visibleRows())
            QCOMPARE(row.at(0).toString(), QString("门窗"));
        QVERIFY(errorProcs().isEmpty());
    }

    // Begin day from its start, end day whole whatever the time; a cleared picker leaves its side
    // open.
    void dateRange_data() {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("pieces");
        QTest::newRow("the end day at any time") << QDate(2024, 3, 1) << QDate(2024, 3, 10) << 11;
        QTest::newRow("the day after is out") << QDate(2024, 3, 1) << QDate(2024, 3, 9) << 1;
        QTest::newRow("no begin") << QDate() << QDate(2024, 3, 10) << 111;
        QTest::newRow("no end") << QDate(2024, 3, 10) << QDate() << 1010;
        QTest::newRow("neither") << QDate() << QDate() << 1111;
    }
    void dateRange() {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, pieces);
        auto at = [this](const QDateTime& when, int n) {
            Line l;
            l.pieces = n;
            line(receipt("R", when, m_l.typeIn, m_l.dept), l);
        };
        at(QDateTime(QDate(2024, 2, 28), QTime(12, 0)), 100);
        at(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 1);
        at(QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59)), 10);
        at(QDateTime(QDate(2024, 3, 11), QTime(0, 0)), 1000);
        frmInstoreInTotal* w = openTotalInstoreintotal();
        run(w, {}, begin, end);
        QCOMPARE(w->result().visibleRows().first().at(0).toInt(), pieces);
    }

    void filters() {
        const QDate day(2024, 3, 10);
        const qint32 r = receipt("R1", day, m_l.typeIn, m_l.dept);
        cn().execute("UPDATE sto_In SET submitCop = ? WHERE id = ?", {QString("O'Neil 车间"), r});
        line(r, Line{});
        const qint32 r2 = receipt("R2", day, m_l.typeBack, m_l.subDept);
        Line l2;
        l2.pieces = 5;
        l2.fixSize = 60;
        l2.batch = "B-1";
        line(r2, l2);
        frmInstoreInTotal* w = openTotalInstoreintotal();
        // Exact: equal text (a quote in it matches the stored text); the number compares numbers.
        var::queryFlag = true;
        w->setFilterText("submitCop", "O'Neil 车间");
        run(w, {"submitCop"}, day, day);
        QCOMPARE(w->result().recordCount(), 1);
        QCOMPARE(w->result().visibleRows().first().at(1).toInt(), 10);
        w->setFilterText("submitCop", QString());
        w->setFilterText("fixSize", "6");
        run(w, {"fixSize"}, day, day);
        QCOMPARE(w->result().recordCount(), 1);
        QCOMPARE(w->result().visibleRows().first().at(1).toInt(), 10);
        // An unticked filter has no effect.
        run(w, {"inType"}, day, day);
        QCOMPARE(w->result().recordCount(), 2);
        // Substring: 6 is in 6 and in 60; an empty filter matches every line.
        var::queryFlag = false;
        run(w, {"fixSize"}, day, day);
        QCOMPARE(w->result().recordCount(), 2);
        w->setFilterText("agreeNum", QString());
        run(w, {"agreeNum"}, day, day);
        QCOMPARE(w->result().recordCount(), 2);
        // An exact cut length that is no number fails the run; the previous result stays.
        var::queryFlag = true;
        w->setFilterText("fixSize", "六米");
        run(w, {"fixSize"}, day, day);
        QCOMPARE(errorProcs(), QStringList{"btnExe_Click"});
        QCOMPARE(w->result().recordCount(), 2);
    }
};

ORVO_TEST_MAIN(TestInstoreInTotal)
#include "tst_instoreintotal.moc"
