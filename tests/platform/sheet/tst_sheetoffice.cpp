// A saved table as an office suite sees it: LibreOffice Calc (headless, installed by the setup
// script) opens the table file and exports it as HTML again, and our reader reads that export.
// What classic HTML can carry must come through both: values, Chinese text, bold, italic,
// underline, fills, font colours and sizes, alignment, merges and column widths. (Borders and
// row heights it cannot carry: the suite's HTML import keeps neither.)
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace orvo::sheet;

// Builds a small sheet in memory, writes it with writeHtml, has soffice convert that file to new
// HTML, and loads the result with readHtmlFile into a second sheet for comparison. The order
// matters: the input must be closed before the process starts, and the process must have ended
// before its output is looked for. Input, suite profile and output share one temporary folder,
// which goes away with the test.
class TestSheetOffice : public QObject {
    Q_OBJECT
private slots:
    void keptByAnOfficeSuite();
};

void TestSheetOffice::keptByAnOfficeSuite() {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY2(!office.isEmpty(), "LibreOffice (soffice) is missing: run scripts/deps.sh");

    Sheet s;
    {
        // The group ends with this inner block, so it is closed before writeHtml reads the sheet.
        Sheet::Group g(s);
        s.setInput(1, 1, QStringLiteral("粗体"));
        s.setInput(1, 2, QStringLiteral("italic"));
        s.setInput(1, 3, QStringLiteral("under"));
        s.setInput(2, 1, QStringLiteral("合并"));
        s.setInput(2, 3, QStringLiteral("3.5"));
        s.setInput(3, 1, QStringLiteral("铝型材"));
        s.setInput(3, 2, QStringLiteral("=C2*2"));
        s.format(Range::cell(1, 1), [](Style& st) {
            st.bold = true;
            // Colours keep blue in the high byte and red in the low one, so 0x0000FF is red and
            // 0x00FFFF, used below, is yellow.
            st.fillColor = 0x0000FF;  // red
            st.hAlign = HAlignCenter;
        });
        s.format(Range::cell(1, 2), [](Style& st) { st.italic = true; });
        s.format(Range::cell(1, 3), [](Style& st) { st.underline = true; });
        s.format(Range::cell(2, 3), [](Style& st) {
            st.fontSize = 18;
            st.fontColor = 0xFF0000;  // blue
            st.hAlign = HAlignRight;
        });
        s.format(Range::cell(3, 1), [](Style& st) {
            st.fontColor = 0x008000;
            st.fillColor = 0x00FFFF;
            st.vAlign = VAlignTop;
        });
        // Touches the borders alone, so the fills, fonts and alignment set above must survive it.
        s.format(Range{1, 1, 3, 3}, [](Style& st) { st.borders.fill(Border{1, kBlack, LineStyle::Solid}); });
        s.merge(Range{2, 1, 2, 2});
        s.format(Range::cell(2, 1), [](Style& st) {
            st.hAlign = HAlignRight;
            st.vAlign = VAlignMiddle;
        });
        s.setColumnWidth(1, 2400);
        s.setColumnWidth(2, 900);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("report.TBL"));
    {
        // Leaving this block closes the file and flushes it to disk; otherwise the suite could
        // read an incomplete table.
        QFile f(saved);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(writeHtml(s).toUtf8());
    }
    QProcess suite;
    suite.setProcessChannelMode(QProcess::MergedChannels);
    // A separate profile keeps this run apart from an office session the user already has open,
    // which could otherwise take over the request. The option wants a URL, hence fromLocalFile.
    // The input filter is named because the .TBL ending does not say HTML.
    suite.start(office, {QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarCalc)"),
                         QStringLiteral("--convert-to"), QStringLiteral("html:HTML (StarCalc)"),
                         QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), saved});
    // Ten minutes instead of Qt's default 30 seconds, since the suite first has to set up its
    // empty profile.
    QVERIFY(suite.waitForFinished(600000));
    const QString exported = dir.filePath(QStringLiteral("out/report.html"));
    QVERIFY2(QFile::exists(exported), suite.readAll().constData());

    Sheet back;
    const ReadResult r = readHtmlFile(exported, back);
    QVERIFY(r.ok());
    QCOMPARE(back.text(1, 1), QString("粗体"));
    QCOMPARE(back.text(2, 1), QString("合并"));
    QCOMPARE(back.text(3, 1), QString("铝型材"));
    QCOMPARE(back.value(2, 3), Value::fromNumber(3.5));
    // B3 holds =C2*2, so 3.5 in C2 must arrive here as 7.
    QCOMPARE(back.value(3, 2), Value::fromNumber(7));
    QVERIFY(back.style(1, 1).bold);
    QVERIFY(back.style(1, 2).italic);
    QVERIFY(back.style(1, 3).underline);
    QCOMPARE(back.style(1, 1).fillColor, 0x0000FF);
    QCOMPARE(back.style(3, 1).fillColor, 0x00FFFF);
    QCOMPARE(back.style(1, 1).hAlign, int(HAlignCenter));
    QCOMPARE(back.style(2, 3).hAlign, int(HAlignRight));
    QCOMPARE(back.style(2, 1).hAlign, int(HAlignRight));
    QCOMPARE(back.style(2, 1).vAlign, int(VAlignMiddle));
    QCOMPARE(back.style(3, 1).vAlign, int(VAlignTop));
    QCOMPARE(back.style(2, 3).fontColor, 0xFF0000);
    QCOMPARE(back.style(3, 1).fontColor, 0x008000);
    QCOMPARE(back.style(2, 3).fontSize, 18);
    // A1 was given no size, so the 18 set on C2 must not spread and the suite must not bring in a
    // size of its own.
    QCOMPARE(back.style(1, 1).fontSize, kDefaultFontSize);
    QCOMPARE(back.merges(), s.merges());
    // Widths come back in whole pixels.
    QVERIFY2(qAbs(back.columnWidth(1) - 2400) <= 15, qPrintable(QString::number(back.columnWidth(1))));
    // The tolerance lets 900 come back as anything from 885 to 915.
    QVERIFY2(qAbs(back.columnWidth(2) - 900) <= 15, qPrintable(QString::number(back.columnWidth(2))));
}

ORVO_TEST_MAIN(TestSheetOffice)
#include "tst_sheetoffice.moc"
