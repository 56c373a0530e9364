// The print preview of a table-editor sheet: the layout of the sheet's cells with their formats,
// row heights and column widths as the screen shows them, the rows printed (down to the used
// range's last row, a lone cell included), the height limit and its message, pages cut between
// rows and written to PDF, and the preview opened by the editor's print tool and its window's
// doPrint, replaced by the next print, laid out again by the page setup, closed by Esc.
#include "CellEditKit.h"
#include "tests/support/TestMain.h"

#include "client/reports/SheetPrint.h"
#include "client/reports/rptCellPrint.h"
#include "platform/report/PreviewWindow.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReportPrintCheck.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

using namespace celltest;
using namespace orvo;
using client::printSheet;
using client::rptCellPrint;
using report::Control;
using sheet::Range;
using sheet::Sheet;
using sheet::Style;
using testsupport::pdfPages;
using ui::Messages;

namespace {

// A4 with the report's margins of 900.
constexpr int kPrintWidth = 11906 - 1800;
// Height left for rows on an A4 page, in twips: 16838 less two margins of 900 and the footer's 360
// gives 14678.
constexpr int kBody = 16838 - 1800 - 360;

// The address must be valid, as the parse result is used unchecked.
Range block(const QString& address) {
    return *sheet::parseRange(address);
}

// Null when the layout has no such control, which the test of the narrow paper relies on.
const Control* control(const report::ReportLayout& l, const QString& name) {
    return l.detail.find(name);
}

// The cells in the order the layout holds them. The frame "Spreadsheet1" is left out because it is
// not a cell.
QStringList cellNames(const report::ReportLayout& l) {
    QStringList names;
    for (const Control& c : l.detail.controls)
        if (c.name != "Spreadsheet1")
            names << c.name;
    return names;
}

// Fills cells from "B3=text" entries; "B3:C4" after a "merge " or "fill " merges or fills.
void fill(Sheet& s, const QStringList& entries) {
    for (const QString& e : entries) {
        // The numbers 6 and 5 in the mid() calls are the lengths of "merge " and "fill ".
        if (e.startsWith("merge ")) {
            s.merge(*sheet::parseRange(e.mid(6)));
        } else if (e.startsWith("fill ")) {
            s.format(*sheet::parseRange(e.mid(5)), [](Style& st) { st.fillColor = 0xCCFFFF; });
        } else {
            const auto at = sheet::parseCell(e.section('=', 0, 0));
            // Everything after the first "=" is the input, so "C2==SUM(B1:B1)" enters the formula
            // "=SUM(B1:B1)".
            s.setInput(at->row, at->column, e.section('=', 1));
        }
    }
}

// Joins the footer's items in their order, giving for example "1/3" from page number, slash and
// page count.
QString footerOf(const report::ReportDocument& doc, int page) {
    QString text;
    for (const report::PlacedItem& item : doc.pageItems(page))
        if (item.band == "PageFooter")
            text += item.text;
    return text;
}

QAction* pageSetupTool(rptCellPrint* r) {
    return r->preview()->toolBar()->actions().last();
}

// Plays the part of the page setup dialog: it changes the paper in the printer it is handed and
// reports acceptance. The answerer stays in force until Messages is reset.
void answerPageSetup(QPageSize::PageSizeId size) {
    Messages::setDialogAnswerer([size](const ui::DialogRequest& req) {
        QPageLayout l = req.printer->pageLayout();
        l.setPageSize(QPageSize(size));
        req.printer->setPageLayout(l);
        return ui::DialogAnswer{true, {}, {}, {}};
    });
}

}  // namespace

