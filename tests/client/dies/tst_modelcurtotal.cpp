// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die register statistics through their real window: a die's throughput counted once in every
// grouping, scrapped dies left out, the date pickers empty at opening, the pivot's statement, and
// the ledger (refused without series and die number, printed to PDF with each series once).
#include "client/forms/PivotForm.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace dietest;

namespace {

frmModelCurTotal* openStats() {
    return qobject_cast<frmModelCurTotal*>(FormFactory::open(QStringLiteral("curModelTotal")));
}

void tick(StatsForm* stats, const QStringList& keys) {
    for (const StatsDimension& d : stats->setup().dimensions)
        stats->checkBox(d.key)->setChecked(keys.contains(d.key));
}

// The throughput of the result row whose column `column` holds `value`.
double throughputOf(StatsForm* stats, const QString& column, const QString& value) {
    orvo::db::Recordset& rs = stats->result();
    const int c = rs.fieldIndex(column);
    const int t = rs.fieldIndex("通过量");
    for (const QVariantList& row : rs.visibleRows())
        if (c < 0 || row.at(c).toString() == value)
            return row.at(t).toDouble();
    return -1;
}

}  // namespace

class TestModelCurTotal : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    QTemporaryDir m_dir;

    // A die of 50 t with three live uses of 10 t and a deleted one, a die without anything, a
    // scrapped die, a die whose scrap record was deleted.
    void fixture() {
        const qint32 pos = position("一号库");
        const qint32 a = die("M50", "A系列", 50.0);
        cn().execute(
            "UPDATE modelIn SET posID = ?, madeCorp = '模具厂', metal = 'H13', gauge = '100' WHERE id = ?",
            {pos, a});
        for (int i = 0; i < 3; ++i)
            use(a, 10);
        use(a, 99, 0);
        die("M00", "B系列");
        scrap(die("MX", "A系列", 1000.0), QDate::currentDate().addDays(30));
        scrap(die("MY", "B系列", 4.0), QDate::currentDate(), 0);
    }

private slots:
    void initTestCase() {
        m_db = std::make_unique<Db>();
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        fixture();
    }

    void groupings_data() {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<int>("rows");
        QTest::newRow("series and number (opening)") << QStringList{"catlog", "token"} << 3;
        QTest::newRow("series") << QStringList{"catlog"} << 2;
        QTest::newRow("maker, alloy, position") << QStringList{"madeCorp", "metal", "pos"} << 2;
        QTest::newRow("holes and gauge") << QStringList{"holeNum", "gauge"} << 2;
        QTest::newRow("arrival date") << QStringList{"inDate"} << 1;
        QTest::newRow("none") << QStringList{} << 1;
    }
    void groupings() {
        QFETCH(QStringList, ticked);
        QFETCH(int, rows);
        frmModelCurTotal* stats = openStats();
        QVERIFY(stats);
        QVERIFY(!stats->dateBegin().isValid());
        QVERIFY(!stats->dateEnd().isValid());
        tick(stats, ticked);
        stats->runButton()->click();
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(stats->result().recordCount(), rows);
        if (ticked.contains("token"))
            QCOMPARE(throughputOf(stats, "模具编号", "M50"), 80.0);
        else if (ticked.contains("catlog"))
            QCOMPARE(throughputOf(stats, "系列", "A系列"), 80.0);
        else if (ticked.contains("madeCorp"))
            QCOMPARE(throughputOf(stats, "生产单位", "模具厂"), 80.0);
        else if (ticked.contains("gauge"))
            QCOMPARE(throughputOf(stats, "规格", "100"), 80.0);
        else  // every die in stock in one row: 80 + 0 + 4, the scrapped die left out
            QCOMPARE(throughputOf(stats, "-", "-"), 84.0);
    }

    void ledgerAndPivot() {
        frmModelCurTotal* stats = openStats();
        tick(stats, {"catlog"});
        stats->runButton()->click();
        stats->bar()->clickTool("myBand", "printTotal");
        QCOMPARE(messages(), QStringList{"打印台帐须按模具系列和模具编号分组!"});
        QVERIFY(!rptModelTotal::current());

        die("M51", "A系列");
        tick(stats, {"catlog", "token"});
        stats->runButton()->click();
        stats->bar()->clickTool("myBand", "printTotal");
        rptModelTotal* ledger = rptModelTotal::current();
        QVERIFY(ledger);
        QVERIFY(ledger->isShowing());
        const QString file = m_dir.filePath("ledger.pdf");
        QVERIFY(ledger->document()->writePdf(file));
        QCOMPARE(testsupport::printFaults(*ledger->document(), file), QStringList{});
        // The printed lines as a reader reads them (a bold heading's Latin and Chinese parts are
        // separate words of one line).
        QStringList words;
        double lineY = -1;
        for (const testsupport::PdfWord& w : testsupport::pdfWords(file)) {
            if (!words.isEmpty() && qAbs(w.box.top() - lineY) < 1)
                words.last() += w.text;
            else
                words << w.text;
            lineY = w.box.top();
        }
        QCOMPARE(words.count("A系列"), 1);
        QCOMPARE(words.count("B系列"), 1);
        QVERIFY(words.contains("库存模具台帐"));
        QVERIFY(words.indexOf("M50") > words.indexOf("A系列"));
        QVERIFY(words.indexOf("M00") > words.indexOf("B系列"));

        // The pivot window: every die in stock once, with its throughput.
        stats->bar()->clickTool("myBand", "advance");
        auto* pivot = qobject_cast<PivotForm*>(FormFactory::openWindow(QStringLiteral("frmModelCurAnaly")));
        QVERIFY(pivot);
        const auto rows = cn().query(pivot->statement());
        QCOMPARE(rows.recordCount(), 4);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelCurTotal)
#include "tst_modelcurtotal.moc"
