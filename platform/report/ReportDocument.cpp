#include "platform/report/ReportDocument.h"

#include "platform/report/Fonts.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orvo::report {
namespace {

constexpr int kInset = 30;    // twips between a text and the edges of its box
constexpr int kThinPen = 15;  // twips: one pixel of the classic screen
constexpr int kThickPen = 45;

void drawBorders(QPainter& p, const QRect& r, const Borders& b) {
    auto line = [&p](Line style, QPointF from, QPointF to) {
        if (style == Line::None)
            return;
        p.setPen(QPen(Qt::black, style == Line::Thick ? kThickPen : kThinPen, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(from, to);
    };
    const qreal x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    line(b.left, {x0, y0}, {x0, y1});
    line(b.top, {x0, y0}, {x1, y0});
    line(b.right, {x1, y0}, {x1, y1});
    line(b.bottom, {x0, y1}, {x1, y1});
}

void drawEdges(QPainter& p, const QRect& r, const Edges& e) {
    auto line = [&p](const Pen& pen, QPointF from, QPointF to, QPointF outward) {
        if (pen.isNone())
            return;
        QPen q(pen.colour, pen.width, pen.style, Qt::FlatCap);
        p.setPen(q);
        if (!pen.twin) {
            p.drawLine(from, to);
            return;
        }
        const QPointF d = outward * pen.width;
        p.drawLine(from - d, to - d);
        p.drawLine(from + d, to + d);
    };
    const qreal x0 = r.x(), y0 = r.y(), x1 = r.x() + r.width(), y1 = r.y() + r.height();
    line(e.left, {x0, y0}, {x0, y1}, {-1, 0});
    line(e.top, {x0, y0}, {x1, y0}, {0, -1});
    line(e.right, {x1, y0}, {x1, y1}, {1, 0});
    line(e.bottom, {x0, y1}, {x1, y1}, {0, 1});
}

void drawRich(QPainter& p, const QRect& r, const Control& c) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(twipsFont(c.font));
    doc.setTextWidth(qMax(1, r.width() - 2 * kInset));
    QTextCursor cursor(&doc);
    for (int i = 0; i < c.rich.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const RichRun& run : c.rich.at(i).runs) {
            FontDef setup = c.font;
            if (!run.family.isEmpty())
                setup.family = run.family;
            if (run.pointSize > 0)
                setup.pointSize = run.pointSize;
            setup.bold = run.bold;
            setup.italic = run.italic;
            setup.underline = run.underline;
            QFont f = twipsFont(setup);
            f.setStrikeOut(run.strike);
            QTextCharFormat format;
            format.setFont(f);
            format.setForeground(run.colour.isValid() ? run.colour : QColor(Qt::black));
            cursor.insertText(run.text, format);
        }
    }
    p.save();
    p.setClipRect(r);
    p.translate(r.x() + kInset, r.y());
    doc.drawContents(&p, QRectF(0, 0, r.width(), r.height()));
    p.restore();
}

}  // namespace

QPageLayout pageLayoutOf(const PageSetup& page, bool withMargins) {
    const QSizeF inches = page.landscape ? QSizeF(page.paperHeight, page.paperWidth) / TwipsPerInch
                                         : QSizeF(page.paperWidth, page.paperHeight) / TwipsPerInch;
    QPageLayout layout(QPageSize(inches, QPageSize::Inch),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
    if (withMargins) {
        layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        layout.setMargins(QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom) /
                          TwipsPerPoint);  // points
    }
    return layout;
}

PageSetup pageSetupOf(const QPageLayout& layout) {
    PageSetup page;
    const QRectF full = layout.fullRect(QPageLayout::Point);  // oriented
    const QMarginsF m = layout.margins(QPageLayout::Point);
    page.paperWidth = qRound(full.width() * TwipsPerPoint);
    page.paperHeight = qRound(full.height() * TwipsPerPoint);
    page.marginLeft = qRound(m.left() * TwipsPerPoint);
    page.marginTop = qRound(m.top() * TwipsPerPoint);
    page.marginRight = qRound(m.right() * TwipsPerPoint);
    page.marginBottom = qRound(m.bottom() * TwipsPerPoint);
    page.landscape = layout.orientation() == QPageLayout::Landscape;
    return page;
}

