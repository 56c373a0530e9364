/*
 * Shows a sheet in a Qt table and turns keys, menu commands, edits and header drags into calls on
 * it. Painting reads values and styles straight from the sheet, while typed text goes through the
 * model. Changes come back as the sheet's signals: layout changes re-apply spans and sizes,
 * inserted or removed lines move the selection, and replaced contents also drop cached fonts and
 * select A1. Sheet addresses count from 1 and Qt indexes from 0, so code crossing between them
 * shifts by one. Setting header sizes raises the same signal as a drag, and m_syncing tells them
 * apart.
 */
#include "platform/sheet/SheetView.h"

#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetClipboard.h"
#include "platform/sheet/SheetModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PendingEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace orvo::sheet {

namespace {

// At 96 pixels and 1440 twips to the inch, a pixel is 15 twips. Rounding loses the remainder: 290
// twips give 19 pixels, which would convert back to 285.
int toPixels(int twips) {
    return int(std::lround(twips / 15.0));
}

// Text is drawn 2 pixels inside the cell's sides.
constexpr int kTextInset = 2;

// A number as a cell of that width shows it: never cut, rounded to the width or "###".
QString numberShown(double n, const QFont& font, int cellWidth) {
    const QFontMetricsF metrics(font);
    // The number has to fit between both insets, so a cell 70 pixels wide offers 66. The callback
    // measures candidate texts in the font they will be drawn with.
    return fittedNumber(n, cellWidth - 2 * kTextInset,
                        [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
}

// Paints a cell from the sheet's own formats and edits it in a line edit of the cell's font.
class SheetDelegate : public QStyledItemDelegate {
public:
    explicit SheetDelegate(SheetView* view) : QStyledItemDelegate(view), m_view(view) {}

    // The cache is keyed by style id, and after the sheet's contents are replaced an id may stand
    // for another style.
    void forgetFonts() { m_fonts.clear(); }

    // Layers go from back to front: fill or grid lines, text, borders, selection wash, then the
    // frame of the current cell. A different order would let a fill hide borders or the wash cover
    // the frame. The painter is shared between cells, hence save and restore.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_view->countPainted();
        const Sheet& sheet = *m_view->sheet();
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        const int id = sheet.styleId(row, col);
        const Style& st = sheet.styleById(id);
        const QRect r = option.rect;
        p->save();
        if (st.fillColor != kNoFill)
            p->fillRect(r, toColor(st.fillColor));
        else if (m_view->gridLines()) {
            // Only the right and bottom sides are drawn, since the neighbours above and to the
            // left draw the other two. A filled cell skips its grid lines, so they do not show
            // through the colour.
            p->setPen(QColor(0xD4, 0xD4, 0xD4));
            p->drawLine(r.topRight(), r.bottomRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
        }

        const Value value = sheet.value(row, col);
        QString text = value.shown();
        if (!text.isEmpty()) {
            p->setFont(font(id, st));
            // Numbers are fitted again on each paint because the result depends on the current
            // column width. Other texts keep their full length and are cut by the clip below.
            if (value.isNumber())
                text = numberShown(value.number, p->font(), r.width());
            p->setPen(toColor(st.fontColor));
            int align = 0;
            switch (st.hAlign) {
                case HAlignLeft:
                    align = Qt::AlignLeft;
                    break;
                case HAlignCenter:
                    align = Qt::AlignHCenter;
                    break;
                case HAlignRight:
                    align = Qt::AlignRight;
                    break;
                default:
                    // Without an explicit alignment the value decides: numbers go right, errors to
                    // the centre, and other text left.
                    align = value.isNumber() ? Qt::AlignRight
                                             : (value.isError() ? Qt::AlignHCenter : Qt::AlignLeft);
            }
            align |= st.vAlign == VAlignTop
                         ? Qt::AlignTop
                         : (st.vAlign == VAlignMiddle ? Qt::AlignVCenter : Qt::AlignBottom);
            p->setClipRect(r);
            p->drawText(r.adjusted(kTextInset, 1, -kTextInset, -1), align, text);
            p->setClipping(false);
        }

        std::array<Border, 4> edges = st.borders;
        // A merged block is painted as one large cell from its top-left corner, so its outer
        // borders must be fetched from the cells at its far sides. For A1:C2 the right edge comes
        // from C1 and the bottom edge from A2.
        if (const auto m = sheet.mergeAt(row, col); m && m->top == row && m->left == col) {
            edges[EdgeRight] = sheet.style(m->top, m->right).borders[EdgeRight];
            edges[EdgeBottom] = sheet.style(m->bottom, m->left).borders[EdgeBottom];
        }
        for (int e = 0; e < 4; ++e)
            drawEdge(p, r, Edge(e), edges[size_t(e)]);

        // The selection is a light wash over the cells, so that their own colours still show.
        if (option.state & QStyle::State_Selected && index != m_view->currentIndex())
            p->fillRect(r, QColor(0x33, 0x66, 0xCC, 48));
        if (index == m_view->currentIndex()) {
            // A pen 2 pixels wide straddles its path, so the rectangle is inset by 1 to keep the
            // frame within the cell, where a neighbour's paint does not cover it.
            p->setPen(QPen(Qt::black, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(m_view->sheet()->style(index.row() + 1, index.column() + 1).font());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // EditRole supplies the formula or full value; the shown text may be a rounded number, and
        // committing that would lose digits.
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The text reaches Sheet::setInput through the model, and the repaint follows from the
        // sheet's own change signal.
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            model->setData(index, e->text(), Qt::EditRole);
    }

private:
    // Builds each style's font once and reuses it for later cells with the same id. Painting is
    // const, which is why the cache is mutable.
    QFont font(int id, const Style& st) const {
        const auto it = m_fonts.constFind(id);
        if (it != m_fonts.constEnd())
            return it.value();
        const QFont f = st.font();
        m_fonts.insert(id, f);
        return f;
    }

    static void drawEdge(QPainter* p, const QRect& r, Edge edge, const Border& b) {
        if (b.isNone())
            return;
        QPen pen(toColor(b.color), b.weight);
        // A flat cap ends the stroke at the cell's corner; Qt's default square cap would run half
        // the weight beyond it.
        pen.setCapStyle(Qt::FlatCap);
        if (b.style == LineStyle::Dashed)
            pen.setStyle(Qt::DashLine);
        else if (b.style == LineStyle::Dotted)
            pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        // Moves the stroke inward by half its weight so that it lies inside the cell: a weight of
        // 3 is centred 1 pixel from the side and covers the outermost 3 pixels.
        const int half = b.weight / 2;
        auto line = [&](int inset) {
            switch (edge) {
                case EdgeTop:
                    p->drawLine(r.left(), r.top() + half + inset, r.right() + 1, r.top() + half + inset);
                    break;
                case EdgeBottom:
                    p->drawLine(r.left(), r.bottom() - half - inset, r.right() + 1,
                                r.bottom() - half - inset);
                    break;
                case EdgeLeft:
                    p->drawLine(r.left() + half + inset, r.top(), r.left() + half + inset, r.bottom() + 1);
                    break;
                case EdgeRight:
                    p->drawLine(r.right() - half - inset, r.top(), r.right() - half - inset, r.bottom() + 1);
                    break;
            }
        };
        line(0);
        // The second line of a double border lies further in by the weight plus one, leaving a gap
        // of one pixel. With weight 1 the lines are at offsets 0 and 2.
        if (b.style == LineStyle::Double)
            line(b.weight + 1);
    }

    SheetView* m_view;
    mutable QHash<int, QFont> m_fonts;
};

}  // namespace

SheetView::SheetView(Sheet* sheet, QWidget* parent) : QTableView(parent), m_sheet(sheet) {
    m_model = new SheetModel(sheet, this);
    // The model must be set before the connections below, because setModel creates the selection
    // model they use.
    setModel(m_model);
    auto* delegate = new SheetDelegate(this);
    setItemDelegate(delegate);
    // The delegate draws the grid itself, so that it can leave out the lines of filled cells.
    setShowGrid(false);
    setWordWrap(false);
    // Selected cells are washed over by the delegate, not filled by the style.
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, Qt::transparent);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(pal);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        // Lets a row or column be dragged down to nothing; the header's default minimum would stop
        // the drag earlier.
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setHighlightSections(true);
    }
    horizontalHeader()->setDefaultSectionSize(toPixels(kDefaultColumnWidth));
    verticalHeader()->setDefaultSectionSize(toPixels(kDefaultRowHeight));

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionMoved(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit selectionMoved(); });
    connect(m_sheet, &Sheet::layoutChanged, this, &SheetView::syncLayout);
    // Fonts are dropped before anything is laid out or repainted, so no cell is drawn with a font
    // cached for the former contents.
    connect(m_sheet, &Sheet::contentsReplaced, this, [this, delegate] {
        delegate->forgetFonts();
        syncLayout();
        selectCell(1, 1);
    });
    connect(m_sheet, &Sheet::linesInserted, this,
            [this](bool rows, int at, int count) { onLinesChanged(rows, at, count, true); });
    connect(m_sheet, &Sheet::linesRemoved, this,
            [this](bool rows, int at, int count) { onLinesChanged(rows, at, count, false); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { onSectionResized(Qt::Horizontal, logical, size); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { onSectionResized(Qt::Vertical, logical, size); });
    // Takes over merges and sizes the sheet already had before this view was connected to it.
    syncLayout();
    selectCell(1, 1);
}

SheetView::~SheetView() = default;

// Gives the text as paint would show it. For a merged block visualRect covers the whole span, so a
// number is fitted to the full width of the block and not to its first column.
QString SheetView::shownText(int row, int column) const {
    const Value value = m_sheet->value(row, column);
    if (!value.isNumber())
        return value.shown();
    const QRect r = visualRect(model()->index(row - 1, column - 1));
    return numberShown(value.number, m_sheet->style(row, column).font(), r.width());
}

// Joins the parts of the selection into one bounding block, falls back to the active cell when
// nothing is selected, and grows the result so that merged blocks are taken whole.
Range SheetView::selectionRange() const {
    const QItemSelection sel = selectionModel()->selection();
    std::optional<Range> r;
    for (const QItemSelectionRange& part : sel) {
        const Range p{part.top() + 1, part.left() + 1, part.bottom() + 1, part.right() + 1};
        // Parts B2:B3 and C2:C3 become B2:C3.
        r = r ? r->united(p) : p;
    }
    if (!r) {
        const CellRef a = activeCell();
        r = Range::cell(a.row, a.column);
    }
    return m_sheet->expandedToMerges(*r);
}

CellRef SheetView::activeCell() const {
    const QModelIndex i = currentIndex();
    // With no current index A1 stands in, so callers get a usable address in either case.
    if (!i.isValid())
        return CellRef{1, 1};
    return CellRef{i.row() + 1, i.column() + 1};
}

void SheetView::select(const Range& range) {
    select(range, CellRef{range.top, range.left});
}

void SheetView::select(const Range& range, const CellRef& active) {
    if (!range.isValid())
        return;
    const QItemSelection sel(m_model->index(range.top - 1, range.left - 1),
                             m_model->index(range.bottom - 1, range.right - 1));
    const QModelIndex current = m_model->index(active.row - 1, active.column - 1);
    // NoUpdate moves the current cell without touching the selection, whereas the view's own
    // setCurrentIndex would reduce it to that cell. selectionMoved can fire twice here, and at the
    // first signal the old selection is still in place.
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    scrollTo(current);
}

void SheetView::setGridLines(bool on) {
    m_gridLines = on;
    // The switch changes no cell, so no model signal would cause the repaint.
    viewport()->update();
}

void SheetView::setHeadersVisible(bool on) {
    horizontalHeader()->setVisible(on);
    verticalHeader()->setVisible(on);
}

void SheetView::copy() {
    const Range block = copyableBlock(*m_sheet, selectionRange());
    // The clipboard takes ownership of the mime object.
    QGuiApplication::clipboard()->setMimeData(blockToMime(*m_sheet, block));
}

void SheetView::cut() {
    // The copy has to come first, as clearing empties the cells it reads.
    copy();
    m_sheet->clearContents(selectionRange());
}

bool SheetView::paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && pasteFrom(*mime);
}

// Pastes from the top-left corner of the selection, whatever the selection's size, and then
// selects the filled block. The result tells whether anything was filled; it stays true when part
// of the content fell beyond the sheet's end.
bool SheetView::pasteFrom(const QMimeData& mime) {
    const Range sel = selectionRange();
    PastedSize size;
    const auto filled = pasteMime(*m_sheet, mime, CellRef{sel.top, sel.left}, &size);
    if (filled)
        select(*filled);
    // What lies beyond the sheet's end is not pasted: the user is told how much.
    const int lostRows = sel.top + size.rows - 1 - kMaxRows;
    // The last column needed is left + columns - 1. Five columns pasted into the last but one
    // column end 3 past the limit, so 3 are reported lost; zero or less means that all fit.
    const int lostColumns = sel.left + size.columns - 1 - kMaxColumns;
    if (lostRows > 0 || lostColumns > 0) {
        QStringList lost;
        if (lostRows > 0)
            lost << QStringLiteral("%1 行").arg(lostRows);
        if (lostColumns > 0)
            lost << QStringLiteral("%1 列").arg(lostColumns);
        orvo::ui::Messages::show(
            QStringLiteral("粘贴的内容有 %1 行 %2 列,超出了表格的范围(%3 行 %4 列),后面的 %5没有粘贴。")
                .arg(size.rows)
                .arg(size.columns)
                .arg(kMaxRows)
                .arg(kMaxColumns)
                .arg(lost.join(QStringLiteral("和 "))),
            orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
    }
    return filled.has_value();
}

bool SheetView::undo() {
    // Undo is refused while a cell editor is open, because it could change the cell beneath the
    // text being typed.
    if (state() == QAbstractItemView::EditingState)
        return false;
    return m_sheet->undo();
}

void SheetView::clearSelectionContents() {
    m_sheet->clearContents(selectionRange());
}

// Returns false so that the insert methods can chain it with ||: it runs only when the sheet has
// refused, and its result becomes theirs.
bool SheetView::refuseInsert() {
    orvo::ui::Messages::show(QStringLiteral("表格末尾还有数据,插入后会丢失,不能插入!"), orvo::ui::Buttons::OK,
                             orvo::ui::Icon::Information, QString(), 0, this);
    return false;
}

// Inserts as many rows as are selected, above the first of them. With rows 3 to 5 selected, three
// rows go in at row 3, and the selection follows its cells to rows 6 to 8 once the sheet reports
// the insertion.
bool SheetView::insertRows() {
    const Range r = selectionRange();
    return m_sheet->insertRows(r.top, r.rowCount()) || refuseInsert();
}

bool SheetView::deleteRows() {
    const Range r = selectionRange();
    return m_sheet->deleteRows(r.top, r.rowCount());
}

bool SheetView::insertColumns() {
    const Range r = selectionRange();
    return m_sheet->insertColumns(r.left, r.columnCount()) || refuseInsert();
}

bool SheetView::deleteColumns() {
    const Range r = selectionRange();
    return m_sheet->deleteColumns(r.left, r.columnCount());
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    // An open editor keeps the base class's handling, so the sheet commands below cannot act on
    // cells during typing.
    if (state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clearSelectionContents();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
               !(event->modifiers() & Qt::ControlModifier)) {
        // Only Ctrl is tested, since Enter on the keypad carries Qt's keypad modifier and a check
        // for no modifiers would miss it. On the last row the active cell stays there.
        const CellRef a = activeCell();
        selectCell(std::min(a.row + 1, kMaxRows), a.column);
    } else {
        QTableView::keyPressEvent(event);
        // Leaves without accept(), so the base class's decision whether the event was used still
        // holds.
        return;
    }
    event->accept();
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class closes the editor first, so the move below happens outside the editing state.
    // Enter arrives from the styled delegate as SubmitModelCache; Tab and Escape bring other
    // hints, which the base class handles alone.
    QTableView::closeEditor(editor, hint);
    // Enter takes the typed text and moves on to the cell below, as in every spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        const CellRef a = activeCell();
        selectCell(std::min(a.row + 1, kMaxRows), a.column);
    }
}

// Once an editor is open, the view watches its events so that eventFilter can catch a request to
// finish the edit. Installing the same filter again does not double it, so repeated calls for one
// cell do no harm.
bool SheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing)
        if (QWidget* editor = indexWidget(index))
            editor->installEventFilter(this);
    return editing;
}

// Commits the open editor's text and closes it, for callers that need the typed value in the sheet
// now. Returns false when no editor is open.
bool SheetView::finishEdit() {
    if (state() != EditingState)
        return false;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return false;
    // The commit must precede the close, which gives up the editor and the text in it.
    commitData(editor);
    // Ended in place: the active cell stays where it is.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool SheetView::eventFilter(QObject* watched, QEvent* event) {
    // Only a request that reaches the current cell's editor is acted on. Returning true ends its
    // delivery there; other events go on to the base class.
    if (event->type() == ui::finishEditEvent() && watched == indexWidget(currentIndex())) {
        finishEdit();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void SheetView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("剪切"), this, &SheetView::cut);
    menu.addAction(QStringLiteral("复制"), this, &SheetView::copy);
    menu.addAction(QStringLiteral("粘贴"), this, [this] { paste(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("插入行"), this, [this] { insertRows(); });
    menu.addAction(QStringLiteral("删除行"), this, [this] { deleteRows(); });
    menu.addAction(QStringLiteral("插入列"), this, [this] { insertColumns(); });
    menu.addAction(QStringLiteral("删除列"), this, [this] { deleteColumns(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("清除内容"), this, &SheetView::clearSelectionContents);
    // exec blocks until the menu closes and the chosen action runs within it, so the menu can live
    // on the stack.
    menu.exec(event->globalPos());
}

// Rebuilds spans and section sizes from the sheet. While m_syncing is set, onSectionResized
// ignores the signals raised by resizeSection; otherwise sizes rounded to pixels would be written
// back, turning a height of 290 twips into 285.
void SheetView::syncLayout() {
    m_syncing = true;
    // Old spans go first, so that blocks no longer merged come apart and new ones cannot overlap
    // them.
    clearSpans();
    for (const Range& m : m_sheet->merges())
        setSpan(m.top - 1, m.left - 1, m.rowCount(), m.columnCount());
    QHeaderView* rows = verticalHeader();
    // Rows sized last time return to the default before the current heights are applied, so a row
    // whose height was dropped from the sheet does not keep it. Remembering just those rows avoids
    // walking all kMaxRows.
    for (int row : std::as_const(m_sizedRows))
        rows->resizeSection(row - 1, toPixels(kDefaultRowHeight));
    m_sizedRows = m_sheet->rowHeights().keys();
    for (auto it = m_sheet->rowHeights().cbegin(); it != m_sheet->rowHeights().cend(); ++it)
        rows->resizeSection(it.key() - 1, toPixels(it.value()));
    QHeaderView* columns = horizontalHeader();
    // Columns follow the same steps: reset the former ones, note the current ones, then apply
    // their widths.
    for (int col : std::as_const(m_sizedColumns))
        columns->resizeSection(col - 1, toPixels(kDefaultColumnWidth));
    m_sizedColumns = m_sheet->columnWidths().keys();
    for (auto it = m_sheet->columnWidths().cbegin(); it != m_sheet->columnWidths().cend(); ++it)
        columns->resizeSection(it.key() - 1, toPixels(it.value()));
    m_syncing = false;
    viewport()->update();
}

void SheetView::onSectionResized(Qt::Orientation orientation, int logical, int size) {
    if (m_syncing)
        return;
    // Stores the dragged size in twips, so 40 pixels become 600, which toPixels turns back into
    // exactly 40.
    if (orientation == Qt::Vertical)
        m_sheet->setRowHeight(logical + 1, size * 15);
    else
        m_sheet->setColumnWidth(logical + 1, size * 15);
}

// Moves the selection and active cell after lines were inserted or removed. The model has a fixed
// size and announces no inserted or removed rows, so Qt leaves the selection where it was and it
// must be shifted here.
void SheetView::onLinesChanged(bool rows, int at, int count, bool inserted) {
    // The selection follows the cells it holds, as a reference in a formula does.
    Range r = selectionRange();
    CellRef active = activeCell();
    const int limit = rows ? kMaxRows : kMaxColumns;
    // Whole columns still cover the same columns when rows move, and likewise whole rows when
    // columns move, so such a selection stays as it is.
    if (rows ? r.isWholeColumns() : r.isWholeRows())
        return;
    // The references pick the axis that moved, so one calculation serves rows and columns and
    // writes straight into r and active.
    int& a = rows ? r.top : r.left;
    int& b = rows ? r.bottom : r.right;
    int& act = rows ? active.row : active.column;
    if (inserted) {
        // Ends at or after the insertion point shift, up to the sheet's limit. Inserting 2 rows at
        // row 4 turns a selection of rows 3 to 5 into 3 to 7, as the new rows fall inside it.
        if (a >= at)
            a = std::min(a + count, limit);
        if (b >= at)
            b = std::min(b + count, limit);
        if (act >= at)
            act = std::min(act + count, limit);
    } else {
        const int last = at + count - 1;
        // Gives a line's position after the removal. Lines before the gap stay and lines after it
        // move up by count; a removed start goes to the first line after the gap, a removed end to
        // the last line before it. Removing rows 4 to 6 turns 5 to 9 into 4 to 6, and 2 to 5 into
        // 2 to 3.
        auto moved = [&](int v, bool end) {
            if (v < at)
                return v;
            if (v > last)
                return v - count;
            return end ? at - 1 : at;
        };
        // When the whole selection was removed, it shrinks to the single line now at that
        // position. Moving the ends separately would give at and at - 1, an inverted range.
        if (a >= at && b <= last) {
            a = b = at;
        } else {
            const int na = moved(a, false);
            b = moved(b, true);
            a = na;
        }
        // The ends are in order by now, as std::clamp requires. An active cell that was removed
        // lands on the line that took its place, or on the nearest one still selected.
        act = std::clamp(moved(act, false), a, b);
        a = std::max(a, 1);
        b = std::max(b, a);
    }
    // Keeps the active cell inside the block on both axes before it is made current.
    active.row = std::clamp(active.row, r.top, r.bottom);
    active.column = std::clamp(active.column, r.left, r.right);
    select(r, active);
}

}  // namespace orvo::sheet
