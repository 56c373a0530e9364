// The report engine: pages cut at whole detail rows under a repeated page header, a header too
// tall for a page, rows taller than a page cut between their controls, text colours and edge pens,
// bound fields and page numbers on the placed items, PDF output with its page
// count, the preview window with its toolbar and keys, and the page-setup dialog answered by tests.
#include "platform/report/Fonts.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/Messages.h"
#include "tests/support/PdfPages.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace orvo;
using testsupport::pdfPages;
using namespace orvo::report;

namespace {

// A page of 10000 twips printable height: header 1000, footer 500, rows of 300.
ReportLayout sample(int headerHeight = 1000, int detailHeight = 300) {
    ReportLayout l;
    l.page.paperHeight = 10000 + 2880;
    l.pageHeader.height = headerHeight;
    Control title;
    title.kind = Kind::Label;
    title.text = "标题";
    title.width = 5000;
    title.height = 400;
    l.pageHeader.add(title);
    Control low = title;
    low.name = "low";
    low.top = headerHeight - 400;
    l.pageHeader.add(low);
    l.detail.height = detailHeight;
    Control cell;
    cell.kind = Kind::Field;
    cell.name = "qty";
    cell.dataField = "支数";
    cell.width = 2000;
    cell.height = detailHeight;
    l.detail.add(cell);
    l.pageFooter.height = 500;
    addPageNumbering(l.pageFooter, 0, 324, FontDef{});
    return l;
}

RowData numbers(int n) {
    RowData rows;
    rows.fields = {"名称", "支数"};
    for (int i = 0; i < n; ++i)
        rows.rows.append({QString("行%1").arg(i), i});
    return rows;
}

// A detail band of `height` twips like a sheet's: a cell of 300 twips every 300 twips, or, with
// a control taller than a page at its top, cells only from 12000 on.
ReportLayout longBand(int headerHeight, int height, bool tallControl) {
    ReportLayout l = sample(headerHeight, height);
    l.detail.controls.clear();
    for (int top = tallControl ? 12000 : 0; top + 300 <= height; top += 300)
        l.detail.add(makeControl(Kind::Label, QString("c%1").arg(top), QRect(0, top, 1000, 300), FontDef{},
                                 QString::number(top)));
    if (tallControl)
        l.detail.add(makeControl(Kind::Label, "tall", QRect(0, 0, 1000, 12000), FontDef{}, "tall"));
    return l;
}

QString footerText(const ReportDocument& doc, int page) {
    QStringList parts;
    for (const PlacedItem& item : doc.pageItems(page))
        if (item.band == "PageFooter")
            parts << item.text;
    return parts.join("");
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() { ui::Messages::reset(); }

    void pagination_data() {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // body for header and rows: 10000 - 500 footer = 9500; (9500 - 1000) / 300 = 28 rows a page
        QTest::newRow("no rows: one page") << 1000 << 0 << QList<int>{0};
        QTest::newRow("exactly one page") << 1000 << 28 << QList<int>{28};
        QTest::newRow("one row more") << 1000 << 29 << QList<int>{28, 1};
        QTest::newRow("three pages") << 1000 << 60 << QList<int>{28, 28, 4};
        // 9500 is the whole body: the header fills it, so it prints once and the rows follow
        QTest::newRow("header leaves no room for a row") << 9400 << 40 << QList<int>{0, 31, 9};
        QTest::newRow("header over two pages") << 12000 << 5 << QList<int>{0, 5};
    }
    void pagination() {
        QFETCH(int, header);
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        const ReportDocument doc(sample(header), numbers(rows));
        QList<int> got;
        int next = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            got << doc.rowCountOf(p);
            QCOMPARE(doc.firstRowOf(p), next);
            next += doc.rowCountOf(p);
        }
        QCOMPARE(got, rowsPerPage);
        // Every header item prints exactly once per header shown, none lost in a cut.
        int lows = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const PlacedItem& item : doc.pageItems(p))
                lows += item.control.name == "low";
        QCOMPARE(lows, header + 300 <= 9500 ? doc.pageCount() : 1);
    }

    void rowsTallerThanAPageAreCutBetweenControls_data() {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("tallControl");
        QTest::addColumn<QList<int>>("firstTops");  // the first detail control of each page
        // body 9500: a cut falls before the cell that the page's end would split
        QTest::newRow("one row over three pages") << 0 << 1 << false << QList<int>{0, 9300, 18600};
        QTest::newRow("each row starts a page")
            << 0 << 2 << false << QList<int>{0, 9300, 18600, 0, 9300, 18600};
        QTest::newRow("under a header printed once") << 1000 << 1 << false << QList<int>{0, 8400, 17700};
        QTest::newRow("a control taller than a page is cut at the page's end")
            << 0 << 1 << true << QList<int>{0, 12000};
    }
    void rowsTallerThanAPageAreCutBetweenControls() {
        QFETCH(int, header);
        QFETCH(int, rows);
        QFETCH(bool, tallControl);
        QFETCH(QList<int>, firstTops);
        const ReportLayout layout = longBand(header, tallControl ? 15000 : 20000, tallControl);
        const ReportDocument doc(layout, numbers(rows));
        QList<int> got;
        QHash<QString, int> printed;
        int headers = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            int first = -1;
            for (const PlacedItem& item : doc.pageItems(p)) {
                headers += item.band == "PageHeader" && item.control.name == "low";
                if (item.band != "Detail")
                    continue;
                printed[item.control.name + QString::number(item.row)] += 1;
                if (first < 0 || item.control.top < first)
                    first = item.control.top;
                // Nothing is split by the page's end, but the control that is taller than a page.
                if (item.control.name != "tall")
                    QVERIFY2(item.rect.bottom() < 1440 + 9500, qPrintable(item.control.name));
            }
            got << first;
        }
        QCOMPARE(got, firstTops);
        QCOMPARE(printed.size(), int(layout.detail.controls.size()) * rows);
        for (int times : printed)
            QCOMPARE(times, 1);
        QCOMPARE(headers, header > 0 ? 1 : 0);
        QCOMPARE(footerText(doc, doc.pageCount() - 1), QString("%1/%1").arg(doc.pageCount()));
    }

    void textColourAndEdgePensPaint() {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        PlacedItem item;
        item.control = makeControl(Kind::Label, "cell", QRect(), FontDef{"Arial", 2}, "■");
        item.control.alignment = Qt::AlignLeft | Qt::AlignTop;
        item.control.foreColor = Qt::red;
        item.control.edges.bottom = Pen{8, Qt::blue};
        item.control.edges.right = Pen{8, Qt::green, Qt::SolidLine, true};
        item.rect = QRect(20, 10, 160, 80);
        item.text = item.control.text;
        QPainter p(&image);
        paintItem(p, item);
        p.end();
        QCOMPARE(image.pixelColor(100, 90), QColor(Qt::blue));  // on the bottom edge
        QCOMPARE(image.pixelColor(60, 91), QColor(Qt::blue));
        // A double line: two lines, one either side of the edge, and white between.
        QCOMPARE(image.pixelColor(172, 50), QColor(Qt::green));
        QCOMPARE(image.pixelColor(180, 50), QColor(Qt::white));
        QCOMPARE(image.pixelColor(188, 50), QColor(Qt::green));
        int red = 0;
        for (int y = 10; y < 70; ++y)
            for (int x = 20; x < 100; ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY(red > 100);  // the text, in its own colour, at the top left
    }

    void placedItemsCarryValuesPositionsAndPageNumbers() {
        const ReportDocument doc(sample(), numbers(30));
        const QList<PlacedItem> second = doc.pageItems(1);
        QList<const PlacedItem*> cells;
        for (const PlacedItem& item : second)
            if (item.band == "Detail")
                cells << &item;
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0)->text, QString("28"));
        QCOMPARE(cells.at(0)->row, 28);
        // Rows start under the header, at the left margin; the footer sits at the page's bottom.
        QCOMPARE(cells.at(0)->rect.topLeft(), QPoint(1440, 1440 + 1000));
        QCOMPARE(cells.at(1)->rect.top(), 1440 + 1300);
        QCOMPARE(footerText(doc, 0), QString("1/2"));
        QCOMPARE(footerText(doc, 1), QString("2/2"));
        for (const PlacedItem& item : second)
            if (item.band == "PageFooter")
                QCOMPARE(item.rect.top(), 1440 + 10000 - 500);
    }

    void valuesPrintAsText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("double without format") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("date at midnight")
            << QVariant(QDateTime(QDate(2003, 12, 5), QTime(0, 0))) << "2003-12-5";
        QTest::newRow("text") << QVariant("货位") << "货位";
    }
    void valuesPrintAsText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(RowData::text(value), text);
    }

    void fontsMapToInstalledOnes() {
        QCOMPARE(installedFamily("宋体"), QString("Noto Serif CJK SC"));
        QCOMPARE(installedFamily("Times New Roman"), QString("Liberation Serif"));
        const QFont f = twipsFont(FontDef{"宋体", 10.5, true, false, false});
        QCOMPARE(f.pixelSize(), 210);
        QVERIFY(f.bold());
    }

    void writesAPdfWithEveryPage() {
        const ReportDocument doc(sample(), numbers(60));
        const QString file = m_dir.filePath("rows.pdf");
        QVERIFY(doc.writePdf(file));
        QCOMPARE(pdfPages(file), 3);
        QVERIFY(!doc.writePdf(m_dir.filePath("missing/folder/x.pdf")));
    }

    void previewShowsPagesAndClosesOnEsc() {
        QPointer<PreviewWindow> w = new PreviewWindow();
        w->setDocument(std::make_shared<ReportDocument>(sample(), numbers(60)));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->toolBar()->actions().size(), 14);
        QCOMPARE(w->findChild<QLabel*>("pageLabel")->text(), QString("1 / 3"));
        QVERIFY(!w->tool(8)->isEnabled());
        w->tool(9)->trigger();
        w->tool(9)->trigger();
        QCOMPARE(w->currentPage(), 2);
        QVERIFY(!w->tool(9)->isEnabled());
        const int zoom = w->zoomPercent();
        w->tool(5)->trigger();
        QVERIFY(w->zoomPercent() > zoom);
        QSignalSpy clicked(w.data(), &PreviewWindow::toolClicked);
        w->tool(4)->trigger();
        QCOMPARE(clicked.count(), 1);
        QSignalSpy closing(w.data(), &PreviewWindow::closing);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(closing.count(), 1);
        QTRY_VERIFY(!w);  // it deletes itself
    }

    void printGoesThroughTheDialogService() {
        PreviewWindow w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setDocument(std::make_shared<ReportDocument>(sample(), numbers(40)));
        QVERIFY(!w.print());  // test mode without an answer: cancelled
        const QString file = m_dir.filePath("printed.pdf");
        ui::Messages::setDialogAnswerer([&](const ui::DialogRequest& r) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(file);
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        QVERIFY(w.print());
        QCOMPARE(ui::Messages::dialogsShown().last().kind, ui::DialogKind::Print);
        QCOMPARE(pdfPages(file), 2);
    }

    void pageSetupAnsweredOrCancelled() {
        PageSetup page;
        QVERIFY(!runPageSetup(page));
        QCOMPARE(page, PageSetup());
        double offeredMargin = 0;
        ui::Messages::setDialogAnswerer([&](const ui::DialogRequest& r) {
            QPageLayout l = r.printer->pageLayout();
            offeredMargin = l.margins(QPageLayout::Point).left();
            l.setPageSize(QPageSize(QPageSize::A5));
            l.setOrientation(QPageLayout::Landscape);
            l.setMargins(QMarginsF(36, 36, 36, 36));
            r.printer->setPageLayout(l);
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        QVERIFY(runPageSetup(page));
        QCOMPARE(offeredMargin, 72.0);  // the page's own margins were offered
        QVERIFY(page.landscape);
        QCOMPARE(page.paperWidth, 595 * 20);  // A5 across, 595 points
        QCOMPARE(page.marginLeft, 720);
        QCOMPARE(page.printableWidth(), 595 * 20 - 1440);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
