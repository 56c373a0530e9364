// The table file format: what the sheet writes reads back the same; a browser's HTML reader
// sees the same table; tables from elsewhere open with their values, spans and inline formats;
// and what cannot be read is refused before it costs anything.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"

#include "platform/core/Gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace orvo::sheet;

namespace {

void makeSample(Sheet& s) {
    Sheet::Group g(s);
    s.setInput(1, 1, "品名");
    s.setInput(1, 2, "数量");
    s.setInput(2, 1, "6063 型材");
    s.setInput(2, 2, "12.5");
    s.setInput(3, 1, "  two  blanks ");
    s.setInput(3, 2, "0.1");
    s.setInput(4, 1, "合计");
    s.setInput(4, 2, "=SUM(B2:B3)");
    s.setInput(5, 1, "a<b & \"c\"\nsecond line");
    s.setInput(5, 2, "'007");
    s.format(Range{1, 1, 1, 2}, [](Style& st) {
        st.bold = true;
        st.fontSize = 14;
        st.fontName = "黑体";
        st.hAlign = HAlignCenter;
        st.fillColor = 0xC0C0C0;
    });
    s.format(Range::cell(4, 2), [](Style& st) {
        st.fontColor = 255;
        st.italic = true;
        st.underline = true;
        st.vAlign = VAlignTop;
    });
    s.format(Range{1, 1, 5, 2}, [](Style& st) {
        st.borders[EdgeBottom] = Border{2, 0xFF0000, LineStyle::Dashed};
        st.borders[EdgeRight] = Border{1, 0, LineStyle::Solid};
    });
    s.setInput(6, 1, "merged");
    s.merge(Range{6, 1, 7, 3});
    s.setRowHeight(1, 480);
    s.setColumnWidth(1, 2400);
}

QTextTable* firstTable(QTextDocument& doc) {
    QTextCursor c(&doc);
    while (!c.atEnd()) {
        if (QTextTable* t = c.currentTable())
            return t;
        c.movePosition(QTextCursor::NextBlock);
    }
    return nullptr;
}

QString cellText(QTextTable* t, int row, int col) {
    const QTextTableCell cell = t->cellAt(row, col);
    QTextCursor a = cell.firstCursorPosition();
    a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // The reader keeps the cells' blanks as no-break spaces, as the style sheet asks.
    return a.selectedText().replace(QChar::LineSeparator, '\n').replace(QChar(0xA0), ' ');
}

}  // namespace

class TestSheetHtml : public QObject {
    Q_OBJECT
private slots:
    void writtenTablesReadBackTheSame();
    void aBrowsersReaderSeesTheSameTable();
    void foreignTables_data();
    void foreignTables();
    void declaredCodePage936IsDecoded();
    void unreadableInputIsRefused();
};

void TestSheetHtml::writtenTablesReadBackTheSame() {
    Sheet s;
    makeSample(s);
    const QString html = writeHtml(s);
    Sheet back;
    const ReadResult r = readHtml(html, back);
    QVERIFY(r.ok());
    QCOMPARE(r.rows, 7);
    QCOMPARE(r.columns, 3);
    QCOMPARE(writeHtml(back), html);
    QCOMPARE(back.formula(4, 2), QString("=SUM(B2:B3)"));
    QCOMPARE(back.text(4, 2), QString("12.6"));
    QCOMPARE(back.value(3, 2), Value::fromNumber(0.1));
    QCOMPARE(back.text(3, 1), QString("  two  blanks "));
    QCOMPARE(back.text(5, 1), QString("a<b & \"c\"\nsecond line"));
    QCOMPARE(back.value(5, 2), Value::fromText("007"));
    QCOMPARE(back.style(1, 2), s.style(1, 2));
    QCOMPARE(back.style(4, 2), s.style(4, 2));
    QCOMPARE(back.style(5, 1).borders, s.style(5, 1).borders);
    QCOMPARE(back.merges(), s.merges());
    QCOMPARE(back.rowHeight(1), 480);
    QCOMPARE(back.columnWidth(1), 2400);
    QCOMPARE(back.columnWidth(2), kDefaultColumnWidth);
    QVERIFY(!back.canUndo());
}

