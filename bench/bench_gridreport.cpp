// The data grid and the grid print with 100,000 rows.
//  1. A 100,000-row line recordset shown in the data grid: time from binding to the first
//     paint, time to show the last row, and the memory the rows and the grid take.
//  2. The same rows printed through the grid print: the report's copy of the rows with its
//     layout and pages, the first page painted, the whole PDF written, pages per second.
//
// Usage: bench_gridreport [rows=100000]   (runs headless unless QT_QPA_PLATFORM says otherwise)
#include "client/reports/rptAutoReport.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ReportDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

namespace {

// Reads the process's resident memory from procfs and returns 0 when the file can't be opened or
// has no VmRSS line, so the printed differences then mean nothing.
double rssMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives the figure in kB after a tab and padding: "VmRSS:   204800 kB" loses its
    // first six characters, is trimmed, and 204800 / 1024 gives 200 MiB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The flag is set just before the watched widget handles its paint event. The waiting loop looks
// at it only after event processing returns, so the paint itself is inside the measured time.
class PaintProbe : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        // Passing the event on keeps the paint going to the widget; returning true here would
        // swallow it.
        return QObject::eventFilter(o, e);
    }
};

// Runs the event loop in short rounds until the condition holds. There is no time limit, so the
// condition must be one that pending events will fulfil.
template <typename Condition>
void waitFor(Condition condition) {
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

db::Recordset lines(int n) {
    db::Recordset rs({db::Field{"id", db::adBigInt, 8}, db::Field{"产品编号", db::adVarWChar, 50},
                      db::Field{"定尺", db::adDouble, 8}, db::Field{"颜色", db::adVarWChar, 20},
                      db::Field{"合金牌", db::adVarWChar, 20}, db::Field{"批号", db::adVarWChar, 30},
                      db::Field{"支数", db::adBigInt, 8}, db::Field{"货位", db::adVarWChar, 50},
                      db::Field{"重量(t)", db::adDouble, 8}, db::Field{"备注", db::adVarWChar, 50}});
    // Values follow the field order above and repeat in cycles. Row i = 1000 gets id 1001, XC0023,
    // length 6500, batch B1000, 0 pieces, place A-0 and weight 0; dividing by 997 gives most
    // weights long decimals for the number format to cut.
    for (int i = 0; i < n; ++i)
        rs.appendRaw({i + 1, QStringLiteral("XC%1").arg(i % 977, 4, 10, QChar('0')), 6000.0 + i % 3 * 500,
                      QStringLiteral("银白"), QStringLiteral("6063"), QStringLiteral("B%1").arg(i % 5000),
                      qint64(i % 200), QStringLiteral("A-%1").arg(i % 40), (i % 1000) / 997.0, QVariant()});
    rs.moveFirst();
    return rs;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, since the platform plugin is chosen there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;

    // 1. The grid.
    const double rss0 = rssMiB();
    db::Recordset rs = lines(n);
    const double rssRows = rssMiB();
    QElapsedTimer clock;
    clock.start();
    // Declared after the recordset it is bound to by pointer, so it is destroyed first.
    grid::DataGrid grid;
    grid.resize(1200, 800);
    PaintProbe probe;
    // A table view paints on its viewport, so the filter has to sit there rather than on the view.
    grid.view()->viewport()->installEventFilter(&probe);
    grid.setDataSource(&rs);
    grid.setDefColWidth(900);
    grid.setColumnVisible(QStringLiteral("id"), false);
    grid.setNumberFormat(QStringLiteral("重量(t)"), QStringLiteral(".######"));
    grid.setAllowAddNew(true);
    grid.show();
    waitFor([&] { return probe.painted; });
    const qint64 firstPaint = clock.elapsed();
    // Without this reset the next wait would return at once on the first paint's flag.
    probe.painted = false;
    clock.restart();
    grid.setCurrentCell(n - 1, 1);
    grid.view()->scrollToBottom();
    waitFor([&] { return probe.painted; });
    const qint64 lastRow = clock.elapsed();
    const double rssGrid = rssMiB();
    std::printf("grid: %d rows; first paint %lld ms; last row shown %lld ms\n", n, (long long)firstPaint,
                (long long)lastRow);
    std::printf("grid: memory %.1f MiB for the rows, %.1f MiB more for the shown grid\n", rssRows - rss0,
                rssGrid - rssRows);

    // 2. The grid print.
    clock.restart();
    QList<QPair<QString, QString>> items{{QStringLiteral("单据编号"), QStringLiteral("20031205001")},
                                         {QStringLiteral("入库日期"), QStringLiteral("2003-12-5")}};
    report::RowData rows;
    for (const db::Field& f : rs.fields())
        rows.fields << f.name;
    rows.rows = rs.visibleRows();
    const report::ReportLayout layout = client::rptAutoReport::buildLayout(
        report::PageSetup(), 2, QStringLiteral("型材入库单"), 1200, items, &grid);
    // The rows are moved in, so the local copy must not be read after this.
    const report::ReportDocument doc(layout, std::move(rows));
    const qint64 laidOut = clock.elapsed();
    QImage image(QSize(794, 1123), QImage::Format_RGB32);  // one A4 page at 96 dots per inch
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the clock is read.
        QPainter p(&image);
        p.scale(96.0 / report::TwipsPerInch, 96.0 / report::TwipsPerInch);
        doc.paintPage(p, 0);
    }
    // The clock was not restarted, so this figure includes the layout time.
    const qint64 firstPage = clock.elapsed();
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    QElapsedTimer pdfClock;
    pdfClock.start();
    if (!doc.writePdf(file)) {
        std::printf("print: the PDF could not be written\n");
        return 1;
    }
    const qint64 pdf = pdfClock.elapsed();
    std::printf(
        "print: %d rows on %d pages; rows copied, laid out and paged %lld ms; first page shown %lld ms\n", n,
        doc.pageCount(), (long long)laidOut, (long long)firstPage);
    // The lower bound of 1 ms avoids dividing by zero; 500 pages in 2000 ms print as 250 per
    // second.
    std::printf("print: whole PDF %lld ms (%.0f pages per second, %.1f MiB)\n", (long long)pdf,
                doc.pageCount() * 1000.0 / qMax<qint64>(1, pdf), QFile(file).size() / 1048576.0);
    return 0;
}
