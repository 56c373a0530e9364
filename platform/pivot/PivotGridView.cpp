/*
 * Paints a grid of cells in four panes (corner, column headers, row headers, body) and handles
 * selecting, scrolling, copying and folding on it. setModel measures column widths into m_columnX,
 * a table of left edges that painting, hit testing and scrolling all read, and then sets the
 * scroll bars, which count whole rows vertically and pixels horizontally. Mouse and key events end
 * in setCurrentCell, which moves the current cell and, unless the selection is being extended, the
 * anchor with it. Folding and Ctrl+C are only signalled here; the owner changes the data and calls
 * setModel again.
 */
#include "platform/pivot/PivotGridView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace orvo::pivot {

namespace {

constexpr int kPad = 4;
constexpr int kBox = 9;
// Widths are clamped to 48..320 pixels, so an empty column stays clickable and one long text
// cannot push the other columns out of view; paintCell elides what does not fit.
constexpr int kMinWidth = 48;
constexpr int kMaxWidth = 320;
constexpr int kSampledRows = 100;         // body rows measured for the width of a figure column
constexpr int kSampledHeaderRows = 2000;  // lines measured for the width of a row header column
constexpr int kMeasuredColumns = 200;     // figure columns measured one by one; the rest share a width

}  // namespace

PivotGridView::PivotGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("pivotGrid"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(true);
    // One vertical step is one row and one horizontal step is 20 pixels, because the two bars use
    // different units.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
}

// Keeps the current cell in place across a new model, pulled back inside if the grid shrank:
// column 7 becomes 4 when only five columns are left. The selection collapses to that cell.
// measure has to run before updateScrollBars, which reads the column edges and the row height. No
// currentCellChanged is emitted, so a caller that depends on the cell's content must refresh
// itself.
void PivotGridView::setModel(const GridModel& model) {
    m_model = model;
    const QPoint keep = m_current;
    measure();
    const int rows = m_model.rowCount(), cols = m_model.columnCount();
    m_current = QPoint(std::clamp(keep.x(), 0, std::max(cols - 1, 0)),
                       std::clamp(keep.y(), 0, std::max(rows - 1, 0)));
    m_anchor = m_current;
    updateScrollBars();
    viewport()->update();
}

// Fills m_rowHeight and m_columnX. Measuring each cell of a large pivot would be slow, so the
// header lines are measured in full but the body only by sample; text in a line left out of the
// sample may be elided.
void PivotGridView::measure() {
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fmBold(bold);
    m_rowHeight = fm.height() + 6;
    const int rows = m_model.rowCount(), cols = m_model.columnCount();
    const int headerRows = m_model.headerRows(), headerCols = m_model.headerColumns();
    auto textWidth = [&](const GridCell& c) {
        // This test for bold must match the one in paintCell, or bold text would be measured too
        // narrow and cut off.
        const bool isBold = c.total || c.kind == CellKind::TotalValue || c.kind == CellKind::Caption;
        return (isBold ? fmBold : fm).horizontalAdvance(c.text) + 2 * kPad + (c.expandable ? kBox + kPad : 0);
    };
    // The lines measured: the first ones and the last few (the totals).
    std::vector<int> sampleRows;
    auto sample = [&](int limit) {
        sampleRows.clear();
        for (int r = headerRows; r < rows && r < headerRows + limit; ++r)
            sampleRows.push_back(r);
        for (int r = std::max(headerRows + limit, rows - 3); r < rows; ++r)
            sampleRows.push_back(r);
    };
    std::vector<int> widths(size_t(cols), kMinWidth);
    sample(kSampledHeaderRows);
    for (int c = 0; c < headerCols && c < cols; ++c) {
        int w = kMinWidth;
        for (int r = 0; r < headerRows; ++r)
            w = std::max(w, textWidth(m_model.cell(r, c)));
        for (int r : sampleRows)
            w = std::max(w, textWidth(m_model.cell(r, c)));
        widths[size_t(c)] = std::min(w, kMaxWidth);
    }
    sample(kSampledRows);
    int shared = kMinWidth;
    for (int c = headerCols; c < cols; ++c) {
        int w = kMinWidth;
        for (int r = 0; r < headerRows; ++r)
            w = std::max(w, textWidth(m_model.cell(r, c)));
        // The first 200 figure columns are measured by their sampled body rows and raise the
        // shared width as they go. Later columns measure only their header text and take the
        // shared width if that is larger, which bounds the work on very wide pivots.
        if (c - headerCols < kMeasuredColumns) {
            for (int r : sampleRows)
                w = std::max(w, textWidth(m_model.cell(r, c)));
            shared = std::max(shared, std::min(w, kMaxWidth));
        } else {
            w = std::max(w, shared);
        }
        widths[size_t(c)] = std::min(w, kMaxWidth);
    }
    // Running sums of the widths: widths 60, 50 and 60 give the edges 0, 60, 110 and 170. The
    // extra last entry is the right edge of the grid, so the width of column c is the entry at c +
    // 1 less the entry at c.
    m_columnX.assign(size_t(cols) + 1, 0);
    for (int c = 0; c < cols; ++c)
        m_columnX[size_t(c) + 1] = m_columnX[size_t(c)] + widths[size_t(c)];
}

