// The table file format: what the sheet writes reads back the same; a browser's HTML reader
// sees the same table; tables from elsewhere open with their values, spans and inline formats;
// and what cannot be read is refused before it costs anything.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "tests/support/TestMain.h"

#include "platform/core/Gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace orvo::sheet;

namespace {

// Fills the sheet with what the file format has to carry: Chinese text, repeated blanks, a line
// break, markup characters, a formula, styles, borders, sizes and a merge. Tests rely on its exact
// cells, so a change here has to be followed there.
void makeSample(Sheet& s) {
    Sheet::Group g(s);
    s.setInput(1, 1, "品名");
    s.setInput(1, 2, "数量");
    s.setInput(2, 1, "6063 型材");
    s.setInput(2, 2, "12.5");
    // Blanks at the ends and in a row are what HTML readers usually collapse, so the writer has to
    // protect them.
    s.setInput(3, 1, "  two  blanks ");
    s.setInput(3, 2, "0.1");
    s.setInput(4, 1, "合计");
    // The result is 12.5 + 0.1 = 12.6, the text the readers should find.
    s.setInput(4, 2, "=SUM(B2:B3)");
    s.setInput(5, 1, "a<b & \"c\"\nsecond line");
    // These characters have to be escaped in HTML, and the line break has to survive within a
    // single cell.
    s.setInput(5, 2, "'007");
    // Covers the header row only; the borders further down are added on top of it.
    s.format(Range{1, 1, 1, 2}, [](Style& st) {
        st.bold = true;
        st.fontSize = 14;
        st.fontName = "黑体";
        st.hAlign = HAlignCenter;
        st.fillColor = 0xC0C0C0;
    });
    s.format(Range::cell(4, 2), [](Style& st) {
        // Colours keep red in the lowest byte, so 255 is red and 0xFF0000 is blue, the reverse of
        // the order in HTML.
        st.fontColor = 255;
        st.italic = true;
        st.underline = true;
        st.vAlign = VAlignTop;
    });
    // Only the borders are set, so the fonts and colours given above remain.
    s.format(Range{1, 1, 5, 2}, [](Style& st) {
        st.borders[EdgeBottom] = Border{2, 0xFF0000, LineStyle::Dashed};
        st.borders[EdgeRight] = Border{1, 0, LineStyle::Solid};
    });
    s.setInput(6, 1, "merged");
    // The block reaches row 7 and column 3, past all content. It alone makes the table 7 rows by 3
    // columns.
    s.merge(Range{6, 1, 7, 3});
    s.setRowHeight(1, 480);
    s.setColumnWidth(1, 2400);
}

// Walks the document block by block until the cursor stands inside a table. The table belongs to
// the document, so the pointer must not be used after the document is gone.
QTextTable* firstTable(QTextDocument& doc) {
    QTextCursor c(&doc);
    while (!c.atEnd()) {
        if (QTextTable* t = c.currentTable())
            return t;
        c.movePosition(QTextCursor::NextBlock);
    }
    return nullptr;
}

// Rows and columns count from 0 here, as QTextTable has it, and not from 1 as in Sheet. The text
// is read by selecting from the cell's first cursor position to its last.
QString cellText(QTextTable* t, int row, int col) {
    const QTextTableCell cell = t->cellAt(row, col);
    QTextCursor a = cell.firstCursorPosition();
    a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // The reader keeps the cells' blanks as no-break spaces, as the style sheet asks.
    return a.selectedText().replace(QChar::LineSeparator, '\n').replace(QChar(0xA0), ' ');
}

}  // namespace

// The tests pass HTML through writeHtml and the reading functions and compare the resulting sheet.
// Some read what the sheet wrote, once with Qt's own HTML reader as an independent judge; others
// read tables from elsewhere. The last ones check sizes and input that must be refused.
class TestSheetHtml : public QObject {
    Q_OBJECT
private slots:
    void writtenTablesReadBackTheSame();
    void aBrowsersReaderSeesTheSameTable();
    void foreignTables_data();
    void foreignTables();
    void declaredCodePage936IsDecoded();
    void declaredGb18030IsDecoded();
    void classicAttributesForReadersWithoutCss();
    void officeSuiteExportsAreRead();
    void tablesBeyondTheSheetAreRefused_data();
    void tablesBeyondTheSheetAreRefused();
    void manySpansAndBlocksInOneCell();
    void unreadableInputIsRefused();
};