// Follows a sheet through rptCellPrint: buildLayout() turns cells into controls measured in twips,
// printSheet() lays them out on pages and opens the preview, and the resulting document is
// examined page by page or written to PDF. One print is current at a time and is reached through
// rptCellPrint::current(), which outlives a single test, so init() and cleanup() both end it.
class TestSheetPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() {
        rptCellPrint::end();
        Messages::reset();
        FormFactory::reset();
    }
    void cleanup() {
        rptCellPrint::end();
        closeEditorWindows();
    }

    // Sizes go from twips to whole pixels and back at 15 twips a pixel, as on screen, so a stored
    // size that is no multiple of 15 prints slightly different. The same sheet is then laid out
    // for narrower paper to see what is cut and what is left out.
    void cellsPrintWithTheirFormatsAndSizes() {
        Sheet s;
        fill(s, {"A1=产品", "B1=12.5", "A2=合并", "C2==SUM(B1:B1)", "F1=clipped", "H1=beyond A5"});
        s.format(Range::cell(1, 1), [](Style& st) {
            st.fontName = "黑体";
            st.fontSize = 16;
            st.bold = true;
            st.fontColor = 255;
            st.fillColor = 0x00FFFF;
            st.hAlign = sheet::HAlignCenter;
            st.vAlign = sheet::VAlignTop;
        });
        s.merge(block("A2:B3"));
        s.setAllBorders(block("A2:B3"), [](sheet::Border& b) {
            b.weight = 2;
            b.color = 0xFF0000;
            b.style = sheet::LineStyle::Dashed;
        });
        s.setRowHeight(1, 600);     // 40 pixels
        s.setRowHeight(2, 250);     // 16.7 pixels: 17 on screen
        s.setColumnWidth(1, 2000);  // 133.3 pixels: 133 on screen

        const report::ReportLayout l = rptCellPrint::buildLayout(rptCellPrint::instance().page, s);
        QCOMPARE(l.page.marginLeft, 900);
        QCOMPARE(l.page.marginTop, 900);
        QCOMPARE(l.page.marginRight, 900);
        QCOMPARE(l.page.marginBottom, 900);
        QCOMPARE(l.printWidth, kPrintWidth);
        QCOMPARE(l.pageHeader.height, 0);
        // Rows 1 to 3: 40 + 17 + 19 pixels.
        QCOMPARE(rptCellPrint::usedPixels(s), 76);
        // 76 pixels are 1140 twips; the band adds 100 to that, while the frame below adds one
        // pixel, 15.
        QCOMPARE(l.detail.height, 76 * 15 + 100);
        const Control* frame = control(l, "Spreadsheet1");
        QCOMPARE(QRect(frame->left, frame->top, frame->width, frame->height),
                 QRect(0, 0, kPrintWidth, 76 * 15 + 15));

        // Merged cells print once, with their block; F1 is cut at the printable width and H1 lies
        // beyond it on no paper narrower than A4.
        QCOMPARE(cellNames(l), QStringList({"A1", "B1", "F1", "H1", "A2", "C2"}));
        const Control* a1 = control(l, "A1");
        // Column 1 was set to 2000 twips, but its 133 whole pixels give 1995, and B1 starts
        // exactly there.
        QCOMPARE(QRect(a1->left, a1->top, a1->width, a1->height), QRect(0, 0, 1995, 600));
        QCOMPARE(a1->text, QString("产品"));
        QCOMPARE(a1->font, (report::FontDef{"黑体", 16, true, false, false}));
        QCOMPARE(a1->foreColor, QColor(Qt::red));
        // The cell is opaque because it has a fill; B1, without one, is not.
        QVERIFY(a1->opaque);
        QCOMPARE(a1->backColor, QColor(Qt::yellow));
        QCOMPARE(a1->alignment, Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(a1->edges, report::Edges{});

        const Control* b1 = control(l, "B1");
        QCOMPARE(QRect(b1->left, b1->top, b1->width, b1->height), QRect(1995, 0, 960, 600));
        QCOMPARE(b1->alignment, Qt::AlignRight | Qt::AlignBottom);  // a number, general alignment
        QVERIFY(!b1->opaque);

        const Control* merged = control(l, "A2");
        // The block is as wide as columns A and B, 1995 + 960, and as high as rows 2 and 3: 17 and
        // 19 pixels, that is 255 + 285.
        QCOMPARE(QRect(merged->left, merged->top, merged->width, merged->height),
                 QRect(0, 600, 1995 + 960, 255 + 285));
        // Weight 2 becomes a pen of 30 twips. 0xFF0000 is blue because cell colours hold red in
        // the low byte.
        const report::Pen dashed{30, QColor(Qt::blue), Qt::DashLine, false};
        QCOMPARE(merged->edges, (report::Edges{dashed, dashed, dashed, dashed}));
        QCOMPARE(merged->alignment, Qt::AlignLeft | Qt::AlignBottom);
        QCOMPARE(control(l, "C2")->text, QString("12.5"));  // the formula's value

        // A5 is 420 points wide: 6600 twips printable.
        report::PageSetup a5 = rptCellPrint::instance().page;
        a5.paperWidth = 420 * 20;
        const report::ReportLayout narrow = rptCellPrint::buildLayout(a5, s);
        QCOMPARE(control(narrow, "Spreadsheet1")->width, 6600);
        const Control* f1 = control(narrow, "F1");
        // Column A and the four default columns B to E put F1 at 1995 + 3840 = 5835, so 765 of its
        // 960 twips fit before 6600.
        QCOMPARE(f1->left, 1995 + 4 * 960);
        QCOMPARE(f1->left + f1->width, 6600);
        // H1 would start at 1995 + 5760 = 7755, beyond the 6600 of this paper but within A4's
        // 10106, so just the wide layout has it.
        QVERIFY(!control(narrow, "H1"));
        QCOMPARE(control(l, "H1")->left, 1995 + 6 * 960);

        // Page numbering in the footer, "n/m".
        const report::Section& footer = l.pageFooter;
        QCOMPARE(footer.height, 360);
        QList<QRect> places;
        for (const char* name : {"Field1", "Label1", "Field2"}) {
            const Control* c = footer.find(name);
            places << QRect(c->left, c->top, c->width, c->height);
            QCOMPARE(c->font, (report::FontDef{"宋体", 9.75, false, false, false}));
        }
        // The three footer fields adjoin without a gap: 0 + 709 = 709 and 709 + 141 = 850.
        QCOMPARE(places, QList<QRect>({{0, 0, 709, 283}, {709, 0, 141, 283}, {850, 0, 709, 283}}));
        QCOMPARE(footer.find("Field1")->kind, report::Kind::PageNumber);
        QCOMPARE(footer.find("Label1")->text, QString("/"));
        QCOMPARE(footer.find("Field2")->kind, report::Kind::PageCount);
    }

    // The last row printed comes from the cells in use, and the rows above it print even when
    // empty. A fill or a merge extends the range without any text.
    void rowsPrintDownToTheUsedRange_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("empty sheet: one row") << QStringList{} << 1 << QStringList{};
        QTest::newRow("A1 alone: one row") << QStringList{"A1=x"} << 1 << QStringList{"A1"};
        QTest::newRow("a lone cell below row 1 prints down to its row")
            << QStringList{"C5=x"} << 5 << QStringList{"C5"};
        QTest::newRow("a block") << QStringList{"A1=x", "C3=y"} << 3 << QStringList{"A1", "C3"};
        QTest::newRow("an empty cell with a fill counts")
            << QStringList{"A1=x", "fill B9"} << 9 << QStringList{"A1", "B9"};
        QTest::newRow("a merged block reaches down")
            << QStringList{"B2=x", "merge B2:C7"} << 7 << QStringList{"B2"};
    }
    void rowsPrintDownToTheUsedRange() {
        QFETCH(QStringList, cells);
        QFETCH(int, lastRow);
        QFETCH(QStringList, printed);
        Sheet s;
        fill(s, cells);
        QCOMPARE(rptCellPrint::lastRow(s), lastRow);
        // 19 pixels are 285 twips, so a last row of 5 gives 5 * 285 + 100 = 1525.
        QCOMPARE(rptCellPrint::bandHeight(s), lastRow * 285 + 100);  // 19 pixels a row
        const report::ReportLayout l = rptCellPrint::buildLayout(rptCellPrint::instance().page, s);
        QCOMPARE(l.detail.height, lastRow * 285 + 100);
        QCOMPARE(cellNames(l), printed);
        if (!printed.isEmpty()) {
            const auto at = sheet::parseCell(printed.last());
            QCOMPARE(control(l, printed.last())->top, (at->row - 1) * 285);
        }
        // It prints: one page with its content.
        printSheet(s, nullptr);
        const auto doc = rptCellPrint::current()->document();
        QCOMPARE(doc->pageCount(), 1);
        QStringList texts;
        for (const report::PlacedItem& item : doc->pageItems(0))
            if (item.band == "Detail" && !item.text.isEmpty())
                texts << item.text;
        // A cell with just a fill has a control but no text, so it is subtracted from the number
        // of texts expected.
        QCOMPARE(texts.size(), printed.size() - cells.filter("fill ").size());
    }

    void tooTallASheetIsRefused_data() {
        QTest::addColumn<int>("lastHeight");  // twips of row 50, under 49 rows of 544 pixels
        QTest::addColumn<bool>("prints");
        // 49 * 544 + 60 / 15 = 26660 pixels. With 75 twips the last row has 5 pixels, and the
        // total of 400015 is over the limit.
        QTest::newRow("400000 twips exactly") << 60 << true;  // 26660 pixels: 399900 + 100
        QTest::newRow("one pixel more") << 75 << false;
    }
    void tooTallASheetIsRefused() {
        QFETCH(int, lastHeight);
        QFETCH(bool, prints);
        // An earlier preview is opened first, to show that the next print closes it even when that
        // print is refused.
        Sheet earlier;
        earlier.setInput(1, 1, "earlier");
        printSheet(earlier, nullptr);
        QPointer<report::PreviewWindow> before = rptCellPrint::current()->preview();

        Sheet s;
        for (int row = 1; row < 50; ++row)
            s.setRowHeight(row, 544 * 15);
        s.setRowHeight(50, lastHeight);
        s.setInput(50, 1, "末行");
        QWidget owner;
        printSheet(s, &owner);
        QTRY_VERIFY(!before || !before->isVisible());  // the earlier preview went first
        if (prints) {
            QVERIFY(Messages::shown().isEmpty());
            QVERIFY(rptCellPrint::current()->isShowing());
            QCOMPARE(rptCellPrint::current()->layout().detail.height, 400000);
            // Rounded up: 400000 / 14678 is a little over 27, so 28 pages. Cells alone could move
            // a page end upwards, and the single one in row 50 lies well inside the last page.
            QCOMPARE(rptCellPrint::current()->document()->pageCount(), (400000 + kBody - 1) / kBody);
        } else {
            QCOMPARE(messagesShown(), QStringList({"打印页数超长!"}));
            QCOMPARE(Messages::shown().first().icon, ui::Icon::Information);
            QCOMPARE(Messages::shown().first().buttons, ui::Buttons::OK);
            // After a refusal there is no current print at all, neither the new one nor the
            // earlier one.
            QCOMPARE(rptCellPrint::current(), nullptr);
        }
    }

    void numbersWiderThanTheirCellPrintRoundedNeverCut_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("value");
        // At the default width (64 pixels, 960 twips) in the default font.
        QTest::newRow("a large number") << "1234568.25" << 1234568.25;
        QTest::newRow("twice that") << "=A1*2" << 2469136.5;
        QTest::newRow("a quotient") << "=12.5/20.9" << 12.5 / 20.9;
        QTest::newRow("more digits than fit") << "123456789012345" << 123456789012345.0;
    }
    void numbersWiderThanTheirCellPrintRoundedNeverCut() {
        QFETCH(QString, input);
        QFETCH(double, value);
        Sheet s;
        // A1 holds a fixed number for the formula case: "=A1*2" gives 2469136.5. In the other
        // cases it is just a neighbour.
        fill(s, {"A1=1234568.25", "B1=" + input});
        printSheet(s, nullptr);
        const auto doc = rptCellPrint::current()->document();
        const QString file = m_dir.filePath("numbers.pdf");
        QVERIFY(doc->writePdf(file));
        QString printed;
        const report::PlacedItem* cell = nullptr;
        // The list is kept in a variable because "cell" points into it; a pointer into a temporary
        // list would dangle after the loop.
        const QList<report::PlacedItem> items = doc->pageItems(0);
        for (const report::PlacedItem& item : items)
            if (item.control.name == "B1")
                cell = &item;
        QVERIFY(cell);
        // Collects the words whose centre lies within B1's rectangle, so the text is what the PDF
        // shows there and not what the layout intended.
        for (const auto& w : testsupport::pdfWords(file))
            if (QRectF(cell->rect).contains(w.box.center()))
                printed += w.text;
        // The same number rounded: its leading digits are never lost.
        bool ok = false;
        const double read = printed.toDouble(&ok);
        QVERIFY2(ok, qPrintable(printed));
        // The tolerance allows rounding but no lost digit: for 1234568.25 it is about 61729, while
        // dropping the leading 1 would be off by a million. The 0.5 leaves room for small values
        // such as 12.5 / 20.9.
        QVERIFY2(qAbs(read - value) <= qAbs(value) * 0.05 + 0.5, qPrintable(printed));
        // The text on paper is the item's whole text, so the shortening happened in the layout and
        // not by clipping.
        QCOMPARE(printed, cell->text);
        // (The footer's "1", "/" and "1" stand so close that a reader takes them for one word.)
        const QStringList faults =
            testsupport::printFaults(*doc, file).filter(QRegularExpression("\\b[A-Z]+[0-9]+\\b"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Rows are 285 twips high, so a page of 14678 would end within row 52. C50:C53 spans 13965 to
    // 15105 and must not be cut, so the first page stops at 13965. The second could reach 28643,
    // which falls inside row 101, and that row moves to the third page.
    void pagesAreCutBetweenRowsAndWrittenToPdf() {
        Sheet s;
        for (int row = 1; row <= 120; ++row) {
            s.setInput(row, 1, QString("第%1行").arg(row));
            s.setInput(row, 2, QString::number(row * 1.5));
        }
        s.format(block("A1:B1"), [](Style& st) {
            st.bold = true;
            st.fontSize = 14;
            st.fillColor = 0xC0C0C0;
        });
        s.setAllBorders(block("A1:B120"), [](sheet::Border& b) { b.weight = 1; });
        s.merge(block("C50:C53"));  // across the first page's end
        s.setInput(50, 3, "合并");
        printSheet(s, nullptr);
        rptCellPrint* r = rptCellPrint::current();
        const auto doc = r->document();
        // The block of C50:C53 would be cut by the first page's end: the page ends above row 50;
        // the second page ends above row 101 (28500 twips down), the third holds the rest.
        QCOMPARE(doc->pageCount(), 3);
        QList<int> firstRows;
        for (int p = 0; p < doc->pageCount(); ++p) {
            int first = INT_MAX;
            for (const report::PlacedItem& item : doc->pageItems(p)) {
                // The frame is skipped, as its name is no cell address and could not be parsed
                // below.
                if (item.band != "Detail" || item.control.name == "Spreadsheet1")
                    continue;
                first = qMin(first, sheet::parseCell(item.control.name)->row);
                // Each cell lies wholly between the top margin and the footer on its page, which
                // shows that no row is cut.
                QVERIFY2(item.rect.top() >= 900 && item.rect.bottom() < 900 + kBody,
                         qPrintable(item.control.name));
                // The merged cell belongs to the second page, index 1, with its whole block.
                if (item.control.name == "C50")
                    QCOMPARE(p, 1);
            }
            firstRows << first;
            QCOMPARE(footerOf(*doc, p), QString("%1/3").arg(p + 1));
        }
        QCOMPARE(firstRows, QList<int>({1, 50, 101}));
        const QString file = m_dir.filePath("sheet.pdf");
        QVERIFY(doc->writePdf(file));
        QCOMPARE(pdfPages(file), 3);
    }

    // Prints from the editor's tool, then again through the window's doPrint(), changes the paper
    // in the preview and closes it by key. rptCellPrint::current() has to be fetched again after
    // the second print, since the first one has been replaced.
    void previewFromTheEditorsToolsAndWindow() {
        frmCellEdit* window = openWindow();
        cellEdit* e = window->cellEdit1;
        typeAt(e, 1, 1, "型材");
        typeAt(e, 2, 2, "6063");
        QVERIFY(click(e, "print"));
        rptCellPrint* r = rptCellPrint::current();
        QVERIFY(r && r->isShowing());
        QPointer<report::PreviewWindow> first = r->preview();
        QCOMPARE(first->windowTitle(), QString("打印预览"));
        QCOMPARE(pageSetupTool(r)->text(), QString(" 页面设置"));
        QCOMPARE(r->layout().detail.find("A1")->text, QString("型材"));
        QCOMPARE(footerOf(*r->document(), 0), QString("1/1"));

        // The next print replaces the preview, with the sheet as it is now.
        typeAt(e, 3, 1, "6061");
        window->doPrint();
        // The old preview is deleted through the event loop, so its end is waited for.
        QTRY_VERIFY(!first);
        r = rptCellPrint::current();
        QVERIFY(r->isShowing());
        QCOMPARE(r->layout().detail.find("A3")->text, QString("6061"));

        // The preview keeps its own copy: the editor may go, the page setup still lays it out.
        window->cellEdit1->changeFlag = false;
        delete window;
        answerPageSetup(QPageSize::A5);
        pageSetupTool(r)->trigger();
        // A5 is 420 points or 8400 twips wide; less both margins, 6600 remain for the rows and the
        // frame.
        QCOMPARE(r->layout().printWidth, 420 * 20 - 1800);
        QCOMPARE(r->layout().detail.find("Spreadsheet1")->width, 420 * 20 - 1800);
        QCOMPARE(r->layout().detail.find("B2")->text, QString("6063"));
        QCOMPARE(r->document()->layout().page.paperWidth, 420 * 20);

        QPointer<report::PreviewWindow> w = r->preview();
        QTest::keyClick(w, Qt::Key_Escape);
        // The print stops being current as soon as Esc is handled, while the window itself is
        // deleted a little later.
        QCOMPARE(rptCellPrint::current(), nullptr);
        QTRY_VERIFY(!w);
    }
};

ORVO_TEST_MAIN(TestSheetPrint)
#include "tst_sheetprint.moc"
