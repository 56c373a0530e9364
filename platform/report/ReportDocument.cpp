#include "platform/report/ReportDocument.h"

#include "platform/report/Fonts.h"

#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <climits>

namespace orvo::report {
namespace {

constexpr int kThinPen = 15;  // twips: one pixel of the classic screen
constexpr int kThickPen = 45;
// A control cut over pages shows its lines in full width, also where they lie on its edges.
constexpr int kClipSpill = kThickPen;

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
    // A layout drawn wider than the space between its margins narrows them: nothing of it
    // prints off the paper's printable part.
    int extent = 0;
    auto widest = [&extent](const Section& s) {
        for (const Control& c : s.controls)
            extent = qMax(extent, qMax(c.left, c.left + c.width));
    };
    for (const Section* s : {&m_layout.reportHeader, &m_layout.pageHeader, &m_layout.detail,
                             &m_layout.pageFooter, &m_layout.reportFooter})
        widest(*s);
    for (const Group& g : m_layout.groups)
        widest(g.header);
    m_layout.page.fitWidth(extent);
    auto bind = [this](const Section& s) {
        QList<int> fields;
        for (const Control& c : s.controls)
            fields.append(c.kind == Kind::Field && !c.dataField.isEmpty() ? m_rows.fieldIndex(c.dataField)
                                                                          : -1);
        m_bindings.append(fields);
    };
    for (const Section* s : {&m_layout.reportHeader, &m_layout.pageHeader, &m_layout.detail,
                             &m_layout.pageFooter, &m_layout.reportFooter})
        bind(*s);
    for (const Group& g : m_layout.groups)
        bind(g.header);
    paginate();
}

const Section& ReportDocument::section(Band band, int group) const {
    switch (band) {
        case Band::ReportHeader:
            return m_layout.reportHeader;
        case Band::PageHeader:
            return m_layout.pageHeader;
        case Band::GroupHeader:
            return m_layout.groups.at(group).header;
        case Band::Detail:
            return m_layout.detail;
        case Band::PageFooter:
            return m_layout.pageFooter;
        case Band::ReportFooter:
            break;
    }
    return m_layout.reportFooter;
}

const QList<int>& ReportDocument::bindings(Band band, int group) const {
    switch (band) {
        case Band::ReportHeader:
            return m_bindings.at(0);
        case Band::PageHeader:
            return m_bindings.at(1);
        case Band::Detail:
            return m_bindings.at(2);
        case Band::PageFooter:
            return m_bindings.at(3);
        case Band::ReportFooter:
            return m_bindings.at(4);
        case Band::GroupHeader:
            break;
    }
    return m_bindings.at(5 + group);
}

QString ReportDocument::textOf(const Control& c, int field, int row, int page) const {
    switch (c.kind) {
        case Kind::Field:
            if (c.dataField.isEmpty())
                return printableText(RowData::text(c.text, c.outputFormat));
            if (row >= 0 && field >= 0 && field < m_rows.rows.at(row).size())
                return printableText(RowData::text(m_rows.rows.at(row).at(field), c.outputFormat));
            return {};
        case Kind::PageNumber:
            return QString::number(page + 1);
        case Kind::PageCount:
            return QString::number(pageCount());
        case Kind::RuleLine:
        case Kind::RichText:
            return c.text;
        case Kind::Label:
            break;
    }
    return printableText(RowData::text(c.text, c.outputFormat));
}

ReportDocument::Grown ReportDocument::grow(Band band, int group, int row, TextMeasure& measure,
                                           bool boxes) const {
    const Section& s = section(band, group);
    const QList<int>& fields = bindings(band, group);
    Grown out;
    out.height = qMax(0, s.height);
    // What each control that can grow needs beyond its box.
    struct Need {
        int index;
        int top;
        int bottom;
        int extra;
    };
    QList<Need> needs;
    for (int i = 0; i < s.controls.size(); ++i) {
        const Control& c = s.controls.at(i);
        if (!c.canGrow || (c.kind != Kind::Label && c.kind != Kind::Field && c.kind != Kind::RichText))
            continue;
        const QRect box(c.left, c.top, c.width, c.height);
        const int needed = measure.grownHeight(c, textOf(c, fields.at(i), row, -1), box);
        if (needed > c.height)
            needs.append({i, c.top, c.top + c.height, needed - c.height});
    }
    // Where the band opens, and by how much: a control that needs more room opens the band at
    // its bottom, or where the next control in its lower half begins, by what the openings
    // already inside its box do not give it.
    QMap<int, int> openings;
    std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) { return a.bottom < b.bottom; });
    for (const Need& n : needs) {
        int at = n.bottom;
        for (int j = 0; j < s.controls.size(); ++j) {
            const int top = s.controls.at(j).top;
            if (j != n.index && 2 * (top - n.top) > n.bottom - n.top && top < at)
                at = top;
        }
        int given = 0;
        for (auto it = openings.upperBound(n.top); it != openings.end() && it.key() <= n.bottom; ++it)
            given += it.value();
        if (n.extra > given)
            openings[at] += n.extra - given;
    }
    auto shift = [&openings](int y) {
        int by = 0;
        for (auto it = openings.cbegin(); it != openings.cend() && it.key() <= y; ++it)
            by += it.value();
        return by;
    };
    if (!openings.isEmpty()) {
        out.height += shift(out.height);
        for (const Need& n : needs)  // a grown control sticking out of its band takes the band along
            out.height = qMax(out.height, n.bottom + shift(n.bottom));
    }
    if (!boxes)
        return out;
    out.boxes.reserve(s.controls.size());
    for (const Control& c : s.controls) {
        if (openings.isEmpty()) {
            out.boxes.append(QRect(c.left, c.top, c.width, c.height));
            continue;
        }
        const int y1 = c.top + shift(c.top);
        const int y2 = c.top + c.height + shift(c.top + c.height);
        out.boxes.append(QRect(c.left, y1, c.width, y2 - y1));
    }
    return out;
}

