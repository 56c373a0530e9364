// The grid print service: the run-time layout of title, header items and grid columns on a
// given printable width, and the shared preview around it (a new job replacing the open one,
// duplicate labels, page setup confirmed and cancelled, Esc, the toolbar, PDF output); in the PDF,
// long values, position names and a two-line title print whole inside their boxes, and filler
// header items print blank.
#include "client/core/frmError.h"
#include "client/reports/AutoReport.h"
#include "client/reports/rptAutoReport.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace orvo;
using namespace orvo::client;
using client::AutoReport;
using client::rptAutoReport;
using report::Control;
using report::Line;
using testsupport::pdfPages;

namespace {

// Adds the default side margins to the wanted width, so a layout made from the result has exactly
// that much to share out. The other settings keep the PageSetup defaults.
report::PageSetup pageOfWidth(int printable) {
    report::PageSetup p;
    p.paperWidth = printable + p.marginLeft + p.marginRight;
    return p;
}

// Collects the controls whose names begin with the prefix, in the order the section stores them;
// callers rely on that order to match index i with item or column i. The pointers lead into the
// section's own list, so they hold only while the section lives and its controls are not changed.
QList<const Control*> named(const report::Section& s, const QString& prefix) {
    QList<const Control*> out;
    for (const Control& c : s.controls)
        if (c.name.startsWith(prefix))
            out << &c;
    return out;
}

}  // namespace

// Qt Test runs each private slot, once per data row where a _data slot exists, on a single object
// of this class. The recordset, grid and folder are therefore shared: a test that needs a grid
// refills m_rs and replaces m_grid. The report is shared as well, through rptAutoReport, and is
// closed around each run by init and cleanup.
class TestAutoReport : public QObject {
    Q_OBJECT
    db::Recordset m_rs;
    // Bound to m_rs as its data source, so it is declared after it: members are destroyed in
    // reverse order and the grid goes first.
    std::unique_ptr<grid::DataGrid> m_grid;
    QTemporaryDir m_dir;

    // Builds a grid with one column per width. Column 0 is text and the others are numbers, which
    // the alignment checks depend on. A width of zero or less hides the column: {1000, 3000, -500}
    // gives three columns, the last one 500 wide but hidden. The test object keeps ownership, and
    // the pointer is good until m_grid is replaced or reset.
    grid::DataGrid* gridOf(const QList<int>& widths, int rows = 3) {
        QList<db::Field> fields;
        for (int i = 0; i < widths.size(); ++i)
            fields << db::Field{QString("列%1").arg(i), i == 0 ? db::adVarWChar : db::adDouble, 20};
        m_rs.open(fields);
        // Row r holds its name and r * 1.5 in each number column, so row 2 of a three-column grid
        // is 行2, 3, 3.
        for (int r = 0; r < rows; ++r) {
            QVariantList v{QString("行%1").arg(r)};
            for (int i = 1; i < widths.size(); ++i)
                v << r * 1.5;
            m_rs.addNew(v);
        }
        m_grid = std::make_unique<grid::DataGrid>();
        m_grid->setDataSource(&m_rs);
        for (int i = 0; i < widths.size(); ++i) {
            m_grid->setColumnWidth(QString("列%1").arg(i), qAbs(widths.at(i)));
            m_grid->setColumnVisible(QString("列%1").arg(i), widths.at(i) > 0);  // negative: hidden
        }
        return m_grid.get();
    }

