// The table editor's sheet at size: 20,000 rows x 10 columns, nine numbers and a SUM of them
// per row.
//  1. Filling the sheet, recalculating every formula, one edit (with its recalculation), saving
//     it as a table file and opening that file again (read and recalculated).
//  2. The sheet view scrolled from top to bottom: cells painted per screen against the cells in
//     view, and the time of a scroll with its repaint.
//
// Usage: bench_sheet [rows=20000]   (QT_QPA_PLATFORM=offscreen runs it without a display)
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "platform/sheet/SheetView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo::sheet;

namespace {

double msSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int columns = 10;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.TBL");

    Sheet sheet;
    QElapsedTimer t;
    t.start();
    sheet.beginGroup();
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col < columns; ++col)
            sheet.setValue(row, col, Value::fromNumber(row * 0.5 + col));
        sheet.setFormula(row, columns, QStringLiteral("=SUM(A%1:I%1)").arg(row));
    }
    sheet.endGroup();
    const double fill = msSince(t);

    t.restart();
    sheet.recalculate();
    const double recalc = msSince(t);

    t.restart();
    sheet.setInput(rows / 2, 3, "7");
    const double edit = msSince(t);

    t.restart();
    const QByteArray bytes = writeHtml(sheet).toUtf8();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    out.close();
    const double save = msSince(t);

    Sheet opened;
    t.restart();
    const ReadResult read = readHtmlFile(path, opened);
    const double open = msSince(t);
    if (!read.ok() || opened.text(rows, columns) != sheet.text(rows, columns)) {
        std::fprintf(stderr, "the file did not read back\n");
        return 1;
    }

    std::printf("sheet of %d rows x %d columns (%d SUM formulas)\n", rows, columns, rows);
    std::printf("  fill                       %8.1f ms\n", fill);
    std::printf("  recalculate all formulas   %8.1f ms\n", recalc);
    std::printf("  one edit, recalculated     %8.1f ms\n", edit);
    std::printf("  save as table file         %8.1f ms  (%.1f MB)\n", save, bytes.size() / 1048576.0);
    std::printf("  open the table file        %8.1f ms\n", open);

    // The view over the opened sheet, scrolled through it.
    SheetView view(&opened);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    const int visible = (view.viewport()->height() / view.rowHeight(0) + 2) *
                        (view.viewport()->width() / view.columnWidth(0) + 2);
    qint64 mostPainted = 0;
    std::vector<double> times;
    for (int row = 1; row <= rows; row += std::max(1, rows / 50)) {
        view.resetPaintedCells();
        t.restart();
        view.scrollTo(view.model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
        view.viewport()->repaint();
        times.push_back(msSince(t));
        mostPainted = std::max(mostPainted, view.paintedCells());
    }
    std::sort(times.begin(), times.end());
    std::printf("view 1000 x 700 px, %zu scrolls from top to bottom\n", times.size());
    std::printf("  cells painted per screen   %8lld at most (about %d cells in view, %d in the sheet)\n",
                static_cast<long long>(mostPainted), visible, rows * columns);
    std::printf("  scroll and repaint         %8.2f ms median, %.2f ms slowest\n", times[times.size() / 2],
                times.back());

    // Two shapes of HTML that cost a careless reader the square of their size: row spans (every
    // other row merged with the next) and block tags inside one cell. 10 MB of each.
    const auto readShape = [&](const char* name, const QString& head, const QString& piece,
                               const QString& tail) {
        QString html = head;
        while (html.size() < 10 * 1024 * 1024)
            html += piece;
        html += tail;
        Sheet into;
        t.restart();
        const ReadResult r = readHtml(html, into);
        std::printf("  read %-22s %8.1f ms  (%.1f MB, %s)\n", name, msSince(t), html.size() / 1048576.0,
                    r.ok() ? "read" : "refused");
    };
    std::printf("HTML reader\n");
    readShape("row spans", QStringLiteral("<table>"),
              QStringLiteral("<tr><td rowspan=2>span</td><td>x</td></tr><tr><td>y</td></tr>"),
              QStringLiteral("</table>"));
    readShape("block tags in one cell", QStringLiteral("<table><tr><td>"), QStringLiteral("<div><p>line</p>"),
              QStringLiteral("</td></tr></table>"));
    return 0;
}