bool ReportDocument::startsGroup(int group, int row) const {
    if (row == 0)
        return true;
    const int f = m_rows.fieldIndex(m_layout.groups.at(group).field);
    if (f < 0)
        return false;
    auto value = [&](int r) {
        const QVariantList& values = m_rows.rows.at(r);
        return f < values.size() ? RowData::text(values.at(f)) : QString();
    };
    return value(row) != value(row - 1);
}

namespace {

// Where a band is cut to print over pages: the first part holds at most `first` twips, every
// further part at most `room`. A cut falls before the first control that would be split, unless
// that control begins its part (it is taller than a page and is cut where the page ends, between
// two of its lines: `lines` gives each box's lines, band coordinates). Returns the tops of the
// parts followed by the band's height.
QList<int> cutsOf(const QList<QRect>& boxes, const QList<QList<QPair<int, int>>>& lines, int height,
                  int first, int room) {
    QList<int> cuts{0};
    int from = 0;
    int space = qMax(1, first);
    while (height - from > space) {
        const int limit = from + space;
        int cut = limit;
        for (const QRect& b : boxes) {
            const int top = qMin(b.top(), b.top() + b.height());
            const int bottom = qMax(b.top(), b.top() + b.height());
            if (top > from && top < cut && bottom > limit)
                cut = top;
        }
        // A line the cut would split goes over to the next part whole.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QList<QPair<int, int>>& spans : lines)
                for (const QPair<int, int>& line : spans)
                    if (line.first < cut && line.second > cut && line.first > from) {
                        cut = line.first;
                        moved = true;
                    }
        }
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
    TextMeasure measure;
    m_footerHeight = grow(Band::PageFooter, -1, -1, measure, false).height;
    const int body = qMax(1, m_layout.page.printableHeight() - m_footerHeight);
    const int hh = grow(Band::PageHeader, -1, -1, measure, false).height;

    // The bands in the order they print, with their heights.
    struct Flow {
        Band band;
        int group;
        int row;
        int height;
    };
    QList<Flow> flow;
    auto add = [&](Band band, int group, int row) {
        const int h = grow(band, group, row, measure, false).height;
        if (h > 0)
            flow.append({band, group, row, h});
        return h;
    };
    add(Band::ReportHeader, -1, -1);
    bool groupHeaders = false;
    for (const Group& g : m_layout.groups)
        groupHeaders = groupHeaders || g.header.height > 0;
    // A detail band of no height prints no rows, unless its groups print their headers.
    const int n = m_layout.detail.height > 0 || groupHeaders ? int(m_rows.rows.size()) : 0;
    for (int row = 0; row < n; ++row) {
        bool anew = false;
        for (int g = 0; g < m_layout.groups.size(); ++g) {
            anew = anew || startsGroup(g, row);
            if (anew)
                add(Band::GroupHeader, g, row);
        }
        if (m_layout.detail.height > 0)
            add(Band::Detail, -1, row);
    }
    add(Band::ReportFooter, -1, -1);

    // The page header repeats on every page when a row of the design fits under it (a row grown
    // taller than the rest of the page is continued under it); otherwise it prints once and the
    // rows follow it. Either way it comes after the report header on the first page.
    const bool repeat = hh + (n > 0 ? qMax(0, m_layout.detail.height) : 0) <= body;
    if (hh > 0)
        flow.insert(!flow.isEmpty() && flow.first().band == Band::ReportHeader ? 1 : 0,
                    {Band::PageHeader, -1, -1, hh});
    const int room = body - (repeat ? hh : 0);  // what a page holds below its page header

    int y = 0;
    bool flowed = false;     // the page holds something besides its page header
    bool rowsOrEnd = false;  // ... a row or the report footer
    bool headed = false;     // the page holds its page header
    int nextRow = 0;
    auto newPage = [&] {
        Page page;
        page.firstRow = nextRow;
        y = 0;
        headed = flowed = rowsOrEnd = false;
        if (repeat && hh > 0 && !m_pages.isEmpty()) {
            page.blocks.append({Band::PageHeader, -1, -1, 0, 0, -1});
            y = hh;
            headed = true;
        }
        m_pages.append(page);
    };
    newPage();
    for (int i = 0; i < flow.size(); ++i) {
        const Flow& f = flow.at(i);
        if (f.band == Band::PageHeader && headed)
            continue;  // the report header went on over pages that print their own
        if (f.height <= room || (f.band == Band::PageHeader && repeat)) {
            // A page header or a group header keeps the headers of inner groups and the first
            // row under it on its page.
            int keep = f.height;
            if (f.band == Band::PageHeader || f.band == Band::GroupHeader)
                for (int j = i + 1; j < flow.size(); ++j) {
                    if (flow.at(j).band != Band::GroupHeader && flow.at(j).band != Band::Detail)
                        break;
                    keep += flow.at(j).height;
                    if (flow.at(j).band == Band::Detail)
                        break;
                }
            if (keep > room)
                keep = f.height;  // not even a page holds them together
            if (flowed && keep > body - y) {
                newPage();
                if (f.band == Band::PageHeader && headed)
                    continue;
            }
            m_pages.last().blocks.append({f.band, f.group, f.row, y, 0, -1});
            y += f.height;
            headed = headed || f.band == Band::PageHeader;
        } else {
            // Taller than a page: it starts on a page of its own, unless nothing but headers is
            // on this one, and is continued over as many pages as it needs.
            if (rowsOrEnd || y >= body)
                newPage();
            const QList<QRect> boxes = grow(f.band, f.group, f.row, measure, true).boxes;
            const Section& s = section(f.band, f.group);
            const QList<int>& fields = bindings(f.band, f.group);
            QList<QList<QPair<int, int>>> lines(boxes.size());
            for (int i = 0; i < boxes.size(); ++i) {
                const Control& c = s.controls.at(i);
                if (c.kind == Kind::RuleLine || boxes.at(i).height() <= qMin(body - y, room))
                    continue;  // only what is taller than a page is cut inside itself
                lines[i] = measure.lineSpans(c, textOf(c, fields.at(i), f.row, -1), boxes.at(i));
                for (QPair<int, int>& line : lines[i])
                    line = {line.first + boxes.at(i).top(), line.second + boxes.at(i).top()};
            }
            const QList<int> cuts = cutsOf(boxes, lines, f.height, body - y, room);
            for (int k = 0; k + 1 < cuts.size(); ++k) {
                if (k > 0)
                    newPage();
                m_pages.last().blocks.append({f.band, f.group, f.row, y, cuts.at(k), cuts.at(k + 1)});
                y += cuts.at(k + 1) - cuts.at(k);
                if (f.band == Band::Detail) {
                    Page& page = m_pages.last();
                    page.firstRow = f.row;
                    page.rowCount = 1;
                }
            }
            headed = headed || f.band == Band::PageHeader;
        }
        flowed = flowed || f.band != Band::PageHeader || !repeat;
        if (f.band == Band::Detail) {
            Page& page = m_pages.last();
            if (page.rowCount == 0 || page.firstRow > f.row)
                page.firstRow = f.row;
            page.rowCount = f.row - page.firstRow + 1;
            nextRow = f.row + 1;
        }
        rowsOrEnd = rowsOrEnd || f.band == Band::Detail || f.band == Band::ReportFooter;
    }
}

int ReportDocument::firstRowOf(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages.at(page).firstRow : 0;
}

int ReportDocument::rowCountOf(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages.at(page).rowCount : 0;
}

QList<PlacedItem> ReportDocument::pageItems(int page) const {
    QList<PlacedItem> out;
    if (page < 0 || page >= m_pages.size())
        return out;
    TextMeasure measure;
    const int x0 = m_layout.page.marginLeft;
    auto place = [&](const Block& b) {
        const Section& s = section(b.band, b.group);
        const QList<int>& fields = bindings(b.band, b.group);
        const Grown g = grow(b.band, b.group, b.row, measure, true);
        const bool whole = b.partTo < 0;
        // The first part takes what lies above the band, the last what lies below it.
        const int clipTop = whole || b.partFrom <= 0 ? INT_MIN : b.partFrom;
        const int clipBottom = whole || b.partTo >= g.height ? INT_MAX : b.partTo;
        const int y0 = m_layout.page.marginTop + b.top - (whole ? 0 : b.partFrom);
        for (int i = 0; i < s.controls.size(); ++i) {
            const QRect& box = g.boxes.at(i);
            const int top = qMin(box.top(), box.top() + box.height());
            const int bottom = qMax(box.top(), box.top() + box.height());
            // A control prints on the page of its part; one that runs on over the cut prints
            // there the part of it that lies on that page.
            const bool starts = top >= clipTop && top < clipBottom;
            const bool crosses = !whole && top < clipBottom && bottom > clipTop &&
                                 (top < clipTop || bottom > clipBottom) && bottom - top > 0;
            if (!starts && !crosses)
                continue;
            PlacedItem item;
            if (crosses) {
                // The box's own top and bottom lines print whole; the cuts are clean.
                const int from = top >= clipTop ? top - kClipSpill : clipTop;
                const int to = bottom <= clipBottom ? bottom + kClipSpill : clipBottom;
                item.clip = QRect(box.left() + x0 - kClipSpill, from + y0,
                                  qMax(0, box.width()) + 2 * kClipSpill, to - from);
            }
            item.control = s.controls.at(i);
            item.band = s.name;
            item.row = b.band == Band::Detail || b.band == Band::GroupHeader ? b.row : -1;
            item.rect = box.translated(x0, y0);
            item.text = textOf(item.control, fields.at(i), b.row, page);
            out.append(item);
        }
    };
    for (const Block& b : m_pages.at(page).blocks)
        place(b);
    const int footerTop = m_layout.page.printableHeight() - m_footerHeight;
    place({Band::PageFooter, -1, -1, footerTop, 0, -1});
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

void paintOne(QPainter& p, const PlacedItem& item, FontCache& fonts);

void paintClipped(QPainter& p, const PlacedItem& item, FontCache& fonts) {
    if (item.clip.isNull()) {
        paintOne(p, item, fonts);
        return;
    }
    if (item.clip.isEmpty())
        return;
    p.save();
    p.setClipRect(item.clip, Qt::IntersectClip);
    paintOne(p, item, fonts);
    p.restore();
}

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
    if (c.kind == Kind::RichText)
        drawRichBox(p, r, c, item.clip);
    else
        drawTextBox(p, r, c, item.text, fonts.of(c.font), item.clip);
    drawBorders(p, r, c.border);
    drawEdges(p, r, c.edges);
}

}  // namespace

void paintItem(QPainter& painter, const PlacedItem& item) {
    FontCache fonts;
    paintClipped(painter, item, fonts);
}

void ReportDocument::paintPage(QPainter& painter, int page) const {
    FontCache fonts;
    for (const PlacedItem& item : pageItems(page))
        paintClipped(painter, item, fonts);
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