    // A receipt's lines: product codes that differ in their last character only, long position
    // names, in columns of their screen widths.
    grid::DataGrid* receiptLines(int rows) {
        // Two texts and one name per row are longer than a narrow column holds on one line, so the
        // print has to wrap or widen rather than cut.
        m_rs.open({db::Field{"产品编号", db::adVarWChar, 50}, db::Field{"定尺", db::adDouble, 8},
                   db::Field{"颜色", db::adVarWChar, 20}, db::Field{"支数", db::adBigInt, 8},
                   db::Field{"货位", db::adVarWChar, 50}, db::Field{"重量(t)", db::adDouble, 8}});
        // The codes run MC-5001, MC-5002 and so on. A code cut after MC-500 would look the same in
        // every row, which is why the varying part stands at the end.
        for (int r = 0; r < rows; ++r)
            m_rs.addNew({QString("MC-500%1").arg(r + 1), 6000.0, "香槟色电泳涂漆", 120 + r,
                         QString("成品库东区第%1排第二层北侧货架").arg(r + 1), 1.234567});
        m_grid = std::make_unique<grid::DataGrid>();
        m_grid->setDataSource(&m_rs);
        const QList<int> widths{900, 600, 900, 500, 1200, 700};
        for (int i = 0; i < widths.size(); ++i)
            m_grid->setColumnWidth(m_rs.field(i).name, widths.at(i));
        return m_grid.get();
    }

private slots:
    // Several tests need this clean start. Those on the error dialog expect exactly one recorded
    // entry, and pageSetupLaysTheReportOutAgain triggers page setup before it sets an answerer and
    // expects that to count as cancelled.
    void init() {
        rptAutoReport::end();
        ui::Messages::reset();
        frmError::reset();
    }
    // A failed check returns from the test at once, so the report is ended here rather than at the
    // end of each test.
    void cleanup() { rptAutoReport::end(); }

    // Expected places for the header items. Each row of items starts 350 below the one before, the
    // first 350 below the title's bottom edge: 540 + 350 = 890, then 1240, 1590, 1940.
    void headerItems_data() {
        QTest::addColumn<int>("colCount");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("keyWidth");
        QTest::addColumn<int>("fillers");
        QTest::addColumn<QList<int>>("rowTops");
        QTest::addColumn<QList<int>>("lefts");  // label lefts of the first row
        // What remains of an item's share after its label: with two to a row, 8000 / 2 - 1200 =
        // 2800.
        QTest::addColumn<int>("valueWidth");
        // W = 8000; the title is 540 high, so the first row starts at 890.
        QTest::newRow("two to a row, seven items: one filler")
            << 2 << 7 << 1200 << 1 << QList<int>{890, 1240, 1590, 1940} << QList<int>{0, 4000} << 2800;
        // The single column takes the whole width, so a value gets 8000 - 1200 = 6800, and no row
        // is ever left short enough to need a filler.
        QTest::newRow("ColCount 0 behaves as 1")
            << 0 << 3 << 1200 << 0 << QList<int>{890, 1240, 1590} << QList<int>{0} << 6800;
        // 8000 / 3 is 2666.67, so the lefts round to 2667 and 5333 and the value width to 1467.
        // Multiplying a truncated share would give 2666 and 5332 instead.
        QTest::newRow("three to a row, lefts not truncated")
            << 3 << 3 << 1200 << 0 << QList<int>{890} << QList<int>{0, 2667, 5333} << 1467;
        // The share of 4000 less the label's 5000 would be negative; the value width stops at 0
        // while the label keeps its full 5000.
        QTest::newRow("label wider than its share: no value")
            << 2 << 2 << 5000 << 0 << QList<int>{890} << QList<int>{0, 4000} << 0;
        QTest::newRow("no items") << 2 << 0 << 1200 << 0 << QList<int>{} << QList<int>{} << 0;
    }
    void headerItems() {
        QFETCH(int, colCount);
        QFETCH(int, items);
        QFETCH(int, keyWidth);
        QFETCH(int, fillers);
        QFETCH(QList<int>, rowTops);
        QFETCH(QList<int>, lefts);
        QFETCH(int, valueWidth);
        QList<QPair<QString, QString>> dic;
        for (int i = 0; i < items; ++i)
            dic.append({QString("项%1").arg(i), QString("值%1").arg(i)});
        // buildLayout appends the fillers to dic itself, so the checks below compare the controls
        // with the grown list, not with the items put in. The null grid leaves only the title and
        // the header items.
        const report::ReportLayout l =
            rptAutoReport::buildLayout(pageOfWidth(8000), colCount, "标题", keyWidth, dic, nullptr);
        QCOMPARE(dic.size(), items + fillers);
        // A filler's label is the single character with the code k, counted from 0 among the
        // fillers. Even the first, U+0000, is a string of length one and so differs from an empty
        // label, and no two fillers share a label.
        for (int k = 0; k < fillers; ++k) {
            QCOMPARE(dic.at(items + k).first, QString(QChar(k)));
            QCOMPARE(dic.at(items + k).second, QString());
        }
        const Control* title = l.pageHeader.find("title");
        QCOMPARE(title->width, 8000);
        QCOMPARE(title->font.pointSize, 18.0);
        QVERIFY(title->font.bold);
        const QList<const Control*> keys = named(l.pageHeader, "key");
        const QList<const Control*> values = named(l.pageHeader, "value");
        QCOMPARE(keys.size(), dic.size());
        // Repeats the rule that 0 counts as 1, and keeps the remainders below from dividing by
        // zero.
        const int cols = colCount == 0 ? 1 : colCount;
        QList<int> tops, firstLefts;
        for (int i = 0; i < keys.size(); ++i) {
            const Control& key = *keys.at(i);
            const Control& value = *values.at(i);
            // The first item of each row gives that row's top; the items of the first row give the
            // lefts of the columns.
            if (i % cols == 0)
                tops << key.top;
            if (i < cols)
                firstLefts << key.left;
            QCOMPARE(key.text, dic.at(i).first);
            QCOMPARE(value.text, dic.at(i).second);
            QCOMPARE(key.width, keyWidth);
            QCOMPARE(key.height, 336);
            QCOMPARE(value.left, key.left + keyWidth);
            QCOMPARE(value.width, valueWidth);
            // Borders are listed left, top, right, bottom. Only the first row has the thick top;
            // lower rows rely on the thin bottom rule of the row above. A label has a left rule
            // only when another item stands before it, so the outer sides of the block stay open.
            const Line top = i < cols ? Line::Thick : Line::None;  // the block's thick top rule
            QCOMPARE(key.border,
                     (report::Borders{i % cols > 0 ? Line::Thin : Line::None, top, Line::None, Line::Thin}));
            QCOMPARE(value.border, (report::Borders{Line::Thin, top, Line::None, Line::Thin}));
        }
        QCOMPARE(tops, rowTops);
        QCOMPARE(firstLefts, lefts);
        // The header ends 500 below the top of the last item row, or 500 below the title when
        // there are no items: seven items in two columns give 1940 + 500 = 2440.
        QCOMPARE(l.pageHeader.height, (rowTops.isEmpty() ? 540 : rowTops.last()) + 500);
        QCOMPARE(l.detail.height, 0);  // no grid: nothing in the detail band
    }

