// The report engine: pages cut at whole detail rows under a repeated page header, a header too
// tall for a page, rows taller than a page cut between their controls, text colours and edge pens,
// bound fields and page numbers on the placed items, PDF output with its page
// count, the preview window with its toolbar and keys, and the page-setup dialog answered by tests;
// a report header and footer printed once, group headers on a field, output formats, fields that
// grow their bands (checked in the PDF), and margins narrowed for a layout wider than them.
#include "platform/report/Fonts.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/Messages.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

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
    // Heights are in twips; the extra 2880 is the top and bottom margin of 1440 each, so exactly
    // 10000 stay printable. The tests' page arithmetic rests on this.
    ReportLayout l;
    l.page.paperHeight = 10000 + 2880;
    l.pageHeader.height = headerHeight;
    Control title;
    title.kind = Kind::Label;
    title.text = "标题";
    title.width = 5000;
    title.height = 400;
    l.pageHeader.add(title);
    // A copy of the title moved to the band's lower edge. It is the control that would go missing
    // if a header were cut or dropped, so tests count it by its name. With a header height of 0
    // its top becomes -400, and it is expected on no page.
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
    // The cell fills the whole band, so a row has no free space in which a page could end without
    // splitting it.
    cell.height = detailHeight;
    l.detail.add(cell);
    l.pageFooter.height = 500;
    // The numbering is read back through footerText() as "1/2", page and page count.
    addPageNumbering(l.pageFooter, 0, 324, FontDef{});
    return l;
}

// The second column holds the row's own index, so the text of a printed cell tells which row it
// came from. The values must stand in the order of `fields`.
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
    // The cell from sample() is as tall as the band and would itself be taller than a page, so it
    // has to go before the short cells are added.
    l.detail.controls.clear();
    // With 20000 twips and no tall control this gives 66 cells, with tops 0 to 19500; with 15000
    // and the tall control it gives ten, from 12000 to 14700. The name and text carry the top,
    // which makes each cell unique.
    for (int top = tallControl ? 12000 : 0; top + 300 <= height; top += 300)
        l.detail.add(makeControl(Kind::Label, QString("c%1").arg(top), QRect(0, top, 1000, 300), FontDef{},
                                 QString::number(top)));
    // Added last although it sits at the top of the band, so the order of the controls is not
    // their order down the page.
    if (tallControl)
        l.detail.add(makeControl(Kind::Label, "tall", QRect(0, 0, 1000, 12000), FontDef{}, "tall"));
    return l;
}

// A printed order's shape: A5 with narrow margins; its header block once (report header), the
// column titles on every page (page header), one band per line, the totals once after the last
// line (report footer), no page footer.
ReportLayout orderShape() {
    ReportLayout l;
    // A5 in twips. With margins of 700 above and below, 11906 leaves 10506 printable, the height
    // the page counts of these tests are worked out from.
    l.page.paperWidth = 8391;
    l.page.paperHeight = 11906;
    l.page.marginLeft = l.page.marginRight = 500;
    l.page.marginTop = l.page.marginBottom = 700;
    const FontDef song{"宋体", 10.5};
    l.reportHeader.height = 1665;
    l.reportHeader.add(makeControl(Kind::Label, "Label13", QRect(2106, 0, 2996, 324),
                                   FontDef{"宋体", 15.75, true}, "销 售 单"));
    l.reportHeader.add(makeControl(Kind::Field, "formNo", QRect(5183, 81, 2106, 243), song, "No.XS-0001"));
    l.pageHeader.height = 585;
    l.pageHeader.add(makeControl(Kind::Label, "Label24", QRect(0, 0, 7370, 243), song, " 货品明细"));
    l.pageHeader.add(makeControl(Kind::Label, "Label18", QRect(0, 243, 1053, 324), song, "产品编号"));
    // The fields are 330 high in a band of 360, so lines advance by 360 while the boxes stay 30
    // apart.
    l.detail.height = 360;
    Control token = makeControl(Kind::Field, "dToken", QRect(0, 0, 1050, 330), song);
    token.dataField = "token";
    l.detail.add(token);
    // dPrice must stay the last control of the detail band: numbersPrintWholeOnOneLine() changes
    // it through controls.last().
    Control price = makeControl(Kind::Field, "dPrice", QRect(6480, 0, 885, 330), FontDef{"Arial", 9});
    price.dataField = "price";
    price.alignment = Qt::AlignRight;
    price.outputFormat = "￥##########.##";
    l.detail.add(price);
    l.reportFooter.height = 345;
    l.reportFooter.add(makeControl(Kind::Label, "Label28", QRect(2754, 0, 1295, 324), song, "总重(吨):"));
    l.reportFooter.add(makeControl(Kind::Field, "totalPrice", QRect(6398, 0, 1053, 324), song, "￥1234.5"));
    return l;
}

// Prices rise by one from 100.5, so no two lines print the same amount.
RowData orderLines(int n) {
    RowData rows;
    rows.fields = {"token", "price"};
    for (int i = 0; i < n; ++i)
        rows.rows.append({QString("XC%1").arg(i), 100.5 + i});
    return rows;
}

// A group on `field` whose header prints the field's value in bold across the page.
Group boldGroup(const QString& field, int height, int width) {
    // The band gets no name here. Items of an unnamed group header are expected to report the band
    // "GroupHeader"; a test that wants another name sets header.name itself.
    Group g;
    g.field = field;
    g.header.height = height;
    Control value =
        makeControl(Kind::Field, "Field3", QRect(0, 0, width, height), FontDef{"宋体", 10.5, true});
    value.dataField = field;
    g.header.add(value);
    return g;
}

// The bands each page prints, in order, with the rows of the detail and group bands:
// "ReportHeader PageHeader Detail0 Detail1 ReportFooter".
QStringList bandsOf(const ReportDocument& doc) {
    // Neighbouring items with the same band and row collapse into one entry, which relies on
    // pageItems() listing a page band by band. A negative row marks a band that belongs to no row,
    // and its name then stands alone.
    QStringList pages;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QStringList bands;
        QString last;
        for (const PlacedItem& item : doc.pageItems(p)) {
            const QString band = item.row >= 0 ? item.band + QString::number(item.row) : item.band;
            // The page footer is left out of the list, but `last` still moves on to it below, so a
            // band that came after it would be listed anew.
            if (band != last && item.band != "PageFooter")
                bands << band;
            last = band;
        }
        pages << bands.join(' ');
    }
    return pages;
}

