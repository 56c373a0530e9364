// The die ledger's pages: series headings and die numbers as long as their columns hold, Chinese
// and Latin, print whole (on as many lines as they need) and inside the page.
#include "client/dies/rptModelTotal.h"
#include "platform/report/ReportDocument.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvo;
using namespace orvo::report;

class TestRptModelTotal : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The Chinese row reaches the limit with 6 × 8 + 2 = 50 characters of series and 4 × 12 + 2 =
    // 50 of die number; the Latin row with 15 × 3 + 5 and 7 × 7 + 1.
    void longSeriesAndDieNumbersPrintWhole_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("token");
        // Both columns hold 50 characters.
        QTest::newRow("Chinese") << QString("挤压模具系列").repeated(8) + "系列"
                                 << QString("模具编号").repeated(12) + "号1";
        QTest::newRow("Latin") << QString("SERIES-6063-T5-").repeated(3) + "ABCDE"
                               << QString("MC5001-").repeated(7) + "X";
        QTest::newRow("mixed") << QString("A系列-6063型材B").repeated(4) + "ABCDEFGHIJ"
                               << QString("B2026121701模具").repeated(3) + "12345";
    }
    void longSeriesAndDieNumbersPrintWhole() {
        QFETCH(QString, series);
        QFETCH(QString, token);
        ReportLayout layout = client::rptModelTotal::design();
        layout.pageHeader.find("title")->text = "库存模具台帐";
        // The field names have to be the ones the layout's columns ask for.
        RowData rows;
        rows.fields = {"系列", "模具编号"};
        // i / 20 gives three series of 20 rows each, so the heading is printed for more than one
        // group. The row number replaces the last two characters of the die number (row 7 ends in
        // "07"), which keeps its length and makes each number different.
        for (int i = 0; i < 60; ++i)
            rows.rows.append(
                {series + QString::number(i / 20),
                 token.left(token.size() - 2) + QString::number(i % 100).rightJustified(2, '0')});
        const ReportDocument doc(layout, rows);
        const QString file = m_dir.filePath("ledger.pdf");
        QVERIFY(doc.writePdf(file));
        // The check takes both the document and the PDF written from it, so writePdf has to have
        // succeeded first.
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The lowest point an item may reach: the paper less its bottom margin. Text that wraps
        // onto more lines must push later rows to a new page, not run past this. The text of an
        // offending item becomes the failure message.
        const int bottom = layout.page.paperHeight - layout.page.marginBottom;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const PlacedItem& item : doc.pageItems(p))
                QVERIFY2(item.rect.bottom() <= bottom &&
                             item.rect.right() <= layout.page.paperWidth - layout.page.marginRight,
                         qPrintable(item.text));
    }
};

ORVO_TEST_MAIN(TestRptModelTotal)
#include "tst_rptmodeltotal.moc"