// Width of the row header columns that stay put. m_columnX is empty until the first setModel,
// while a resize may come earlier, hence the check.
int PivotGridView::frozenWidth() const {
    const int h = std::min(m_model.headerColumns(), m_model.columnCount());
    return m_columnX.empty() ? 0 : m_columnX[size_t(h)];
}

int PivotGridView::frozenHeight() const {
    return std::min(m_model.headerRows(), m_model.rowCount()) * m_rowHeight;
}

// Only rows that fit completely count as visible, so at the end of the range the last row shows in
// full. With 200 pixels of body, rows of 20 and 100 body rows, ten are visible and the range ends
// at 90. The lower bounds of 1 prevent a division by zero and an empty page step when the viewport
// is smaller than its headers.
void PivotGridView::updateScrollBars() {
    const int bodyRows = std::max(0, m_model.rowCount() - m_model.headerRows());
    const int visibleRows = std::max(1, (viewport()->height() - frozenHeight()) / std::max(1, m_rowHeight));
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setRange(0, std::max(0, bodyRows - visibleRows));
    const int bodyWidth = m_columnX.empty() ? 0 : m_columnX.back() - frozenWidth();
    const int visibleWidth = std::max(1, viewport()->width() - frozenWidth());
    horizontalScrollBar()->setPageStep(visibleWidth);
    horizontalScrollBar()->setRange(0, std::max(0, bodyWidth - visibleWidth));
}

void PivotGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Repaints everything instead of shifting pixels, since the frozen headers must stay where they
// are while the body moves.
void PivotGridView::scrollContentsBy(int, int) {
    viewport()->update();
}

// Binary search over the left edges of the body columns. With one header column, edges 0, 60, 110,
// 170 and x = 55, the target is 115; the search runs past 110 and one step back gives column 2.
// When there are no body columns it returns the column count, which leaves the painting loops
// nothing to do.
int PivotGridView::firstBodyColumnAt(int x) const {
    const int headerCols = m_model.headerColumns();
    const int cols = m_model.columnCount();
    if (cols <= headerCols)
        return cols;
    const int target = frozenWidth() + x;
    // The last column whose left edge is at or before the target.
    auto it = std::upper_bound(m_columnX.begin() + headerCols, m_columnX.begin() + cols, target);
    return std::max(headerCols, int(it - m_columnX.begin()) - 1);
}