ReportDocument::ReportDocument(ReportLayout layout, RowData rows)
    : m_layout(std::move(layout)), m_rows(std::move(rows)) {
    paginate();
}

namespace {

// Where a band is cut to print over pages: the first part holds at most `first` twips, every
// further part at most `room`. A cut falls before the first control that would be split, unless
// that control begins its part (it is taller than a page and is cut where the page ends).
// Returns the tops of the parts followed by the band's height.
QList<int> cutsOf(const Section& band, int height, int first, int room) {
    QList<int> cuts{0};
    int from = 0;
    int space = qMax(1, first);
    while (height - from > space) {
        const int limit = from + space;
        int cut = limit;
        for (const Control& c : band.controls)
            if (c.top > from && c.top < cut && c.top + c.height > limit)
                cut = c.top;
        cuts.append(cut);
        from = cut;
        space = qMax(1, room);
    }
    cuts.append(qMax(height, from));
    return cuts;
}

}  // namespace

void ReportDocument::paginate() {
    m_pages.clear();
    const int hh = qMax(0, m_layout.pageHeader.height);
    const int hf = qMax(0, m_layout.pageFooter.height);
    const int hd = qMax(0, m_layout.detail.height);
    const int n = hd > 0 ? int(m_rows.rows.size()) : 0;  // a band of no height prints no rows
    const int body = qMax(1, m_layout.page.printableHeight() - hf);

    if (hh + (n > 0 ? hd : 0) <= body) {  // the usual case: the header repeats on every page
        if (n == 0) {
            m_pages.append({0, hh, 0, 0, hh});
            return;
        }
        const int perPage = qMax(1, (body - hh) / hd);
        for (int first = 0; first < n; first += perPage)
            m_pages.append({0, hh, first, qMin(perPage, n - first), hh});
        return;
    }
    // A header too tall for a row under it, or rows taller than a page: the header is printed
    // once, continued on the next pages, and the rows follow it.
    const QList<int> headerCuts = cutsOf(m_layout.pageHeader, hh, body, body);
    for (int i = 0; i + 2 < headerCuts.size(); ++i)
        m_pages.append({headerCuts.at(i), headerCuts.at(i + 1), 0, 0, 0});
    const int from = headerCuts.at(headerCuts.size() - 2);
    Page page{from, hh, 0, 0, hh - from};
    if (hd <= body || n == 0) {
        page.rowCount = qMin(n, (body - page.rowsTop) / qMax(1, hd));
        m_pages.append(page);
        for (int row = page.rowCount; row < n;) {
            const int perPage = qMax(1, body / hd);
            const int count = qMin(perPage, n - row);
            m_pages.append({0, 0, row, count, 0});
            row += count;
        }
        return;
    }
    // Rows taller than a page: each is continued over pages of its own, the first one starting
    // under the header.
    for (int row = 0; row < n; ++row) {
        if (row > 0 || page.rowsTop >= body) {
            if (row == 0)
                m_pages.append(page);  // the header's last part fills its page
            page = Page{0, 0, row, 0, 0};
        }
        const QList<int> cuts = cutsOf(m_layout.detail, hd, body - page.rowsTop, body);
        for (int i = 0; i + 1 < cuts.size(); ++i) {
            if (i > 0)
                page = Page{0, 0, row, 0, 0};
            page.firstRow = row;
            page.rowCount = 1;
            page.partFrom = cuts.at(i);
            page.partTo = cuts.at(i + 1);
            m_pages.append(page);
        }
    }
}

int ReportDocument::firstRowOf(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages.at(page).firstRow : 0;
}

int ReportDocument::rowCountOf(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages.at(page).rowCount : 0;
}

void ReportDocument::place(QList<PlacedItem>& out, const Section& band, int originY, int clipTop,
                           int clipBottom, int page, int row) const {
    const int x0 = m_layout.page.marginLeft;
    const int y0 = m_layout.page.marginTop + originY;
    for (const Control& c : band.controls) {
        if (c.top < clipTop || c.top >= clipBottom)
            continue;
        PlacedItem item;
        item.control = c;
        item.band = band.name;
        item.row = row;
        item.rect = QRect(x0 + c.left, y0 + c.top, c.width, c.height);
        switch (c.kind) {
            case Kind::Field:
                if (!c.dataField.isEmpty()) {
                    const int f = m_rows.fieldIndex(c.dataField);
                    if (row >= 0 && f >= 0 && f < m_rows.rows.at(row).size())
                        item.text = RowData::text(m_rows.rows.at(row).at(f));
                } else {
                    item.text = c.text;
                }
                break;
            case Kind::PageNumber:
                item.text = QString::number(page + 1);
                break;
            case Kind::PageCount:
                item.text = QString::number(pageCount());
                break;
            default:
                item.text = c.text;
                break;
        }
        out.append(item);
    }
}