// The footer's texts are joined without a separator, so the result does not depend on how many
// controls the page number is made of.
QString footerText(const ReportDocument& doc, int page) {
    QStringList parts;
    for (const PlacedItem& item : doc.pageItems(page))
        if (item.band == "PageFooter")
            parts << item.text;
    return parts.join("");
}

}  // namespace

// Qt Test runs each private slot as a test of its own; one with a twin ending in _data runs once
// per row of the table that the twin fills. PDF files go to the temporary folder m_dir, and rows
// of one table write the same file name over and over, so a file has to be read before the next
// row starts.
class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Runs before each test and each data row. Dialog answers set by one test are lambdas that
    // hold references to its locals, so they must not be left in place for the next; the tests
    // that expect a cancelled dialog also depend on starting without an answer.
    void init() { ui::Messages::reset(); }

    void pagination_data() {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // body for header and rows: 10000 - 500 footer = 9500; (9500 - 1000) / 300 = 28 rows a page
        QTest::newRow("no rows: one page") << 1000 << 0 << QList<int>{0};
        // 1000 + 28 * 300 = 9400 of 9500, and the 100 left cannot take another row.
        QTest::newRow("exactly one page") << 1000 << 28 << QList<int>{28};
        QTest::newRow("one row more") << 1000 << 29 << QList<int>{28, 1};
        QTest::newRow("three pages") << 1000 << 60 << QList<int>{28, 28, 4};
        // 9500 is the whole body: the header fills it, so it prints once and the rows follow
        QTest::newRow("header leaves no room for a row") << 9400 << 40 << QList<int>{0, 31, 9};
        // The header takes 9500 on the first page and 2500 on the second, where the five rows
        // follow it in the 7000 still free.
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
            // A page without rows, such as one filled by the header, reports the next row to come
            // as its first, so the running sum holds there too.
            QCOMPARE(doc.firstRowOf(p), next);
            next += doc.rowCountOf(p);
        }
        QCOMPARE(got, rowsPerPage);
        // Every header item prints exactly once per header shown, none lost in a cut.
        int lows = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const PlacedItem& item : doc.pageItems(p))
                lows += item.control.name == "low";
        // The header repeats only if one row of 300 fits under it: 1000 + 300 does, 9400 + 300 =
        // 9700 does not. In the second case it prints once, even when it runs over two pages.
        QCOMPARE(lows, header + 300 <= 9500 ? doc.pageCount() : 1);
    }

    void rowsTallerThanAPageAreCutBetweenControls_data() {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("tallControl");
        QTest::addColumn<QList<int>>("firstTops");  // the first detail control of each page
        // body 9500: a cut falls before the cell that the page's end would split
        QTest::newRow("one row over three pages") << 0 << 1 << false << QList<int>{0, 9300, 18600};
        // 31 cells of 300 fill 9300 of 9500, so the cuts fall at 9300 and 18600. The third page
        // holds just the last 1400 twips of the row, yet the next row does not start there: a row
        // taller than a page begins on a new one.
        QTest::newRow("each row starts a page")
            << 0 << 2 << false << QList<int>{0, 9300, 18600, 0, 9300, 18600};
        // The header leaves 8500 on the first page, room for 28 cells (8400). The later pages have
        // the full 9500 again, so the next cut is 9300 further down, at 17700.
        QTest::newRow("under a header printed once") << 1000 << 1 << false << QList<int>{0, 8400, 17700};
        // ... and prints its part on each page
        QTest::newRow("a control taller than a page is cut at the page's end")
            << 0 << 1 << true << QList<int>{0, 0};
    }
    void rowsTallerThanAPageAreCutBetweenControls() {
        QFETCH(int, header);
        QFETCH(int, rows);
        QFETCH(bool, tallControl);
        QFETCH(QList<int>, firstTops);
        // In the 15000 band the tall control shows 9500 twips on the first page and its other 2500
        // on the second, followed there by the ten cells. That is why the expected first top is 0
        // on both pages.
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
                // An item whose clip begins below its top is the continuation of a control begun
                // on an earlier page. Leaving it out makes the tall control count once although it
                // is placed twice. The key joins name and row with nothing between, which stays
                // unique for one-digit rows.
                if (item.clip.isNull() || item.clip.top() <= item.rect.top())
                    printed[item.control.name + QString::number(item.row)] += 1;
                // The smallest top is searched for, because the tall control comes last in the
                // layout though it is the topmost.
                if (first < 0 || item.control.top < first)
                    first = item.control.top;
                // Nothing is split by the page's end, but the control that is taller than a page,
                // which shows only its part of this page.
                const QRect shown = item.clip.isNull() ? item.rect : item.rect.intersected(item.clip);
                // 1440 + 9500 is the end of the body. QRect::bottom() is top + height - 1, so an
                // item ending exactly there still passes the strict comparison.
                QVERIFY2(shown.bottom() < 1440 + 9500, qPrintable(item.control.name));
                // A clip is expected on the control that is cut through and on no other; cells
                // moved whole to the next page carry none.
                QCOMPARE(item.clip.isNull(), item.control.name != "tall");
            }
            got << first;
        }
        QCOMPARE(got, firstTops);
        // The right number of different keys shows that no control is missing; the loop after it
        // shows that none is printed twice.
        QCOMPARE(printed.size(), int(layout.detail.controls.size()) * rows);
        for (int times : printed)
            QCOMPARE(times, 1);
        // A band taller than a page cannot fit under the header, so the header is not repeated. A
        // header of height 0 places no items at all.
        QCOMPARE(headers, header > 0 ? 1 : 0);
        QCOMPARE(footerText(doc, doc.pageCount() - 1), QString("%1/%1").arg(doc.pageCount()));
    }

    void reportHeaderAndFooterPrintOnce_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("linesPerPage");
        QTest::addColumn<int>("footerPage");
        // A5, 10506 high: the first page holds (10506 - 1665 - 585) / 360 = 22 lines with 336
        // left, the next ones (10506 - 585) / 360 = 27 with 201 left; the totals take 345.
        QTest::newRow("no lines") << 0 << QList<int>{0} << 0;
        // 21 lines leave 336 + 360 = 696 twips, enough for the totals of 345.
        QTest::newRow("one page") << 21 << QList<int>{21} << 0;
        QTest::newRow("the totals go over to a page of their own") << 22 << QList<int>{22, 0} << 1;
        QTest::newRow("two pages") << 40 << QList<int>{22, 18} << 1;
        // 22 + 27 lines fill two pages; the 201 twips left on the second are too few for the
        // totals.
        QTest::newRow("second page full") << 49 << QList<int>{22, 27, 0} << 2;
    }
    void reportHeaderAndFooterPrintOnce() {
        QFETCH(int, lines);
        QFETCH(QList<int>, linesPerPage);
        QFETCH(int, footerPage);
        const ReportDocument doc(orderShape(), orderLines(lines));
        // QCOMPARE leaves the test when it fails, so the calls of linesPerPage.at(p) below stay
        // within the list.
        QCOMPARE(doc.pageCount(), linesPerPage.size());
        int next = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            QCOMPARE(doc.rowCountOf(p), linesPerPage.at(p));
            QStringList expected;
            if (p == 0)
                expected << "ReportHeader";
            expected << "PageHeader";
            // `next` runs on across the pages, since item rows are numbered through the whole
            // report and do not restart on a page.
            for (int i = 0; i < linesPerPage.at(p); ++i)
                expected << QString("Detail%1").arg(next++);
            if (p == footerPage)
                expected << "ReportFooter";
            QCOMPARE(bandsOf(doc).at(p), expected.join(' '));
        }
        // The report header sits above the page header; the totals follow the last line.
        const QList<PlacedItem> first = doc.pageItems(0);
        QCOMPARE(first.first().rect.top(), 700);
        // Items 0 and 1 are the two controls of the report header, so item 2 is the first of the
        // page header. Another control in the report header would shift this index.
        QCOMPARE(first.at(2).rect.top(), 700 + 1665);
        // The value for a report without lines, where the totals follow directly under both
        // headers at 2950.
        int lastBottom = 700 + 1665 + 585;
        for (const PlacedItem& item : doc.pageItems(footerPage)) {
            // Worked out from the line's place on its page. For 40 lines the last one is the 18th
            // of page two: 700 + 585 + 18 * 360 = 7765. The 1665 of the report header count on the
            // first page only. Line items come before the totals, so lastBottom is final when the
            // totals are compared.
            if (item.band == "Detail")
                lastBottom = 700 + (footerPage == 0 ? 1665 : 0) + 585 +
                             (item.row - doc.firstRowOf(footerPage) + 1) * 360;
            // On a later page without lines the totals stand right under the column titles, at
            // 1285; lastBottom still includes the report header there and cannot be used.
            if (item.band == "ReportFooter")
                QCOMPARE(item.rect.top(),
                         footerPage == 0 || doc.rowCountOf(footerPage) > 0 ? lastBottom : 700 + 585);
        }
        const QString file = m_dir.filePath("order.pdf");
        QVERIFY(doc.writePdf(file));
        QCOMPARE(pdfPages(file), doc.pageCount());
        // printFaults() gets both the document and the file made from it; an empty list is a pass,
        // and its entries become the failure message.
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void groupHeadersStartEachRunOfAValue_data() {
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QStringList>("headers");  // the group headers printed: first row and value
        QTest::newRow("sorted by series")
            << QStringList{"A", "A", "B", "C", "C"} << QStringList{"0:A", "2:B", "3:C"};
        // A row is compared with the one before it, not with all groups seen so far, so A coming
        // back in row 3 opens a new header.
        QTest::newRow("unsorted: a series again under a header of its own")
            << QStringList{"A", "B", "B", "A"} << QStringList{"0:A", "1:B", "3:A"};
        QTest::newRow("one series") << QStringList{"A", "A"} << QStringList{"0:A"};
        // The two rows without a series form one run under a header with an empty text, and A then
        // starts its own.
        QTest::newRow("an empty series is a value of its own")
            << QStringList{"", "", "A"} << QStringList{"0:", "2:A"};
        QTest::newRow("no rows") << QStringList{} << QStringList{};
    }
    void groupHeadersStartEachRunOfAValue() {
        QFETCH(QStringList, series);
        QFETCH(QStringList, headers);
        ReportLayout l = sample();
        l.groups << boldGroup("系列", 400, 9000);
        // The placed items report this name as their band, and the loop below picks the headers
        // out by it.
        l.groups.first().header.name = "GroupHeader1";
        RowData rows;
        rows.fields = {"系列", "支数"};
        // An empty string in the table goes in as a null QVariant, so that case covers rows with
        // no value at all.
        for (int i = 0; i < series.size(); ++i)
            rows.rows.append({series.at(i).isEmpty() ? QVariant() : QVariant(series.at(i)), i});
        const ReportDocument doc(l, rows);
        QStringList printed;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const PlacedItem& item : doc.pageItems(p))
                if (item.band == "GroupHeader1")
                    printed << QString("%1:%2").arg(item.row).arg(item.text);
        QCOMPARE(printed, headers);
        // Counts the detail entries of the first page. Five rows, three group headers and the page
        // header take 1000 + 1200 + 1500 = 3700 twips at most, so the rows of each case are all on
        // that page.
        QCOMPARE(bandsOf(doc).first().count("Detail"), series.size());
    }

    void aGroupHeaderKeepsItsFirstRow() {
        // body 9500 under a header of 1000: group A's header and 25 rows end at 8900, leaving
        // 600 — room for B's header (400) but not for it and its row (700).
        ReportLayout l = sample();
        l.groups << boldGroup("名称", 400, 2000);
        RowData rows;
        rows.fields = {"名称", "支数"};
        // Rows 0 to 24 are A and 25 to 29 are B, so the second group starts exactly where 600
        // twips are left.
        for (int i = 0; i < 30; ++i)
            rows.rows.append({i < 25 ? "A" : "B", i});
        const ReportDocument doc(l, rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.rowCountOf(0), 25);
        // The group header carries the index of the first row it stands over, so "GroupHeader25"
        // is the band name followed by row 25.
        QVERIFY(bandsOf(doc).at(1).startsWith("PageHeader GroupHeader25 Detail25"));
    }

    void outputFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("currency") << QVariant(1234.5) << "￥##########.##"
                                  << "￥1234.5";
        // A # prints no digit where there is none to show: 0.667 loses the zero before the point,
        // just as 1234.5 above gets no second decimal. The 0 in the next format forces its places.
        QTest::newRow("rounded to its places") << QVariant(2.0 / 3) << "￥##########.##"
                                               << "￥.67";
        QTest::newRow("whole number, fixed places") << QVariant(qlonglong(3)) << "0.00"
                                                    << "3.00";
        // Text is converted when it reads as a number. With the sign in front, as in the next
        // case, it does not, and it prints unchanged instead of getting a second sign.
        QTest::newRow("a text that is a number") << QVariant("1234.5") << "#,##0.00"
                                                 << "1,234.50";
        QTest::newRow("a text already with its sign stays") << QVariant("￥1234.5") << "￥##########.##"
                                                            << "￥1234.5";
        QTest::newRow("null prints nothing") << QVariant() << "￥##########.##"
                                             << "";
        // A number format has no effect on a date, and the day prints without a leading zero.
        QTest::newRow("a date stays a date") << QVariant(QDate(2003, 12, 5)) << "0.00"
                                             << "2003-12-5";
        // The sum is 0.30000000000000004 as a double; the stray last digits must not reach the
        // paper.
        QTest::newRow("no format") << QVariant(0.1 + 0.2) << ""
                                   << "0.3";
    }
    void outputFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(RowData::text(value, format), text);
        // A bound field and a fixed text print through the format alike.
        ReportLayout l = sample();
        l.detail.controls.first().outputFormat = format;
        // The copy keeps the output format but loses its binding, so its own text goes through the
        // format.
        Control fixed = l.detail.controls.first();
        fixed.name = "fixed";
        fixed.dataField.clear();
        fixed.text = value.toString();
        l.detail.add(fixed);
        RowData rows;
        rows.fields = {"支数"};
        rows.rows.append({value});
        const ReportDocument doc(l, rows);
        // The fixed control is compared for string values only. For other types toString() already
        // changes the text before it is printed: a date becomes 2003-12-05, where the expected
        // text is 2003-12-5.
        for (const PlacedItem& item : doc.pageItems(0))
            if (item.band == "Detail" && (item.control.name == "qty" || value.typeId() == QMetaType::QString))
                QCOMPARE(item.text, text);
    }

    void growingFieldsGrowTheirRowAndMoveWhatIsBelow() {
        // A ruled row of three cells, a rule under it and a label below: the middle cell's text
        // takes three lines.
        ReportLayout l = sample(1000, 700);
        // Cells of 330, a rule at 320 and a label at 360 replace the single cell in a band of 700.
        l.detail.controls.clear();
        const FontDef song{"宋体", 10.5};
        for (int i = 0; i < 3; ++i) {
            Control cell =
                makeControl(Kind::Field, QString("cell%1").arg(i), QRect(i * 1500, 0, 1500, 330), song);
            // The outer cells show short numbers that never need a second line, so if they get
            // taller it is because the middle one grew.
            cell.dataField = i == 1 ? "名称" : "支数";
            cell.canGrow = true;
            cell.border.bottom = Line::Thin;
            l.detail.add(cell);
        }
        // The rule starts 10 twips above the lower edge of the cells, inside their height, and
        // still has to move down with that edge instead of staying put.
        Control rule = makeControl(Kind::RuleLine, "rule", QRect(0, 320, 4500, 0), song);
        l.detail.add(rule);
        l.detail.add(makeControl(Kind::Label, "below", QRect(0, 360, 1500, 330), song, "下"));
        RowData rows;
        rows.fields = {"名称", "支数"};
        rows.rows.append({"短", 1});
        // 15 full-width characters of 210 twips (10.5 points) in a cell of 1500: at most seven to
        // a line, so three lines.
        rows.rows.append({"成品库东区第一排第二层北侧货架", 2});
        rows.rows.append({"短", 3});
        const ReportDocument doc(l, rows);
        // The three rows fit on the first page and each control prints once per row, so the
        // position in a list is the row index.
        QHash<QString, QList<QRect>> boxes;  // per control, one box per row
        for (const PlacedItem& item : doc.pageItems(0))
            if (item.band == "Detail")
                boxes[item.control.name] << item.rect;
        const QRect grown = boxes["cell1"].at(1);
        QVERIFY(grown.height() > 2 * 330);
        // How far the cell grew. The rule, the label and the next row all have to move down by
        // this same amount.
        const int by = grown.height() - 330;
        for (const char* cell : {"cell0", "cell2"}) {
            QCOMPARE(boxes[cell].at(0).height(), 330);             // short rows keep their height
            QCOMPARE(boxes[cell].at(1).height(), grown.height());  // the row's cells stretch together
        }
        // Both distances are measured from the top of the row's own cells, so the check does not
        // depend on where the row stands on the page.
        QCOMPARE(boxes["rule"].at(1).top() - boxes["cell0"].at(1).top(), 320 + by);
        QCOMPARE(boxes["below"].at(1).top() - boxes["cell0"].at(1).top(), 360 + by);
        // The next row starts where the grown band ends.
        QCOMPARE(boxes["cell0"].at(2).top() - boxes["cell0"].at(1).top(), 700 + by);
        const QString file = m_dir.filePath("grown.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void rowsOfEveryHeightFillPagesAndPrintWhole() {
        // A die ledger and a return's lines alike: rows of one to four lines under a title that
        // takes two, a group header per series, "n/m" in the footer.
        ReportLayout l = sample(0, 330);
        // \r breaks the title into two lines. At 18 points, 360 twips, they need about 720, more
        // than the control's 540 and the band's 600, so the page header has to grow as well and
        // leaves less room for rows.
        Control title = makeControl(Kind::Label, "title", QRect(0, 0, 9026, 540), FontDef{"宋体", 18, true},
                                    "型材库存日结存报表\r2003年12月5日");
        title.canGrow = true;
        title.alignment = Qt::AlignHCenter;
        // Replaces both controls of sample(), so there is no "low" control in this header.
        l.pageHeader.controls = {title};
        l.pageHeader.height = 600;
        l.detail.controls.clear();
        Control name = makeControl(Kind::Field, "name", QRect(0, 0, 1200, 330), FontDef{"宋体", 10.5});
        name.dataField = "名称";
        name.canGrow = true;
        name.border.bottom = Line::Thin;
        l.detail.add(name);
        l.groups << boldGroup("系列", 330, 9026);
        RowData rows;
        rows.fields = {"系列", "名称"};
        // The series changes every seven rows, and each name gets 0 to 19 extra characters. Row
        // heights therefore vary, and the page ends fall at ever different places within rows and
        // groups.
        for (int i = 0; i < 90; ++i)
            rows.rows.append(
                {QString("系列%1").arg(i / 7), QString("模具%1").arg(i) + QString("长").repeated(i % 20)});
        const ReportDocument doc(l, rows);
        QVERIFY(doc.pageCount() > 2);
        // 1440 + 10000 - 500 = 10940, measured from the top of the paper as the item rectangles
        // are.
        const int bodyBottom = l.page.marginTop + l.page.printableHeight() - l.pageFooter.height;
        int printed = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            // Each page has to start where the one before stopped. Together with the total of 90
            // this shows that no row is skipped or counted twice.
            QCOMPARE(doc.firstRowOf(p), printed);
            for (const PlacedItem& item : doc.pageItems(p)) {
                if (item.band == "Detail")
                    QVERIFY2(item.rect.bottom() < bodyBottom, qPrintable(item.text));
            }
            printed += doc.rowCountOf(p);
        }
        QCOMPARE(printed, 90);
        QCOMPARE(footerText(doc, doc.pageCount() - 1), QString("%1/%1").arg(doc.pageCount()));
        const QString file = m_dir.filePath("ledger.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void aRowGrownTallerThanAPageContinuesUnderTheRepeatedHeader() {
        // Three remarks under each other, each growing to some 3400 twips: the row (about 10000)
        // is continued on the next page between two remarks, under the page header again.
        ReportLayout l = sample();
        // Three boxes of 300 directly under each other fill a band of 900, so each one that grows
        // pushes down those below it.
        l.detail.controls.clear();
        for (int i = 0; i < 3; ++i) {
            Control remark = makeControl(Kind::Field, QString("remark%1").arg(i),
                                         QRect(0, i * 300, 1500, 300), FontDef{"宋体", 10.5});
            remark.dataField = "名称";
            remark.canGrow = true;
            l.detail.add(remark);
        }
        // By its layout height the band fits under the header with ease, and the header is
        // expected to repeat even though the row grows past a page. For a band laid out at 20000,
        // rowsTallerThanAPageAreCutBetweenControls() expects it just once.
        l.detail.height = 900;
        RowData rows;
        rows.fields = {"名称"};
        // 96 characters at seven to a line of 1500 make 14 lines per remark. The page has 8500
        // twips under its header, enough for two such remarks and not for the third.
        rows.rows.append({QString("长备注").repeated(32)});
        rows.rows.append({"短"});
        const ReportDocument doc(l, rows);
        QCOMPARE(doc.pageCount(), 2);
        for (int p = 0; p < doc.pageCount(); ++p) {
            QStringList names;
            for (const PlacedItem& item : doc.pageItems(p))
                names << item.control.name + QString::number(item.row);
            // Items outside the rows carry row -1, hence "low-1".
            QVERIFY(names.contains("low-1"));  // the page header on every page
            // The names join control and row: the third remark of row 0, "remark20", opens the
            // second page, and the first remark of row 1, "remark01", follows on the same page.
            if (p == 1)
                QCOMPARE(names.filter("remark").mid(0, 2), (QStringList{"remark20", "remark01"}));
        }
        const QString file = m_dir.filePath("tall.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void aLineTallerThanAPageIsSplitOverPagesAndNothingRunsOffIt() {
        // A receipt's lines: a code and a remark; the second line's remark takes some 80 lines in
        // its column, more than a page. It starts a page of its own and is continued, line by
        // line, on the next; the line after it follows on the last page.
        ReportLayout l = sample(1000, 330);
        l.detail.controls.clear();
        Control code = makeControl(Kind::Field, "code", QRect(0, 0, 1500, 330), FontDef{"宋体", 10.5});
        code.dataField = "名称";
        code.canGrow = true;
        code.border.bottom = Line::Thin;
        l.detail.add(code);
        Control remark = makeControl(Kind::Field, "remark", QRect(1500, 0, 1200, 330), FontDef{"宋体", 10.5});
        remark.dataField = "支数";
        remark.canGrow = true;
        remark.border = {Line::Thin, Line::None, Line::Thin, Line::Thin};
        l.detail.add(remark);
        RowData rows;
        rows.fields = {"名称", "支数"};
        rows.rows.append(QVariantList{"MC-5001", "短"});
        // 360 characters at five to a line of 1200 are at least 72 lines, more than 15000 twips,
        // while a page offers 8500 under its header. No gap between controls is there to cut at,
        // so the text itself has to be divided.
        rows.rows.append({"B2026121701", QString("成品库东区货架备注").repeated(40)});
        rows.rows.append(QVariantList{"6063-T5", "短"});
        const ReportDocument doc(l, rows);
        // The short first line, and the two or more pages of the long one, which does not start
        // under it.
        QVERIFY(doc.pageCount() >= 3);
        const int bodyBottom = l.page.marginTop + l.page.printableHeight() - l.pageFooter.height;
        int parts = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            bool rowsOnPage = false;
            for (const PlacedItem& item : doc.pageItems(p)) {
                if (item.band != "Detail")
                    continue;
                rowsOnPage = true;
                // A part of the divided remark keeps the rectangle it is placed with, and the clip
                // tells how much of it shows, so the two are intersected before measuring.
                const QRect shown = item.clip.isNull() ? item.rect : item.rect.intersected(item.clip);
                // Allows 45 twips past the end of the body, far less than one text line of 210.
                QVERIFY2(shown.bottom() <= bodyBottom + 45,
                         qPrintable(QString("page %1: %2").arg(p + 1).arg(item.text)));
                // Counts the pieces of the long remark; at least two must appear, or it was not
                // divided at all.
                parts += item.control.name == "remark" && item.row == 1;
            }
            // Guards against a page that shows headers only, which could arise when the long line
            // is moved to a page of its own.
            QVERIFY2(rowsOnPage, qPrintable(QString("page %1 is empty").arg(p + 1)));
        }
        QVERIFY(parts >= 2);
        const QString file = m_dir.filePath("receipt.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void numbersPrintWholeOnOneLine_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("an amount") << QVariant(18500.55) << "￥##########.##"
                                   << "￥18500.55";
        QTest::newRow("a large amount") << QVariant(2312345.56) << "￥##########.##"
                                        << "￥2312345.56";
        // As many digits before the point as the format has places. At 9 points a digit takes
        // about 100 twips, so these twelve need some 1200 in a field of 885: the amount cannot
        // stand there at full size on one line.
        QTest::newRow("the largest amount") << QVariant(9999999999.99) << "￥##########.##"
                                            << "￥9999999999.99";
        QTest::newRow("a number as text") << QVariant("-1234567.125") << ""
                                          << "-1234567.125";
    }
    void numbersPrintWholeOnOneLine() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        ReportLayout l = orderShape();
        l.detail.controls.last().outputFormat = format;
        // Growing is allowed on purpose: a number too wide for its field must still not wrap,
        // which the unchanged height of 330 shows below.
        l.detail.controls.last().canGrow = true;
        RowData rows;
        rows.fields = {"token", "price"};
        rows.rows.append({"XC1", value});
        const ReportDocument doc(l, rows);
        for (const PlacedItem& item : doc.pageItems(0))
            if (item.control.name == "dPrice") {
                QCOMPARE(item.text, text);
                QCOMPARE(item.rect.height(), 330);  // it does not grow into lines
            }
        const QString file = m_dir.filePath("amount.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // One line: every word of the amount on the same baseline.
        QList<double> lines;
        // Picks the words of the price column in the first line of the order, from x 6940 and
        // between y 2910 and 3280, with 40 twips of play at the left and top. Each different
        // vertical centre is kept once.
        for (const testsupport::PdfWord& w : testsupport::pdfWords(file))
            if (w.box.left() > 500 + 6480 - 40 && w.box.top() > 700 + 1665 + 585 - 40 &&
                w.box.top() < 700 + 1665 + 585 + 330 && !lines.contains(w.box.center().y()))
                lines << w.box.center().y();
        // Fails for an amount broken over two lines and also when no word was found in that area.
        QCOMPARE(lines.size(), 1);
    }

    void codesPrintOnOneLineSmallerRatherThanBroken() {
        ReportLayout l = sample(1000, 330);
        l.detail.controls.clear();
        Control code = makeControl(Kind::Field, "code", QRect(0, 0, 700, 330), FontDef{"宋体", 10.5});
        code.dataField = "名称";
        // Both ways to fit are switched on, and shrinking has to win. At full size each of the
        // codes is wider than 700 twips: eleven half-width characters of about 105 twips alone
        // come to some 1155.
        code.canGrow = true;
        code.shrinkToFit = true;
        l.detail.add(code);
        RowData rows;
        rows.fields = {"名称"};
        for (const char* value : {"B2026121701", "MC-50/01", "成品库A01"})
            rows.rows.append({QString::fromUtf8(value)});
        const ReportDocument doc(l, rows);
        const QString file = m_dir.filePath("codes.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // A code broken over two lines would read back as two words, so finding it whole in the
        // list proves that it stayed together.
        QStringList words;
        for (const testsupport::PdfWord& w : testsupport::pdfWords(file))
            words << w.text;
        for (const char* value : {"B2026121701", "MC-50/01", "成品库A01"})
            QVERIFY2(words.contains(QString::fromUtf8(value)), qPrintable(words.join(' ')));
    }

    void aOneParagraphRichTextGrowsByItsWrappedLines() {
        ReportLayout l = sample(1000, 420);
        l.detail.controls.clear();
        Control remark =
            makeControl(Kind::RichText, "remark", QRect(0, 0, 8180, 405), FontDef{"Times New Roman", 9.75});
        remark.canGrow = true;
        // A single paragraph with a single run, so its height cannot be had from counting
        // paragraphs. 140 characters of 195 twips are 27300, which wrap into four lines at a width
        // of 8180.
        remark.rich = {RichParagraph{{RichRun{QString("客户备注").repeated(35) + "A-01"}}}};
        l.detail.add(remark);
        l.detail.add(makeControl(Kind::Label, "below", QRect(0, 410, 1000, 300), FontDef{}, "下"));
        // Makes room for the label, which ends at 710; the band was created with 420.
        l.detail.height = 720;
        RowData rows;
        // No control is bound to this field. The one row is needed for the detail band to print.
        rows.fields = {"x"};
        rows.rows.append(QVariantList{1});
        const ReportDocument doc(l, rows);
        for (const PlacedItem& item : doc.pageItems(0))
            if (item.control.name == "remark")
                QVERIFY2(item.rect.height() > 2 * 405, qPrintable(QString::number(item.rect.height())));
        const QString file = m_dir.filePath("remark.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void chineseReadsBackAsTheCharactersPrinted() {
        // Characters whose glyphs some faces share with the Kangxi radicals.
        const QString text = QStringLiteral("入库单门日工长户出金十一人力");
        // Arial and Times New Roman have no Chinese glyphs, so with these two the characters come
        // from a substitute face, a different path to the same text.
        for (const char* family : {"宋体", "Arial", "Times New Roman"}) {
            ReportLayout l = sample(1000, 330);
            l.pageHeader.controls.first().text = text;
            l.pageHeader.controls.first().font.family = QString::fromUtf8(family);
            const ReportDocument doc(l, numbers(0));
            const QString file = m_dir.filePath("cjk.pdf");
            QVERIFY(doc.writePdf(file));
            // The reader may split the line into several words, so they are joined again before
            // the search.
            QString read;
            for (const testsupport::PdfWord& w : testsupport::pdfWords(file))
                read += w.text;
            // A radical such as U+2F0A looks just like the character U+5165 but is another code
            // point. Text read back as radicals would look right and still fail here, as it would
            // in a search of the PDF.
            QVERIFY2(read.contains(text), qPrintable(QString::fromUtf8(family) + ": " + read));
        }
    }

    void marginsNarrowForALayoutWiderThanThem_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // A4 portrait, 11906 wide, margins 1440: 9026 between them.
        QTest::newRow("a return's 10245 twips") << 10245 << 830 << 831;
        // 9000 is less than the 9026 between the margins, which therefore stay as they are; they
        // are narrowed when needed and not widened.
        QTest::newRow("fits already") << 9000 << 1440 << 1440;
        QTest::newRow("wider than the paper: no margins") << 12000 << 0 << 0;
    }
    void marginsNarrowForALayoutWiderThanThem() {
        QFETCH(int, width);
        QFETCH(int, left);
        QFETCH(int, right);
        ReportLayout l = sample();
        // sample() uses a paper height of its own; this makes it A4, the size the expected margins
        // are worked out for.
        l.page.paperHeight = 16838;
        l.page.fitWidth(width);
        // The rest of the paper's width is shared between both sides: 11906 - 10245 = 1661, and
        // the odd twip goes to the right, 830 and 831.
        QCOMPARE(l.page.marginLeft, left);
        QCOMPARE(l.page.marginRight, right);
        // The label is as wide as the layout but no wider than the paper, since a label of 12000
        // could not pass the check below on a sheet of 11906.
        l.pageHeader.add(
            makeControl(Kind::Label, "widest", QRect(0, 500, qMin(width, 11906), 300), FontDef{}, "明细"));
        const ReportDocument doc(l, numbers(3));
        for (const PlacedItem& item : doc.pageItems(0))
            QVERIFY(item.rect.left() + item.rect.width() <= l.page.paperWidth - qMax(0, right));
    }

    void aLayoutWiderThanItsMarginsNarrowsThemAndStaysOnThePaper() {
        // A customer card's ruled block, 10050 twips wide, on A4 with margins of 1440.
        ReportLayout l = sample();
        l.page.paperHeight = 16838;
        // Ends at 8100 + 1950 = 10050, beyond the 9026 between the margins. Unlike the test
        // before, fitWidth() is not called here: the document has to find the width from its
        // controls.
        l.pageHeader.add(makeControl(Kind::Label, "widest", QRect(8100, 500, 1950, 300), FontDef{}, "备注"));
        const ReportDocument doc(l, numbers(3));
        // The margins are read from the document's own layout, as it is the document that narrows
        // them. At most 11906 - 10050 = 1856 twips are left for both together.
        const PageSetup& page = doc.layout().page;
        QVERIFY(page.marginLeft < 1440 && page.marginRight < 1440);
        QVERIFY(page.printableWidth() >= 10050);
        for (const PlacedItem& item : doc.pageItems(0))
            QVERIFY2(item.rect.left() >= page.marginLeft &&
                         item.rect.left() + item.rect.width() <= page.paperWidth - page.marginRight,
                     qPrintable(item.control.name));
    }

    void textColourAndEdgePensPaint() {
        // The painter is not scaled, so one twip is one pixel. The item's right edge lies at x 180
        // and its bottom edge at y 90, and the font of 2 points gives a square some 40 pixels
        // high.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        PlacedItem item;
        item.control = makeControl(Kind::Label, "cell", QRect(), FontDef{"Arial", 2}, "■");
        item.control.alignment = Qt::AlignLeft | Qt::AlignTop;
        item.control.foreColor = Qt::red;
        item.control.edges.bottom = Pen{8, Qt::blue};
        // The last value asks for a double line; the pixels checked below expect its strokes one
        // pen width, 8, to either side of the edge.
        item.control.edges.right = Pen{8, Qt::green, Qt::SolidLine, true};
        item.rect = QRect(20, 10, 160, 80);
        item.text = item.control.text;
        QPainter p(&image);
        paintItem(p, item);
        // Painting has to be finished before the pixels are read.
        p.end();
        QCOMPARE(image.pixelColor(100, 90), QColor(Qt::blue));  // on the bottom edge
        QCOMPARE(image.pixelColor(60, 91), QColor(Qt::blue));
        // A double line: two lines, one either side of the edge, and white between.
        QCOMPARE(image.pixelColor(172, 50), QColor(Qt::green));
        QCOMPARE(image.pixelColor(180, 50), QColor(Qt::white));
        QCOMPARE(image.pixelColor(188, 50), QColor(Qt::green));
        // The area searched stops short of both edges. Only pure red counts, so pixels blended
        // with the background at the rim of the glyph are left out.
        int red = 0;
        for (int y = 10; y < 70; ++y)
            for (int x = 20; x < 100; ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY(red > 100);  // the text, in its own colour, at the top left
    }

    void placedItemsCarryValuesPositionsAndPageNumbers() {
        const ReportDocument doc(sample(), numbers(30));
        const QList<PlacedItem> second = doc.pageItems(1);
        // Pointers into `second`, which must stay alive and unchanged for as long as they are
        // used.
        QList<const PlacedItem*> cells;
        for (const PlacedItem& item : second)
            if (item.band == "Detail")
                cells << &item;
        // 30 rows less the 28 of the first page.
        QCOMPARE(cells.size(), 2);
        // numbers() prints each row's index, so text and row have to agree.
        QCOMPARE(cells.at(0)->text, QString("28"));
        QCOMPARE(cells.at(0)->row, 28);
        // Rows start under the header, at the left margin; the footer sits at the page's bottom.
        QCOMPARE(cells.at(0)->rect.topLeft(), QPoint(1440, 1440 + 1000));
        QCOMPARE(cells.at(1)->rect.top(), 1440 + 1300);
        QCOMPARE(footerText(doc, 0), QString("1/2"));
        QCOMPARE(footerText(doc, 1), QString("2/2"));
        // The footer stays at the bottom, at 10940, although the two rows end far above it.
        for (const PlacedItem& item : second)
            if (item.band == "PageFooter")
                QCOMPARE(item.rect.top(), 1440 + 10000 - 500);
    }

    void valuesPrintAsText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("double without format") << QVariant(0.1 + 0.2) << "0.3";
        // A time of midnight counts as none, so the date prints alone.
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
        // These names hold on a machine with both font packages installed; on another the test
        // fails without any change in the code.
        QCOMPARE(installedFamily("宋体"), QString("AR PL UMing CN"));
        QCOMPARE(installedFamily("Times New Roman"), QString("Liberation Serif"));
        const QFont f = twipsFont(FontDef{"宋体", 10.5, true, false, false});
        // 10.5 points times 20: the font is sized in twips, one pixel each, to match the
        // coordinates of the layout.
        QCOMPARE(f.pixelSize(), 210);
        QVERIFY(f.bold());
    }

    void writesAPdfWithEveryPage() {
        const ReportDocument doc(sample(), numbers(60));
        const QString file = m_dir.filePath("rows.pdf");
        QVERIFY(doc.writePdf(file));
        QCOMPARE(pdfPages(file), 3);
        // A file that cannot be created, here for want of its folder, is reported by the return
        // value.
        QVERIFY(!doc.writePdf(m_dir.filePath("missing/folder/x.pdf")));
    }

    void previewShowsPagesAndClosesOnEsc() {
        // The window deletes itself after closing, and QPointer turns null when that happens,
        // which the last check waits for. A plain pointer would dangle.
        QPointer<PreviewWindow> w = new PreviewWindow();
        w->setDocument(std::make_shared<ReportDocument>(sample(), numbers(60)));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->toolBar()->actions().size(), 14);
        QCOMPARE(w->findChild<QLabel*>("pageLabel")->text(), QString("1 / 3"));
        // Tool 8 is off on the first page and tool 9 on the last. Two steps with tool 9 lead from
        // the first of three pages to index 2; the label counts from 1, currentPage() from 0.
        QVERIFY(!w->tool(8)->isEnabled());
        w->tool(9)->trigger();
        w->tool(9)->trigger();
        QCOMPARE(w->currentPage(), 2);
        QVERIFY(!w->tool(9)->isEnabled());
        const int zoom = w->zoomPercent();
        w->tool(5)->trigger();
        QVERIFY(w->zoomPercent() > zoom);
        // Set up after the earlier tools were triggered, so it counts the one click that follows.
        QSignalSpy clicked(w.data(), &PreviewWindow::toolClicked);
        w->tool(4)->trigger();
        QCOMPARE(clicked.count(), 1);
        QSignalSpy closing(w.data(), &PreviewWindow::closing);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(closing.count(), 1);
        // Deletion may wait for the event loop, so this keeps checking while events are processed.
        QTRY_VERIFY(!w);  // it deletes itself
    }

    void printGoesThroughTheDialogService() {
        PreviewWindow w;
        // This window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setDocument(std::make_shared<ReportDocument>(sample(), numbers(40)));
        QVERIFY(!w.print());  // test mode without an answer: cancelled
        const QString file = m_dir.filePath("printed.pdf");
        // Stands in for the user: it points the printer in the request at a PDF file and accepts.
        // print() then prints to that file, and no real printer is touched. `file` is held by
        // reference and must outlive the call of print().
        ui::Messages::setDialogAnswerer([&](const ui::DialogRequest& r) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(file);
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        QVERIFY(w.print());
        QCOMPARE(ui::Messages::dialogsShown().last().kind, ui::DialogKind::Print);
        // 40 rows make pages of 28 and 12.
        QCOMPARE(pdfPages(file), 2);
    }

    void pageSetupAnsweredOrCancelled() {
        PageSetup page;
        // With no answer set the dialog counts as cancelled, and the page passed in must come back
        // unchanged.
        QVERIFY(!runPageSetup(page));
        QCOMPARE(page, PageSetup());
        double offeredMargin = 0;
        ui::Messages::setDialogAnswerer([&](const ui::DialogRequest& r) {
            QPageLayout l = r.printer->pageLayout();
            // Read before the layout is changed, to catch what the dialog was opened with: 1440
            // twips are 72 points.
            offeredMargin = l.margins(QPageLayout::Point).left();
            l.setPageSize(QPageSize(QPageSize::A5));
            l.setOrientation(QPageLayout::Landscape);
            l.setMargins(QMarginsF(36, 36, 36, 36));
            // pageLayout() returns a copy, so the changes count only once they are set on the
            // printer again.
            r.printer->setPageLayout(l);
            return ui::DialogAnswer{true, {}, {}, {}};
        });
        QVERIFY(runPageSetup(page));
        QCOMPARE(offeredMargin, 72.0);  // the page's own margins were offered
        QVERIFY(page.landscape);
        // The width is that of the turned sheet, so the long side. Whole points give 11900 twips,
        // 6 less than the 11906 used for the same length elsewhere in these tests.
        QCOMPARE(page.paperWidth, 595 * 20);  // A5 across, 595 points
        // 36 points on each side are 720 twips, so 1440 go off the width for both.
        QCOMPARE(page.marginLeft, 720);
        QCOMPARE(page.printableWidth(), 595 * 20 - 1440);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included at the end, after the class.
ORVO_TEST_MAIN(TestReport)
#include "tst_report.moc"