// Only body cells are shifted by the scroll bars; header rows and columns keep their fixed place.
// A body column that is partly under the row headers still gets its full rectangle, reaching left
// of frozenWidth, and it is the clip in paintEvent that cuts it.
QRect PivotGridView::cellRect(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_model.rowCount() || column >= m_model.columnCount())
        return {};
    const int headerRows = m_model.headerRows(), headerCols = m_model.headerColumns();
    int x = m_columnX[size_t(column)];
    const int w = m_columnX[size_t(column) + 1] - x;
    if (column >= headerCols)
        x -= horizontalScrollBar()->value();
    int y;
    if (row < headerRows) {
        y = row * m_rowHeight;
    } else {
        const int offset = row - headerRows - verticalScrollBar()->value();
        // A body row above the first visible one would land on the column headers, so it counts as
        // out of view.
        if (offset < 0)
            return {};
        y = frozenHeight() + offset * m_rowHeight;
    }
    const QRect rect(x, y, w, m_rowHeight);
    if (rect.left() >= viewport()->width() || rect.top() >= viewport()->height() ||
        (column >= headerCols && rect.right() < frozenWidth()))
        return {};
    return rect;
}

// The inverse of cellRect: a point in the frozen part is looked up without the scroll offsets, any
// other point with them. The result holds the column in x and the row in y, so callers swap them
// when they ask the model for a cell.
QPoint PivotGridView::cellAt(const QPoint& pos) const {
    if (pos.x() < 0 || pos.y() < 0 || m_model.rowCount() == 0)
        return {-1, -1};
    const int headerRows = m_model.headerRows(), headerCols = m_model.headerColumns();
    int row;
    if (pos.y() < frozenHeight())
        row = pos.y() / m_rowHeight;
    else
        row = headerRows + verticalScrollBar()->value() + (pos.y() - frozenHeight()) / m_rowHeight;
    int column;
    if (pos.x() < frozenWidth()) {
        auto it = std::upper_bound(m_columnX.begin(), m_columnX.begin() + headerCols, pos.x());
        column = int(it - m_columnX.begin()) - 1;
    } else {
        const int x = pos.x() - frozenWidth() + horizontalScrollBar()->value();
        // The space right of the last column belongs to no cell; without this check
        // firstBodyColumnAt would answer with the last column.
        if (frozenWidth() + x >= m_columnX.back())
            return {-1, -1};
        column = firstBodyColumnAt(x);
    }
    if (row >= m_model.rowCount() || column < 0 || column >= m_model.columnCount())
        return {-1, -1};
    return {column, row};
}

// Must stay the same rectangle as the box drawn in paintCell, or clicks would miss the box the
// user sees.
QRect PivotGridView::expandBoxRect(int row, int column) const {
    const QRect rect = cellRect(row, column);
    if (rect.isNull())
        return {};
    return QRect(rect.left() + kPad, rect.top() + (rect.height() - kBox) / 2, kBox, kBox);
}