    // Visible columns share the printable width in proportion to their screen widths, and each
    // prints 20 narrower than its share. With 1000 and 3000 on 8000 the shares are 2000 and 6000,
    // printed as 1980 and 5980, and the second starts at 2000.
    void gridColumns_data() {
        QTest::addColumn<QList<int>>("widths");  // screen widths; negative = hidden
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("printed");
        QTest::addColumn<QList<bool>>("rightRule");
        QTest::newRow("1000 and 3000 on 8000") << QList<int>{1000, 3000} << QList<int>{0, 2000}
                                               << QList<int>{1980, 5980} << QList<bool>{true, false};
        // The hidden 500 takes no part in the sum, so the widths match the case above. Only the
        // grid's own last column goes without a right rule; as that one is hidden, both printed
        // columns keep theirs.
        QTest::newRow("hidden last column: every printed one ruled")
            << QList<int>{1000, 3000, -500} << QList<int>{0, 2000} << QList<int>{1980, 5980}
            << QList<bool>{true, true};
        // The two visible columns share the width equally, 4000 each, and the first printed one
        // moves to the left edge.
        QTest::newRow("hidden first column") << QList<int>{-900, 2000, 2000} << QList<int>{0, 4000}
                                             << QList<int>{3980, 3980} << QList<bool>{true, false};
        QTest::newRow("no visible column: no caption row")
            << QList<int>{-900} << QList<int>{} << QList<int>{} << QList<bool>{};
    }
    void gridColumns() {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, printed);
        QFETCH(QList<bool>, rightRule);
        // A named list is needed because buildLayout may append fillers to it; with one column and
        // no items it stays empty.
        QList<QPair<QString, QString>> none;
        const report::ReportLayout l =
            rptAutoReport::buildLayout(pageOfWidth(8000), 1, "T", 1200, none, gridOf(widths));
        const QList<const Control*> captions = named(l.pageHeader, "caption");
        const QList<const Control*> cells = named(l.detail, "field");
        QCOMPARE(captions.size(), lefts.size());
        QCOMPARE(cells.size(), lefts.size());
        for (int i = 0; i < captions.size(); ++i) {
            const Control& cap = *captions.at(i);
            const Control& cell = *cells.at(i);
            QCOMPARE(cap.left, lefts.at(i));
            QCOMPARE(cap.width, printed.at(i));
            QCOMPARE(cap.top, 540 + 500);  // 500 below the title's bottom edge without items
            QCOMPARE(cap.height, 308);
            QCOMPARE(cap.alignment, Qt::AlignHCenter);
            QVERIFY(cap.opaque);
            QCOMPARE(cap.backColor, QColor(192, 192, 192));
            const Line right = rightRule.at(i) ? Line::Thin : Line::None;
            QCOMPARE(cap.border, (report::Borders{Line::None, Line::Thin, right, Line::Thin}));
            // A cell has no top rule, since the bottom rule of the caption or of the row above
            // already draws that line.
            QCOMPARE(cell.border, (report::Borders{Line::None, Line::None, right, Line::Thin}));
            QCOMPARE(cell.left, cap.left);
            QCOMPARE(cell.width, cap.width);
            QCOMPARE(cell.top, 0);
            QCOMPARE(cell.dataField, cap.text);  // titled and bound by the data field name
        }
        // The caption row adds its 308 to the page header, 1348 in all, and a detail row is just
        // as high. Without a visible column both bands lose that height.
        QCOMPARE(l.pageHeader.height, captions.isEmpty() ? 1040 : 1040 + 308);
        QCOMPARE(l.detail.height, captions.isEmpty() ? 0 : 308);
        for (const Control* cell : cells)  // General alignment: text to the left, numbers to the right
            QCOMPARE(cell->alignment, cell->dataField == "列0" ? Qt::AlignLeft : Qt::AlignRight);
        const report::Section& footer = l.pageFooter;
        QCOMPARE(footer.height, 510);
        QCOMPARE(footer.find("Field1")->kind, report::Kind::PageNumber);
        QCOMPARE(footer.find("Label1")->text, QString("/"));
        QCOMPARE(footer.find("Field2")->left, 972);
    }

    // The second item with the same label is refused and the first value stands. The error is
    // recorded rather than thrown, so the job can still be shown.
    void duplicateLabelGoesToTheErrorDialog() {
        AutoReport job;
        job.AddHeadItem("单据编号", "001");
        job.AddHeadItem("单据编号", "002");
        job.formCaption = "打印预览";
        job.ShowReport();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("AddHeadItem"));
        const QList<const Control*> values = named(rptAutoReport::current()->layout().pageHeader, "value");
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.first()->text, QString("001"));
    }

    // A job without grid or items still makes one page, and a label width left unset comes out as
    // 1200.
    void headerOnlyJobPrintsOnePageWithItsFooter() {
        AutoReport job;
        job.title = "权限设置";
        job.formCaption = "打印预览";
        job.ShowReport();
        rptAutoReport* r = rptAutoReport::current();
        QCOMPARE(r->sKeyWidth, 1200);
        QCOMPARE(r->document()->pageCount(), 1);
        // The footer is made of separate controls, so their texts are joined before comparing.
        QStringList footer;
        for (const auto& item : r->document()->pageItems(0))
            if (item.band == "PageFooter")
                footer << item.text;
        QCOMPARE(footer.join(""), QString("1/1"));
    }

    void previewHasTheToolbarAndEscEndsTheReport() {
        AutoReport job;
        job.DBGrid = gridOf({1000, 1000});
        job.formCaption = "打印预览";
        job.ShowReport();
        // QPointer turns null when the window is deleted, which lets the last check see that the
        // window is really gone and not just hidden.
        QPointer<report::PreviewWindow> w = rptAutoReport::current()->preview();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("打印预览"));
        QStringList captions;
        for (QAction* a : w->toolBar()->actions())
            if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty())
                captions << a->text();
        for (const char* c : {"打印", "缩小", "放大", "上一页", "下一页"})
            QVERIFY(captions.contains(QString::fromUtf8(c)));
        // Page setup is the last action on the toolbar, its text starting with a space; the page
        // setup tests reach it by that position.
        QCOMPARE(w->toolBar()->actions().last()->text(), QString(" 页面设置"));
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(rptAutoReport::current(), nullptr);
        // The report is gone as soon as Esc is handled, but the window may be deleted only later
        // from the event loop, so this check waits for it.
        QTRY_VERIFY(!w);
    }

    // The dialog is accepted with a PDF file in a folder that does not exist, so printing cannot
    // start. print() then returns false and leaves one entry in the error dialog.
    void aFailedPrintGoesToTheErrorDialog() {
        AutoReport job;
        job.ShowReport();
        ui::Messages::setDialogAnswerer([this](const ui::DialogRequest& r) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(m_dir.filePath("no/such/folder/x.pdf"));
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        QVERIFY(!rptAutoReport::current()->preview()->print());
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("print"));
    }

    // Header items are collected in the shared report, not in the AutoReport object. The first
    // AddHeadItem of a new job must therefore end the old report, or the old items would print in
    // the new one.
    void aNewJobClosesTheOpenPreviewFirst() {
        AutoReport first;
        first.AddHeadItem("旧", "1");
        first.ShowReport();
        QPointer<report::PreviewWindow> old = rptAutoReport::current()->preview();
        QVERIFY(old->isVisible());
        AutoReport second;
        second.AddHeadItem("新", "2");
        QVERIFY(!old || !old->isVisible());  // closed before the first new item was stored
        // Holds only the new item, before ShowReport has been called for the second job.
        QCOMPARE(rptAutoReport::current()->dicArray.size(), 1);
        second.ShowReport();
        const QList<const Control*> keys = named(rptAutoReport::current()->layout().pageHeader, "key");
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first()->text, QString("新"));
    }

    void pageSetupLaysTheReportOutAgain() {
        AutoReport job;
        job.DBGrid = gridOf({1000, 3000}, 50);
        job.ColCount = 2;
        job.AddHeadItem("甲", "1");
        job.AddHeadItem("乙", "2");
        job.AddHeadItem("丙", "3");
        job.ShowReport();
        rptAutoReport* r = rptAutoReport::current();
        const int wide = r->layout().printWidth;
        // Three items in two columns need one filler to complete the second row.
        QCOMPARE(r->dicArray.size(), 4);
        QAction* setup = r->preview()->toolBar()->actions().last();
        // No answerer has been set yet, so the dialog counts as cancelled.
        setup->trigger();  // cancelled: nothing changes
        QCOMPARE(r->layout().printWidth, wide);
        ui::Messages::setDialogAnswerer([](const ui::DialogRequest& req) {
            QPageLayout l = req.printer->pageLayout();
            l.setPageSize(QPageSize(QPageSize::A5));
            req.printer->setPageLayout(l);
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        setup->trigger();
        // 420 points at 20 units each, less 2880 for the two side margins, is 5520.
        const int narrow = 420 * 20 - 2880;  // A5 is 420 points wide
        QCOMPARE(r->layout().printWidth, narrow);
        QCOMPARE(r->layout().pageHeader.find("title")->width, narrow);
        // The new layout starts from the list that already holds the filler; its four entries fill
        // two rows, so nothing is added.
        QCOMPARE(r->dicArray.size(), 4);  // no second filler
        const QList<const Control*> caps = named(r->layout().pageHeader, "caption");
        // The last column ends 20 short of its share, at 5500.
        QCOMPARE(caps.last()->left + caps.last()->width, narrow - 20);
        QCOMPARE(r->document()->layout().pageFooter.controls.size(), 3);
        // 50 rows of 308 need 15400, more than the whole height of an A5 sheet.
        QVERIFY(r->document()->pageCount() > 1);
        QStringList footer;
        for (const auto& item : r->document()->pageItems(1))
            if (item.band == "PageFooter")
                footer << item.text;
        QCOMPARE(footer.join("").left(2), QString("2/"));
    }

    // The preview can outlive the grid it was made from. Laying the report out again must then
    // notice that the grid is gone and go on without it, leaving an empty detail band and a single
    // page.
    void pageSetupAfterTheGridWentAway() {
        AutoReport job;
        job.DBGrid = gridOf({1000, 1000}, 5);
        job.ShowReport();
        m_grid.reset();  // its window was closed while the preview stays
        ui::Messages::setDialogAnswerer([](const ui::DialogRequest&) {
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        rptAutoReport::current()->preview()->toolBar()->actions().last()->trigger();
        QCOMPARE(rptAutoReport::current()->layout().detail.height, 0);
        QCOMPARE(rptAutoReport::current()->document()->pageCount(), 1);
    }

    void longValuesAndATwoLineTitlePrintWhole_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("a5");
        QTest::newRow("a receipt on A4") << 3 << false;
        QTest::newRow("two pages of lines on A5") << 40 << true;
    }
    void longValuesAndATwoLineTitlePrintWhole() {
        QFETCH(int, rows);
        QFETCH(bool, a5);
        // The paper is A5 upright, in the same 20 units to a point. It is set on the shared report
        // before ShowReport, which lays the report out on it.
        if (a5) {
            report::PageSetup page;
            page.paperWidth = 8391;
            page.paperHeight = 11906;
            rptAutoReport::instance().page = page;
        }
        AutoReport job;
        job.DBGrid = receiptLines(rows);
        // The carriage return splits the title into its two lines.
        job.title = "型材库存日结存报表\r2003年12月5日";
        job.formCaption = "打印预览";
        job.ColCount = 2;
        job.AddHeadItem("单据编号", "RK-20031205-0001");
        job.AddHeadItem("备注", "这批型材按客户要求加厚包装，运输途中请勿挤压，到货后请尽快入库");
        job.AddHeadItem("经手人", "王");
        job.ShowReport();
        const auto doc = rptAutoReport::current()->document();
        const QString file = m_dir.filePath("receipt.pdf");
        QVERIFY(doc->writePdf(file));
        // Checks the written PDF against the document it came from; each entry in the list is one
        // fault.
        const QStringList faults = testsupport::printFaults(*doc, file);
        // Each product code prints whole, none cut to its common beginning "MC-500".
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The title's two lines lie inside the page, above the header items.
        const QList<report::PlacedItem> items = doc->pageItems(0);
        const report::PlacedItem* title = nullptr;
        for (const auto& item : items)
            if (item.control.name == "title")
                title = &item;
        QVERIFY(title);
        // Words on one line have the same vertical centre, so the number of different rounded
        // centres inside the title's box is the number of printed lines.
        QSet<int> lines;
        for (const auto& w : testsupport::pdfWords(file))
            if (w.page == 0 && title->rect.contains(w.box.center().toPoint()))
                lines << qRound(w.box.center().y());
        QCOMPARE(lines.size(), 2);
        QVERIFY(title->rect.top() >= doc->layout().page.marginTop);
        for (const auto& item : items)
            if (item.control.name.startsWith("key"))
                QVERIFY(item.rect.top() > title->rect.bottom());
    }

    void codesPrintWholeAndFreeTextTakesWhatIsLeft_data() {
        QTest::addColumn<QString>("remark");
        QTest::newRow("a long remark")
            << QString("这批型材按客户要求加厚包装运输途中请勿挤压").repeated(9) + "A01";
        QTest::newRow("no remark") << QString();
    }
    void codesPrintWholeAndFreeTextTakesWhatIsLeft() {
        QFETCH(QString, remark);
        // A receipt's lines: codes, numbers and positions in narrow columns on screen, the
        // remark column the widest.
        m_rs.open({db::Field{"产品编号", db::adVarWChar, 50}, db::Field{"批号", db::adVarWChar, 50},
                   db::Field{"合金", db::adVarWChar, 50}, db::Field{"货位", db::adVarWChar, 50},
                   db::Field{"重量(t)", db::adDouble, 8}, db::Field{"备注", db::adVarWChar, 200}});
        const QStringList codes{"MC-50/01", "B2026121701", "6063-T5", "成品库A01"};
        // Only the middle row carries the remark, so the column is laid out from a mix of empty
        // and very long cells.
        for (int r = 0; r < 3; ++r)
            m_rs.addNew({codes.at(0), codes.at(1), codes.at(2), codes.at(3), 1234567.125,
                         r == 1 ? QVariant(remark) : QVariant()});
        m_grid = std::make_unique<grid::DataGrid>();
        m_grid->setDataSource(&m_rs);
        // On screen the remark takes 3000 of 5300, while the alloy and position columns have 400
        // each, under 8 percent. The codes must still get the width their text needs, whatever
        // their screen share.
        const QList<int> widths{500, 500, 400, 400, 500, 3000};
        for (int i = 0; i < widths.size(); ++i)
            m_grid->setColumnWidth(m_rs.field(i).name, widths.at(i));
        AutoReport job;
        job.DBGrid = m_grid.get();
        job.title = "入库单";
        job.ShowReport();
        const auto doc = rptAutoReport::current()->document();
        const QString file = m_dir.filePath("codes.pdf");
        QVERIFY(doc->writePdf(file));
        const QStringList faults = testsupport::printFaults(*doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Every code is one word on one line, never broken inside.
        QStringList words;
        for (const auto& w : testsupport::pdfWords(file))
            words << w.text;
        // The count looks for whole words, so a code broken over two lines in any of the three
        // rows would bring it below 3.
        for (const QString& code : codes + QStringList{"1234567.125"})
            QCOMPARE(words.count(code), 3);
        // The columns fill the printable width; a long remark takes what the codes leave.
        const QList<const Control*> cells = named(doc->layout().detail, "field");
        QCOMPARE(cells.size(), 6);
        // Adds back the 20 that each column is printed short. The tolerance of 6 leaves room for
        // rounding over the six columns.
        const int right = cells.last()->left + cells.last()->width + 20;
        QVERIFY2(qAbs(right - doc->layout().page.printableWidth()) <= 6, qPrintable(QString::number(right)));
        // With no remark, the last column has no long text to make room for, so its width is not
        // compared.
        if (!remark.isEmpty())
            for (int i = 0; i < 5; ++i)
                QVERIFY(cells.at(i)->width < cells.last()->width);
    }

    // One item in three columns leaves two fillers, whose labels are the characters U+0000 and
    // U+0001. A font may draw a box for such characters, so the page is painted and its pixels are
    // examined instead of the texts.
    void fillerHeaderItemsPrintBlank() {
        AutoReport job;
        job.ColCount = 3;
        job.AddHeadItem("单据编号", "001");
        job.ShowReport();
        const auto doc = rptAutoReport::current()->document();
        QImage image(doc->layout().page.paperWidth / 10, doc->layout().page.paperHeight / 10,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Ten page units make one pixel, the same scale as the image size and the cell boxes
        // below.
        p.scale(0.1, 0.1);
        doc->paintPage(p, 0);
        // Ends painting before the pixels are read.
        p.end();
        int fillers = 0;
        for (const auto& item : doc->pageItems(0)) {
            // key0 is the real item; the remaining labels belong to fillers.
            if (!item.control.name.startsWith("key") || item.control.name == "key0")
                continue;
            ++fillers;
            // Inside its borders the label's cell is white.
            const QRect cell(item.rect.left() / 10 + 3, item.rect.top() / 10 + 3, item.rect.width() / 10 - 6,
                             item.rect.height() / 10 - 6);
            // Counts every pixel that is not pure white, so even a faint trace of a character
            // shows. The box is drawn in by 3 pixels on each side to leave the rules out.
            int ink = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    ink += image.pixelColor(x, y) != QColor(Qt::white);
            QVERIFY2(ink == 0, qPrintable(item.control.name));
        }
        QCOMPARE(fillers, 2);
    }

    void rowsAreCopiedAsShownAndPrintToPdf() {
        AutoReport job;
        job.DBGrid = gridOf({2000, 2000}, 300);
        // The names sort as text, so in descending order 行99 comes before 行299 and heads the list.
        m_rs.setSort("列0 DESC");
        m_grid->refresh();
        job.title = "统计";
        job.ShowReport();
        auto doc = rptAutoReport::current()->document();
        m_rs.moveFirst();
        // Changes the record now in first place, the one behind the preview's first row. If the
        // document read from the recordset, the next check would find the new text.
        m_rs.setValue(0, "改过");  // the preview keeps its own copy
        QCOMPARE(doc->rows().rows.first().first().toString(), QString("行99"));
        // A4: (13958 - 510 - 1348) / 308 = 39 rows a page.
        QCOMPARE(doc->pageCount(), 8);
        // At 39 rows a page, 300 rows fill seven pages with 273 and leave 27 for the eighth. The
        // PDF must have as many pages as the preview.
        const QString file = m_dir.filePath("grid.pdf");
        QVERIFY(doc->writePdf(file));
        QCOMPARE(pdfPages(file), 8);
    }
};

// The test class is declared in a source file, so its generated moc code has to be included here,
// after the class.
ORVO_TEST_MAIN(TestAutoReport)
#include "tst_autoreport.moc"