QList<PlacedItem> ReportDocument::pageItems(int page) const {
    QList<PlacedItem> out;
    if (page < 0 || page >= m_pages.size())
        return out;
    const Page& p = m_pages.at(page);
    if (p.headerTo > p.headerFrom)
        place(out, m_layout.pageHeader, -p.headerFrom, p.headerFrom, p.headerTo, page, -1);
    const int hd = m_layout.detail.height;
    if (p.partTo >= 0) {
        place(out, m_layout.detail, p.rowsTop - p.partFrom, p.partFrom > 0 ? p.partFrom : INT_MIN,
              p.partTo < hd ? p.partTo : INT_MAX, page, p.firstRow);
    } else {
        for (int i = 0; i < p.rowCount; ++i)
            place(out, m_layout.detail, p.rowsTop + i * hd, INT_MIN, INT_MAX, page, p.firstRow + i);
    }
    const int footerTop = m_layout.page.printableHeight() - m_layout.pageFooter.height;
    place(out, m_layout.pageFooter, footerTop, INT_MIN, INT_MAX, page, -1);
    return out;
}

namespace {

// Most items of a page share a few fonts: each is made once per page.
struct FontCache {
    FontDef setup;
    QFont font;
    bool valid = false;
    const QFont& of(const FontDef& wanted) {
        if (!valid || !(wanted == setup)) {
            setup = wanted;
            font = twipsFont(wanted);
            valid = true;
        }
        return font;
    }
};

void paintOne(QPainter& p, const PlacedItem& item, FontCache& fonts) {
    const Control& c = item.control;
    const QRect& r = item.rect;
    if (c.kind == Kind::RuleLine) {
        p.setPen(QPen(Qt::black, kThinPen, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y() + r.height()));
        return;
    }
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (c.opaque)
        p.fillRect(r, c.backColor);
    if (c.kind == Kind::RichText) {
        drawRich(p, r, c);
    } else if (!item.text.isEmpty()) {
        p.setFont(fonts.of(c.font));
        p.setPen(c.foreColor.isValid() ? c.foreColor : QColor(Qt::black));
        const int vertical = int(c.alignment & Qt::AlignVertical_Mask);
        int flags = int(c.alignment & Qt::AlignHorizontal_Mask) | (vertical ? vertical : Qt::AlignVCenter) |
                    Qt::TextExpandTabs;
        if (c.wordWrap)
            flags |= Qt::TextWordWrap;
        QString text = item.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Text that does not fit is clipped to the box by drawText itself.
        p.drawText(r.adjusted(kInset, 0, -kInset, 0), flags, text);
    }
    drawBorders(p, r, c.border);
    drawEdges(p, r, c.edges);
}

}  // namespace

void paintItem(QPainter& painter, const PlacedItem& item) {
    FontCache fonts;
    paintOne(painter, item, fonts);
}

void ReportDocument::paintPage(QPainter& painter, int page) const {
    FontCache fonts;
    for (const PlacedItem& item : pageItems(page))
        paintOne(painter, item, fonts);
}

bool ReportDocument::paint(QPagedPaintDevice& device, int resolution, int fromPage, int toPage) const {
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, pageCount()) - 1 : pageCount() - 1;
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = qreal(resolution) / TwipsPerInch;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        p.save();
        p.scale(scale, scale);
        paintPage(p, page);
        p.restore();
    }
    return p.end();
}

bool ReportDocument::print(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_layout.page));
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return paint(printer, printer.resolution(), from, to);
}

bool ReportDocument::writePdf(const QString& fileName) const {
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("ORVO"));
    writer.setResolution(TwipsPerInch);
    writer.setPageLayout(pageLayoutOf(m_layout.page));
    return paint(writer, writer.resolution());
}

}  // namespace orvo::report