// Draws one cell in layers: background, selection tint, grid lines at the right and bottom, fold
// box, then text. The painter is shared by all cells of a paint, so a changed font has to be put
// back before returning.
void PivotGridView::paintCell(QPainter& p, const QRect& rect, int row, int column, const QRect& selection) {
    const GridCell cell = m_model.cell(row, column);
    const bool header = row < m_model.headerRows() || column < m_model.headerColumns();
    const QPalette& pal = palette();
    QColor background = header ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
    if (cell.kind == CellKind::TotalValue)
        background = background.darker(104);
    p.fillRect(rect, background);
    if (selection.contains(column, row)) {
        QColor highlight = pal.color(QPalette::Highlight);
        // The tint is translucent so that header and total shades still show through the
        // selection.
        highlight.setAlpha(90);
        p.fillRect(rect, highlight);
    }
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    QRect textRect = rect.adjusted(kPad, 0, -kPad, 0);
    if (cell.expandable) {
        const QRect box(rect.left() + kPad, rect.top() + (rect.height() - kBox) / 2, kBox, kBox);
        p.setPen(pal.color(QPalette::Text));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const int cy = box.center().y(), cx = box.center().x();
        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
        // The horizontal stroke alone reads as a minus; the vertical one turns it into a plus for
        // a folded member.
        if (cell.collapsed)
            p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
        textRect.setLeft(box.right() + kPad);
    }
    if (cell.text.isEmpty())
        return;
    const bool bold = cell.total || cell.kind == CellKind::TotalValue || cell.kind == CellKind::Caption;
    if (bold) {
        QFont f = p.font();
        f.setBold(true);
        p.setFont(f);
    }
    p.setPen(pal.color(QPalette::Text));
    const Qt::Alignment align = (cell.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    p.drawText(textRect, int(align), p.fontMetrics().elidedText(cell.text, Qt::ElideRight, textRect.width()));
    if (bold)
        p.setFont(font());
}

// Works out the range of rows and columns in view and paints the four panes from it, so the cost
// depends on the viewport and not on the size of the pivot.
void PivotGridView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    m_lastPaintedCells = 0;
    const int rows = m_model.rowCount(), cols = m_model.columnCount();
    if (rows == 0 || cols == 0)
        return;
    const int headerRows = m_model.headerRows(), headerCols = m_model.headerColumns();
    const int vw = viewport()->width(), vh = viewport()->height();
    const int fw = frozenWidth(), fh = frozenHeight();
    const int firstRow = headerRows + verticalScrollBar()->value();
    // Rounds up, unlike updateScrollBars, so that a row cut off at the bottom is painted too: 205
    // pixels with rows of 20 give 11 rows.
    const int visibleRows = std::max(0, (vh - fh + m_rowHeight - 1) / m_rowHeight);
    const int lastRow = std::min(rows - 1, firstRow + visibleRows - 1);
    const int firstCol = firstBodyColumnAt(horizontalScrollBar()->value());
    int lastCol = firstCol - 1;
    while (lastCol + 1 < cols && m_columnX[size_t(lastCol) + 1] - horizontalScrollBar()->value() < vw)
        ++lastCol;
    const QRect sel = selection();

    auto paintRange = [&](const QRect& clip, int r0, int r1, int c0, int c1) {
        if (clip.isEmpty())
            return;
        // Each pane is clipped to its own area; without the clip a body column scrolled halfway
        // under the row headers would paint over them.
        p.setClipRect(clip);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const QRect rect = cellRect(r, c);
                if (rect.isNull())
                    continue;
                paintCell(p, rect, r, c, sel);
                ++m_lastPaintedCells;
            }
    };
    paintRange(QRect(fw, fh, vw - fw, vh - fh), firstRow, lastRow, firstCol, lastCol);
    paintRange(QRect(fw, 0, vw - fw, fh), 0, std::min(headerRows, rows) - 1, firstCol, lastCol);
    paintRange(QRect(0, fh, fw, vh - fh), firstRow, lastRow, 0, std::min(headerCols, cols) - 1);
    paintRange(QRect(0, 0, fw, fh), 0, std::min(headerRows, rows) - 1, 0, std::min(headerCols, cols) - 1);
}

QRect PivotGridView::selection() const {
    if (m_model.rowCount() == 0 || m_model.columnCount() == 0)
        return {};
    return QRect(m_anchor, m_current).normalized();
}

// Any position is accepted and clamped into the grid, so callers may step past the edges freely.
// With extend the anchor stays and the selection stretches from it. The signal is sent even when
// the clamped cell equals the old one.
void PivotGridView::setCurrentCell(const QPoint& cell, bool extend) {
    if (m_model.rowCount() == 0 || m_model.columnCount() == 0)
        return;
    const QPoint c(std::clamp(cell.x(), 0, m_model.columnCount() - 1),
                   std::clamp(cell.y(), 0, m_model.rowCount() - 1));
    m_current = c;
    if (!extend)
        m_anchor = c;
    scrollToCell(c.y(), c.x());
    viewport()->update();
    emit currentCellChanged(c);
}

void PivotGridView::selectAll() {
    if (m_model.rowCount() == 0 || m_model.columnCount() == 0)
        return;
    m_anchor = QPoint(0, 0);
    m_current = QPoint(m_model.columnCount() - 1, m_model.rowCount() - 1);
    viewport()->update();
}

