// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt pivot through its real window, opened from the receipt statistics window: its eight
// fixed dimensions and two measures whatever the statistics window ticks and filters, the range of
// the pickers at its opening, its totals of pieces and theoretical weight against the statistics
// window's over the same range, and closing a changed design without a question.
#include "client/products/frmInstoreInAnaly.h"
#include "client/reports/analyse.h"
#include "database/Routines.h"
#include "platform/pivot/PivotView.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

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

    // Two spellings of one stock key make one stock row, one statistics row and one pivot member,
    // all with the same spelling (the dictionary's, else the first in code point order), on both
    // engines: letter case folds for every letter, and blanks around a key do not count.
    void stockKeysAgreeWithTheStock_data() {
        QTest::addColumn<QString>("column");  // the line's column
        QTest::addColumn<QString>("key");     // the statistics dimension
        QTest::addColumn<QString>("title");   // the pivot's column ("": the pivot has none)
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII, the dictionary's spelling") << "token"
                                                          << "token"
                                                          << "产品编号"
                                                          << "p100"
                                                          << "P100"
                                                          << "P100";
        QTest::newRow("full-width") << "oxColor"
                                    << "oxColor"
                                    << "颜色"
                                    << "ａｂｃ"
                                    << "ＡＢＣ"
                                    << "ＡＢＣ";
        QTest::newRow("Greek") << "metal"
                               << "metal"
                               << "合金牌"
                               << "σιγμα"
                               << "ΣΙΓΜΑ"
                               << "ΣΙΓΜΑ";
        QTest::newRow("Latin with diacritics") << "metal"
                                               << "metal"
                                               << "合金牌"
                                               << "ä7"
                                               << "Ä7"
                                               << "Ä7";
        QTest::newRow("trailing blanks, the dictionary's spelling") << "oxColor"
                                                                    << "oxColor"
                                                                    << "颜色"
                                                                    << "银白  "
                                                                    << " 银白"
                                                                    << "银白";
        QTest::newRow("a batch") << "agreeNum"
                                 << "agreeNum"
                                 << ""
                                 << "b-1 "
                                 << "B-1"
                                 << "B-1";
    }
    void stockKeysAgreeWithTheStock() {
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, shown);
        cn().execute("DELETE FROM sto_InDetail");
        const QDate day(2024, 3, 12);
        const qint32 r = receipt("K", day, m_l.typeIn, m_l.dept);
        for (const QString& spelling : {first, second}) {
            const qint32 l = line(r, Line{});
            cn().execute(QString("UPDATE sto_InDetail SET %1 = ? WHERE id = ?").arg(column), {spelling, l});
        }
        database::updateProStoreInfo(cn());
        const auto stock = cn().query(QString("SELECT %1, branchNum FROM sto_proStoreInfo").arg(column));
        QCOMPARE(stock.recordCount(), 1);
        QCOMPARE(stock.visibleRows().first().at(0).toString(), shown);
        QCOMPARE(stock.visibleRows().first().at(1).toInt(), 20);

        frmInstoreInTotal* total = openTotal();
        for (const StatsDimension& d : total->setup().dimensions)
            total->checkBox(d.key)->setChecked(d.key == key);
        statstest::setRange(total, day, day);
        total->btnExe_Click();
        QCOMPARE(total->result().recordCount(), 1);
        QCOMPARE(total->result().visibleRows().first().at(0).toString(), shown);
        QCOMPARE(total->result().visibleRows().first().at(1).toInt(), 20);
        QVERIFY(errorProcs().isEmpty());
        if (title.isEmpty())
            return;
        frmInstoreInAnaly* w = openPivot(total);
        QVERIFY(w);
        const auto source = w->analyser()->pivotTable()->source();
        QCOMPARE(source->rowCount(), 1);
        const int c = source->columnIndex(title);
        QCOMPARE(source->memberCount(c), 1);
        QCOMPARE(source->member(c, 0).toString(), shown);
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

ORVO_TEST_MAIN(TestInstoreInAnaly)
#include "tst_instoreinanaly.moc"