void TestSheetHtml::writtenTablesReadBackTheSame() {
    Sheet s;
    makeSample(s);
    const QString html = writeHtml(s);
    Sheet back;
    // The sheet is filled through the out parameter, while the result carries the error and the
    // size of the table.
    const ReadResult r = readHtml(html, back);
    QVERIFY(r.ok());
    QCOMPARE(r.rows, 7);
    QCOMPARE(r.columns, 3);
    // Writing the copy again has to give the same text to the letter, which also covers details
    // not compared one by one below.
    QCOMPARE(writeHtml(back), html);
    // The file shows the formula's result to other readers but carries the formula as well, so it
    // comes back as a formula.
    QCOMPARE(back.formula(4, 2), QString("=SUM(B2:B3)"));
    QCOMPARE(back.text(4, 2), QString("12.6"));
    QCOMPARE(back.value(3, 2), Value::fromNumber(0.1));
    QCOMPARE(back.text(3, 1), QString("  two  blanks "));
    QCOMPARE(back.text(5, 1), QString("a<b & \"c\"\nsecond line"));
    // The apostrophe marks the input as text and is not part of it. Read as a number, the cell
    // would lose its zeros and become 7.
    QCOMPARE(back.value(5, 2), Value::fromText("007"));
    QCOMPARE(back.style(1, 2), s.style(1, 2));
    QCOMPARE(back.style(4, 2), s.style(4, 2));
    QCOMPARE(back.style(5, 1).borders, s.style(5, 1).borders);
    QCOMPARE(back.merges(), s.merges());
    QCOMPARE(back.rowHeight(1), 480);
    QCOMPARE(back.columnWidth(1), 2400);
    // Column 2 never had a width, and reading the file must leave it at the default.
    QCOMPARE(back.columnWidth(2), kDefaultColumnWidth);
    // Reading is not an edit: there is nothing to undo in a freshly opened sheet.
    QVERIFY(!back.canUndo());
}

void TestSheetHtml::aBrowsersReaderSeesTheSameTable() {
    Sheet s;
    makeSample(s);
    QTextDocument doc;
    // QTextDocument knows nothing of the sheet's own marks, so it sees only what is ordinary HTML.
    doc.setHtml(writeHtml(s));
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 7);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(cellText(t, 0, 0), QString("品名"));
    QCOMPARE(cellText(t, 1, 1), QString("12.5"));
    QCOMPARE(cellText(t, 3, 1), QString("12.6"));  // the formula's result
    QCOMPARE(cellText(t, 4, 0), QString("a<b & \"c\"\nsecond line"));
    // Row 5 counted from 0 is the sheet's row 6, where the merge of 2 rows and 3 columns begins.
    QCOMPARE(t->cellAt(5, 0).columnSpan(), 3);
    QCOMPARE(t->cellAt(5, 0).rowSpan(), 2);
    // The bold may arrive as a format of the cell or of the text in it, and either is accepted.
    QVERIFY(t->cellAt(0, 0).format().toCharFormat().font().bold() ||
            t->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight() >= QFont::Bold);
}

// A cell entry holds the address, an equals sign and the text expected there. An entry with
// nothing after the sign demands an empty cell.
void TestSheetHtml::foreignTables_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("cells");  // "A1=text" entries that must hold
    QTest::addColumn<QString>("merges");     // addresses joined by blanks

    // The first cell also covers A2, so the second row's c has to start in column B. The last row
    // leaves its cells unclosed, as HTML allows.
    QTest::newRow("spans") << QString(
                                  "<table border=1><tr><td rowspan=2>a</td><td colspan=2>b</td></tr>"
                                  "<tr><td>c</td><td>d</td></tr><tr><td>e<td>f<td>g</table>")
                           << QStringList{"A1=a", "B1=b", "B2=c", "C2=d", "A3=e", "C3=g"} << "A1:A2 B1:C1";
    // Tables in a script or a comment must not be taken for the real one. A nested table becomes
    // text in its cell, and the second table is ignored, which the empty A5 checks. Character
    // references come in hexadecimal and decimal.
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
    // A "<" followed by a blank is text and not the start of a tag. Each new cell or row closes
    // the one left open before it.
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
        // The text is everything after the first equals sign, so it may contain further ones.
        QCOMPARE(s.text(at->row, at->column), c.section('=', 1));
    }
    QStringList got;
    for (const Range& m : s.merges())
        got << rangeAddress(m);
    // The merges are compared in the order the sheet lists them.
    QCOMPARE(got.join(' '), merges);
}