void TestSheetHtml::aBrowsersReaderSeesTheSameTable() {
    Sheet s;
    makeSample(s);
    QTextDocument doc;
    doc.setHtml(writeHtml(s));
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 7);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(cellText(t, 0, 0), QString("品名"));
    QCOMPARE(cellText(t, 1, 1), QString("12.5"));
    QCOMPARE(cellText(t, 3, 1), QString("12.6"));  // the formula's result
    QCOMPARE(cellText(t, 4, 0), QString("a<b & \"c\"\nsecond line"));
    QCOMPARE(t->cellAt(5, 0).columnSpan(), 3);
    QCOMPARE(t->cellAt(5, 0).rowSpan(), 2);
    QVERIFY(t->cellAt(0, 0).format().toCharFormat().font().bold() ||
            t->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight() >= QFont::Bold);
}

void TestSheetHtml::foreignTables_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("cells");  // "A1=text" entries that must hold
    QTest::addColumn<QString>("merges");     // addresses joined by blanks

    QTest::newRow("spans") << QString(
                                  "<table border=1><tr><td rowspan=2>a</td><td colspan=2>b</td></tr>"
                                  "<tr><td>c</td><td>d</td></tr><tr><td>e<td>f<td>g</table>")
                           << QStringList{"A1=a", "B1=b", "B2=c", "C2=d", "A3=e", "C3=g"} << "A1:A2 B1:C1";
    QTest::newRow("markup around values")
        << QString(
               "<html><head><title>x</title><script>document.write('<table><tr><td>no</td></tr></table>')</"
               "script>"
               "<style>td{color:red}</style></head><body><!-- <table><tr><td>no</td> -->"
               "<TABLE><THEAD><TR><TH>名称</TH><TH>金额</TH></TR></THEAD>"
               "<TR><TD>A&amp;B&nbsp;</TD><TD> 1,234 </TD></TR>"
               "<TR><TD>line<br>two</TD><TD>  42 </TD></TR>"
               "<TR><TD><table><tr><td>in</td><td>ner</td></tr></table></TD><TD>&#x4E2D;&#25991;</TD></TR></"
               "TABLE>"
               "<table><tr><td>second table</td></tr></table></body></html>")
        << QStringList{"A1=名称", "B1=金额",   "A2=A&B",  "B2=1,234", "A3=line\ntwo",
                       "B3=42",   "A4=in ner", "B4=中文", "A5="}
        << "";
    QTest::newRow("unclosed and stray markup") << QString("<p>before</p><table><tr><td>1<td>x < y<tr><td>2")
                                               << QStringList{"A1=1", "B1=x < y", "A2=2"} << "";
}

void TestSheetHtml::foreignTables() {
    QFETCH(QString, html);
    QFETCH(QStringList, cells);
    QFETCH(QString, merges);
    Sheet s;
    QVERIFY(readHtml(html, s).ok());
    for (const QString& c : cells) {
        const QString address = c.section('=', 0, 0);
        const auto at = parseCell(address);
        QVERIFY(at);
        QCOMPARE(s.text(at->row, at->column), c.section('=', 1));
    }
    QStringList got;
    for (const Range& m : s.merges())
        got << rangeAddress(m);
    QCOMPARE(got.join(' '), merges);
}

void TestSheetHtml::declaredCodePage936IsDecoded() {
    const QString html =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">"
        "</head><body><table><tr><td style='background:#FF0000;font-weight:bold'>铝锭</td>"
        "<td align=right bgcolor=yellow>3</td></tr></table></body></html>";
    Sheet s;
    QVERIFY(readHtmlBytes(orvo::core::Gbk::encode(html), s).ok());
    QCOMPARE(s.text(1, 1), QString("铝锭"));
    QVERIFY(s.style(1, 1).bold);
    QCOMPARE(s.style(1, 1).fillColor, 255);
    QCOMPARE(s.value(1, 2), Value::fromNumber(3));
    QCOMPARE(s.style(1, 2).hAlign, int(HAlignRight));
    QCOMPARE(s.style(1, 2).fillColor, 0x00FFFF);
}

void TestSheetHtml::unreadableInputIsRefused() {
    QTemporaryDir dir;
    Sheet s;
    QCOMPARE(readHtmlFile(dir.filePath("missing.TBL"), s).error, ReadError::Unreadable);
    QCOMPARE(readHtmlFile(dir.path(), s).error, ReadError::Unreadable);

    QFile plain(dir.filePath("plain.htm"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("<html><body><p>no table here</p></body></html>");
    plain.close();
    QCOMPARE(readHtmlFile(plain.fileName(), s).error, ReadError::NoTable);

    QFile big(dir.filePath("big.TBL"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(kMaxTableFileBytes + 1));
    big.close();
    QCOMPARE(readHtmlFile(big.fileName(), s).error, ReadError::TooLarge);
    QVERIFY(s.isEmpty());
}

QTEST_MAIN(TestSheetHtml)
#include "tst_sheethtml.moc"