// Scrolls by the least amount that brings the cell into view. Header rows and header columns are
// skipped on their axis because they do not scroll.
void PivotGridView::scrollToCell(int row, int column) {
    const int headerRows = m_model.headerRows(), headerCols = m_model.headerColumns();
    if (row >= headerRows) {
        const int body = row - headerRows;
        const int visible = std::max(1, (viewport()->height() - frozenHeight()) / m_rowHeight);
        QScrollBar* v = verticalScrollBar();
        if (body < v->value())
            v->setValue(body);
        else if (body >= v->value() + visible)
            v->setValue(body - visible + 1);
    }
    if (column >= headerCols && column < m_model.columnCount()) {
        const int left = m_columnX[size_t(column)] - frozenWidth();
        const int right = m_columnX[size_t(column) + 1] - frozenWidth();
        const int visible = std::max(1, viewport()->width() - frozenWidth());
        QScrollBar* h = horizontalScrollBar();
        if (left < h->value())
            h->setValue(left);
        else if (right > h->value() + visible)
            h->setValue(std::min(left, right - visible));
    }
}

// The returned object has no parent: the caller owns it until it passes it on, for example to the
// clipboard.
QMimeData* PivotGridView::copySelection() const {
    auto* mime = new QMimeData;
    const QRect sel = selection();
    mime->setText(m_model.toTsv(sel.isNull() ? QRect(0, 0, 0, 0) : sel));
    mime->setHtml(m_model.toHtml(sel.isNull() ? QRect(0, 0, 0, 0) : sel));
    return mime;
}

QMimeData* PivotGridView::copyAll() const {
    auto* mime = new QMimeData;
    mime->setText(m_model.toTsv());
    mime->setHtml(m_model.toHtml());
    return mime;
}

void PivotGridView::mousePressEvent(QMouseEvent* event) {
    const QPoint cell = cellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || cell.x() < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A copy of the cell, because the fold signal can lead to setModel on this view before emit
    // returns. A hit on the box returns early and so leaves the selection as it was.
    const GridCell c = m_model.cell(cell.y(), cell.x());
    if (c.expandable && expandBoxRect(cell.y(), cell.x()).contains(event->position().toPoint())) {
        emit toggleCollapse(c.axis, c.node);
        return;
    }
    setCurrentCell(cell, event->modifiers() & Qt::ShiftModifier);
}

void PivotGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    // Skipping the current cell avoids a scroll, a repaint and a signal for each pixel of mouse
    // movement. Outside the grid the selection keeps its last extent.
    if (cell.x() >= 0 && cell != m_current)
        setCurrentCell(cell, true);
}

// Qt sends the second press of a double-click here instead of to mousePressEvent. The whole label
// counts, not only the box.
void PivotGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() < 0)
        return;
    const GridCell c = m_model.cell(cell.y(), cell.x());
    if (c.expandable)
        emit toggleCollapse(c.axis, c.node);
}

// The keys compute a target that may lie outside the grid and leave the clamping to
// setCurrentCell: Up in row 0 asks for row -1 and stays in row 0. A page is the number of rows
// that fit completely, as in updateScrollBars.
void PivotGridView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int page = std::max(1, (viewport()->height() - frozenHeight()) / m_rowHeight);
    QPoint c = m_current;
    switch (event->key()) {
        case Qt::Key_Up:
            c.ry() -= 1;
            break;
        case Qt::Key_Down:
            c.ry() += 1;
            break;
        case Qt::Key_Left:
            c.rx() -= 1;
            break;
        case Qt::Key_Right:
            c.rx() += 1;
            break;
        case Qt::Key_PageUp:
            c.ry() -= page;
            break;
        case Qt::Key_PageDown:
            c.ry() += page;
            break;
        case Qt::Key_Home:
            c = event->modifiers() & Qt::ControlModifier ? QPoint(0, 0) : QPoint(0, c.y());
            break;
        case Qt::Key_End:
            c = event->modifiers() & Qt::ControlModifier
                    ? QPoint(m_model.columnCount() - 1, m_model.rowCount() - 1)
                    : QPoint(m_model.columnCount() - 1, c.y());
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    setCurrentCell(c, extend);
}

}  // namespace orvo::pivot