void TestSheetHtml::declaredCodePage936IsDecoded() {
    const QString html =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">"
        "</head><body><table><tr><td style='background:#FF0000;font-weight:bold'>铝锭</td>"
        "<td align=right bgcolor=yellow>3</td></tr></table></body></html>";
    Sheet s;
    // The reader gets bytes only and has to find the encoding in the meta tag. The page declares
    // gb2312, while the bytes are GBK, the wider set that pages with this label commonly use.
    QVERIFY(readHtmlBytes(orvo::core::Gbk::encode(html), s).ok());
    QCOMPARE(s.text(1, 1), QString("铝锭"));
    QVERIFY(s.style(1, 1).bold);
    // HTML writes red first, the sheet keeps it in the lowest byte: #FF0000 becomes 255, and
    // yellow becomes 0x00FFFF.
    QCOMPARE(s.style(1, 1).fillColor, 255);
    QCOMPARE(s.value(1, 2), Value::fromNumber(3));
    // The enum value is cast because QCOMPARE wants both sides to be of the same type, and the
    // style keeps an int.
    QCOMPARE(s.style(1, 2).hAlign, int(HAlignRight));
    QCOMPARE(s.style(1, 2).fillColor, 0x00FFFF);
}

void TestSheetHtml::unreadableInputIsRefused() {
    QTemporaryDir dir;
    Sheet s;
    // A missing file and a directory give the same error, since neither can be read as a file.
    QCOMPARE(readHtmlFile(dir.filePath("missing.TBL"), s).error, ReadError::Unreadable);
    QCOMPARE(readHtmlFile(dir.path(), s).error, ReadError::Unreadable);

    QFile plain(dir.filePath("plain.htm"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("<html><body><p>no table here</p></body></html>");
    plain.close();
    // A readable page without a table gets an error of its own, so it can be told apart from a
    // file that could not be opened.
    QCOMPARE(readHtmlFile(plain.fileName(), s).error, ReadError::NoTable);

    QFile big(dir.filePath("big.TBL"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size to be refused. Resizing sets that size without
    // having to build the content in memory.
    QVERIFY(big.resize(kMaxTableFileBytes + 1));
    big.close();
    QCOMPARE(readHtmlFile(big.fileName(), s).error, ReadError::TooLarge);
    // The same sheet went through all the failed calls, so a refused file must leave its target
    // untouched.
    QVERIFY(s.isEmpty());
}

void TestSheetHtml::declaredGb18030IsDecoded() {
    // "铝", a character of four bytes (U+20000) and "锭".
    const QByteArray cells("\xC2\xC1\x95\x32\x82\x36\xB6\xA7");
    // The page is put together as raw bytes, so no encoder of the program takes part and only the
    // decoding is tested.
    const QByteArray html = "<html><head><meta charset=\"GB18030\"></head><body><table><tr><td>" + cells +
                            "</td></tr></table></body></html>";
    Sheet s;
    QVERIFY(readHtmlBytes(html, s).ok());
    // The middle character is written as its four UTF-8 bytes. GBK has no four-byte codes, so
    // decoding the page as GBK would spoil it.
    QCOMPARE(s.text(1, 1), QString::fromUtf8("铝\xF0\xA0\x80\x80锭"));
}

// What the sheet writes carries its formats twice: in CSS for readers that have it, and in the
// classic attributes and tags for readers that have none (office suites' HTML import). A reader
// that sees no CSS at all still finds them.
void TestSheetHtml::classicAttributesForReadersWithoutCss() {
    Sheet s;
    makeSample(s);
    // A2 gets a font size that HTML's classic sizes lack, to see what becomes of it.
    s.format(Range::cell(2, 1), [](Style& st) {
        st.fontSize = 20;
        st.fontColor = 0x0000FF;
        st.vAlign = VAlignMiddle;
        st.hAlign = HAlignRight;
    });
    QString html = writeHtml(s);
    // Takes away every inline style, then the style sheet, so only the attributes and tags remain
    // to be read.
    html.remove(QRegularExpression(QStringLiteral(" style=\"[^\"]*\"")));
    html.remove(QRegularExpression(QStringLiteral("<style>.*</style>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // The mark of the sheet's own files is renamed, so the table has to be read like one from
    // elsewhere.
    html.replace(QStringLiteral("data-orvo-sheet"), QStringLiteral("data-other"));
    // Confirms that the removal worked. With any CSS left, the checks below could pass for the
    // wrong reason.
    QVERIFY(!html.contains(QStringLiteral("style")));
    Sheet back;
    QVERIFY(readHtml(html, back).ok());
    const Style head = back.style(1, 1);
    QVERIFY(head.bold);
    QCOMPARE(head.hAlign, int(HAlignCenter));
    QCOMPARE(head.fillColor, 0xC0C0C0);
    QCOMPARE(head.fontName, QString("黑体"));
    QCOMPARE(head.fontSize, 14);
    const Style total = back.style(4, 2);
    QVERIFY(total.italic && total.underline);
    QCOMPARE(total.fontColor, 255);
    QCOMPARE(total.vAlign, int(VAlignTop));
    const Style big = back.style(2, 1);
    // A size of 20 lies between the classic 18 and 24. It is 2 from the one and 4 from the other,
    // so 18 is written.
    QCOMPARE(big.fontSize, 18);  // the nearest classic size
    QCOMPARE(big.fontColor, 0x0000FF);
    QCOMPARE(big.vAlign, int(VAlignMiddle));
    QCOMPARE(big.hAlign, int(HAlignRight));
    QCOMPARE(back.columnWidth(1), 2400);
    QCOMPARE(back.merges(), s.merges());
    QCOMPARE(back.text(1, 1), QString("品名"));
    // Only the shown result is checked here, not the formula.
    QCOMPARE(back.text(4, 2), QString("12.6"));
}

// The HTML an office suite exports (here as LibreOffice Calc writes it): widths on column groups,
// heights on a row's first cell, font sizes as classic sizes.
void TestSheetHtml::officeSuiteExportsAreRead() {
    const QString html = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html><head>"
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>"
        "<style type=\"text/css\">body,div,table,thead,tbody,tfoot,tr,th,td,p { font-family:\"Liberation "
        "Sans\"; "
        "font-size:x-small }</style></head><body>"
        "<table cellspacing=\"0\" border=\"0\">\n"
        "\t<colgroup span=\"2\" width=\"100\"></colgroup>\n\t<colgroup width=\"300\"></colgroup>\n"
        "\t<tr>\n\t\t<td height=\"40\" align=\"center\" bgcolor=\"#FF0000\"><b><font face=\"DejaVu Sans\" "
        "size=4>铝型材</font></b></td>\n"
        "\t\t<td align=\"right\" sdval=\"3.5\" sdnum=\"1033;\"><font size=7 "
        "color=\"#0000FF\">3.5</font></td>\n"
        "\t\t<td rowspan=2 align=\"left\"><font size=2>merged</font></td>\n\t</tr>\n"
        "\t<tr>\n\t\t<td colspan=2 height=\"17\" align=\"left\"><font face=\"Liberation "
        "Serif\">x</font></td>\n"
        "\t</tr>\n</table></body></html>");
    Sheet s;
    QVERIFY(readHtml(html, s).ok());
    QCOMPARE(s.text(1, 1), QString("铝型材"));
    QCOMPARE(s.value(1, 2), Value::fromNumber(3.5));
    QCOMPARE(s.text(1, 3), QString("merged"));
    QCOMPARE(s.text(2, 1), QString("x"));
    // The classic sizes map to points: 4 is 14, 7 is 36 and 2 is 10.
    QCOMPARE(s.style(1, 1).fontSize, 14);
    QCOMPARE(s.style(1, 2).fontSize, 36);
    QCOMPARE(s.style(1, 3).fontSize, 10);
    // This font tag names a face but no size. The x-small of the page's style sheet is not
    // applied, so the default stays.
    QCOMPARE(s.style(2, 1).fontSize, kDefaultFontSize);
    QVERIFY(s.style(1, 1).bold);
    QCOMPARE(s.style(1, 1).fillColor, 0x0000FF);
    // HTML pixels become twips at 15 each, 1440 / 96: a width of 100 gives 1500 and 300 gives
    // 4500. The first group has a span of 2, so it sets columns 1 and 2.
    QCOMPARE(s.columnWidth(1), 1500);
    QCOMPARE(s.columnWidth(2), 1500);
    QCOMPARE(s.columnWidth(3), 4500);
    QCOMPARE(s.columnWidth(4), kDefaultColumnWidth);
    QCOMPARE(s.rowHeight(1), 600);
    // The height stands on a merged cell, yet it belongs to this row alone: 17 * 15 = 255.
    QCOMPARE(s.rowHeight(2), 255);
    QStringList merges;
    for (const Range& m : s.merges())
        merges << rangeAddress(m);
    // Sorted, so this test does not depend on the order in which the sheet lists its merges.
    merges.sort();
    QCOMPARE(merges, (QStringList{"A2:B2", "C1:C2"}));
}

// A table with more rows or columns than the sheet is refused with its size, never cut.
void TestSheetHtml::tablesBeyondTheSheetAreRefused_data() {
    // The sizes are those the refusal has to report. Zeros mark the one table that fits.
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("columns") << "<table><tr>" + QString("<td>1</td>").repeated(300) + "</tr></table>" << 1
                             << 300;
    // One cell and a span of 400 make 401 columns, so spans count in full even where no cells are
    // written.
    QTest::newRow("column span") << "<table><tr><td>a</td><td colspan=400>b</td></tr></table>" << 1 << 401;
    // The row span counts although the table has a single row tag, and it is reported as 100000,
    // not cut to the sheet's height.
    QTest::newRow("row span") << "<table><tr><td rowspan=100000>a</td></tr></table>" << 100000 << 1;
    QTest::newRow("rows") << "<table>" + QString("<tr><td>1</td></tr>").repeated(kMaxRows + 1) + "</table>"
                          << kMaxRows + 1 << 1;
    QTest::newRow("the sheet exactly")
        << "<table><tr><td rowspan=65536 colspan=256>a</td></tr></table>" << 0 << 0;
}

void TestSheetHtml::tablesBeyondTheSheetAreRefused() {
    QFETCH(QString, html);
    QFETCH(int, rows);
    QFETCH(int, columns);
    Sheet s;
    const ReadResult r = readHtml(html, s);
    // A span over exactly all rows and columns is still accepted, which puts the limit at the
    // sheet's size and not one below.
    if (rows == 0) {
        QVERIFY(r.ok());
        QCOMPARE(r.rows, kMaxRows);
        QCOMPARE(r.columns, kMaxColumns);
        return;
    }
    // The error comes with the table's true size, so a message can name it.
    QCOMPARE(r.error, ReadError::BeyondSheet);
    QCOMPARE(r.rows, rows);
    QCOMPARE(r.columns, columns);
}

// Row spans that stay open over many rows and block tags inside one cell cost the reader the
// same per tag however many came before (the benchmark times large files of both).
void TestSheetHtml::manySpansAndBlocksInOneCell() {
    // Two rows for each pass make 40000 rows, which stays within the sheet's 65536.
    const int n = 20000;
    QString spans = QStringLiteral("<table>");
    // Each pass opens a span in column A that also covers the next row, so that row's only cell
    // has to land in column B.
    for (int i = 0; i < n; ++i)
        spans += QStringLiteral("<tr><td rowspan=2>%1</td><td>x</td></tr><tr><td>y</td></tr>").arg(i);
    spans += QStringLiteral("</table>");
    Sheet s;
    const ReadResult r = readHtml(spans, s);
    QVERIFY(r.ok());
    QCOMPARE(r.rows, 2 * n);
    QCOMPARE(r.columns, 2);
    QCOMPARE(s.merges().size(), n);
    // The last merge covers rows 39999 and 40000, and its text is 19999 because the counter starts
    // at 0.
    QCOMPARE(rangeAddress(s.merges().last()), QString("A%1:A%2").arg(2 * n - 1).arg(2 * n));
    QCOMPARE(s.text(2 * n - 1, 1), QString::number(n - 1));
    QCOMPARE(s.text(2 * n, 2), QString("y"));

    QString blocks = QStringLiteral("<table><tr><td>");
    // The div is never closed, so the open blocks pile up to 20000 in a single cell.
    for (int i = 0; i < n; ++i)
        blocks += QStringLiteral("<div><p>line</p>");
    blocks += QStringLiteral("</td></tr></table>");
    Sheet b;
    QVERIFY(readHtml(blocks, b).ok());
    // Counts the pieces of text only; how the lines are separated is left open.
    QCOMPARE(b.text(1, 1).count(QStringLiteral("line")), n);
}

// QTextDocument works with fonts, which need a GUI application, so this test does not use the
// guiless main of the other two.
ORVO_TEST_MAIN(TestSheetHtml)
#include "tst_sheethtml.moc"
