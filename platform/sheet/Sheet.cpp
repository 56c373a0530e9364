/*
 * Keeps a sheet's cells, formats, merges and line sizes in sparse containers and carries edits
 * through to formula results, undo steps and change signals. Edits go down to a few primitives
 * (putCell, setLineStyle, setMerges, setLineSize, shiftLines), which compare or save the old
 * state, mark what changed and leave an undo step. beginGroup and endGroup count nesting; closing
 * the outermost group recalculates if values changed, stores the collected steps as one undo entry
 * and then emits the signals. Formats are ids into a table of shared styles, and a position's look
 * comes from its cell, then its row, then its column, then id 0. Formula results are derived data:
 * recalcNow writes them straight into the cells, outside undo.
 */
#include "platform/sheet/Sheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo::sheet {

namespace {

// Cells are kept under one number per position, ordered row by row.
quint32 cellKey(int row, int column) {
    // B3 gives (3 - 1) << 8 | (2 - 1) = 513. The column has eight bits, so the key is unique only
    // while column - 1 stays within 0 to 255; callers check the position first where it may lie
    // off the sheet.
    return quint32(row - 1) << 8 | quint32(column - 1);
}
int keyRow(quint32 k) {
    return int(k >> 8) + 1;
}
int keyColumn(quint32 k) {
    return int(k & 0xFF) + 1;
}
bool inSheet(int row, int column) {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// Works on the cell hash and on the set of formula keys alike. Both paths return the keys in
// ascending order, which is row by row and then by column, so callers may rely on that order
// whichever path ran.
template <typename Container>
std::vector<quint32> storedKeysIn(const Container& cells, const Range& r) {
    std::vector<quint32> keys;
    // Takes the cheaper way: for A1:C3 against 5000 stored entries it makes 9 lookups, for a block
    // of more positions than there are entries it scans the entries and sorts the hits.
    if (r.area() <= qint64(cells.size())) {
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col)
                if (cells.contains(cellKey(row, col)))
                    keys.push_back(cellKey(row, col));
        return keys;
    }
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        quint32 k;
        // A hash iterator has key(), while a set iterator yields the key itself; the test is made
        // at compile time for the container in use.
        if constexpr (requires { it.key(); })
            k = it.key();
        else
            k = *it;
        if (r.contains(keyRow(k), keyColumn(k)))
            keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A row tall enough for a font of this size, in twips (12 points fit the default 14.25 points).
int rowHeightFor(int fontSize) {
    // 14.25 points are 285 twips, and 285 / 12 = 23.75 twips per point of font size. Rounding up
    // keeps the row from being a fraction too low: size 11 gives 261.25, so 262.
    return int(std::ceil(fontSize * 23.75));
}

// Fill and borders are the formats that show on a cell without content. usedRange counts an empty
// cell by this test, so a font or other setting alone does not extend it.
bool hasVisibleFormat(const Style& s) {
    if (s.fillColor != kNoFill)
        return true;
    for (const Border& b : s.borders)
        if (!b.isNone())
            return true;
    return false;
}

}  // namespace

// What formulas read while the sheet recalculates: the stored values, and the blocks cut down
// to the part of the sheet that holds values.
class SheetEvalContext : public FormulaContext {
public:
    // Holds a reference to the sheet, so it must not outlive it. bounds must cover the cells that
    // have a value or may get one during the pass; without bounds, blocks read as empty.
    SheetEvalContext(const Sheet& sheet, std::optional<Range> bounds) : m_sheet(sheet), m_bounds(bounds) {}

    // Reads the stored result and computes nothing, so a formula cell must have been evaluated
    // before another formula asks for it; recalcNow sees to that order. A position off the sheet
    // reads as an empty value.
    Value cellValue(int row, int column) const override {
        const Sheet::Cell* c = m_sheet.cell(row, column);
        return c ? c->value : Value();
    }

    void forEachValue(const Range& block, const std::function<void(const Value&)>& f) const override {
        if (!m_bounds)
            return;
        // A reference such as "A:A" with values down to row 40 is cut to forty rows here, so its
        // cost follows the content and not the height of the sheet.
        const auto part = block.intersected(*m_bounds);
        if (!part)
            return;
        m_sheet.forEachCell(*part, [&](int, int, const Sheet::Cell& c) {
            if (!c.value.isEmpty())
                f(c.value);
        });
    }

private:
    const Sheet& m_sheet;
    std::optional<Range> m_bounds;
};

Sheet::Sheet(QObject* parent) : QObject(parent) {
    // styleId falls back to 0 and styleById to the front of the table, so the table must hold this
    // entry before anything else is interned.
    intern(Style{});  // id 0: the sheet's default format
}

Sheet::~Sheet() = default;

// ------------------------------------------------------------------------------- contents

const Sheet::Cell* Sheet::cell(int row, int column) const {
    // The check comes before the key is built, because a column outside the sheet could spill into
    // the row bits and find another cell.
    if (!inSheet(row, column))
        return nullptr;
    const auto it = m_cells.constFind(cellKey(row, column));
    // The pointer leads into the hash and is good only until the cells next change. Callers that
    // go on to edit copy the cell first.
    return it == m_cells.constEnd() ? nullptr : &it.value();
}

// The keys are collected before the first call and looked up again without a check, so f must not
// remove cells of the block.
void Sheet::forEachCell(const Range& range, const std::function<void(int, int, const Cell&)>& f) const {
    for (quint32 k : storedKeysIn(m_cells, range))
        f(keyRow(k), keyColumn(k), m_cells.constFind(k).value());
}

std::vector<quint32> Sheet::keysIn(const Range& range) const {
    return storedKeysIn(m_cells, range);
}

Value Sheet::value(int row, int column) const {
    const Cell* c = cell(row, column);
    return c ? c->value : Value();
}

QString Sheet::text(int row, int column) const {
    return value(row, column).shown();
}

QString Sheet::formula(int row, int column) const {
    const Cell* c = cell(row, column);
    return c && c->formula ? c->formula->text() : QString();
}

bool Sheet::hasFormula(int row, int column) const {
    const Cell* c = cell(row, column);
    return c && c->formula;
}

QString Sheet::editText(int row, int column) const {
    const Cell* c = cell(row, column);
    if (!c)
        return QString();
    if (c->formula)
        return c->formula->text();
    if (c->value.isText()) {
        // A text that would read back as a number or a formula keeps its leading apostrophe.
        double d = 0;
        const QString& t = c->value.text;
        // setInput takes one apostrophe off again, so the text 12 is offered as '12 and comes back
        // as the text 12, not the number. A text that itself starts with an apostrophe gets a
        // second one for the same reason.
        if (parseNumber(t, &d) || t.startsWith(QLatin1Char('=')) || t.startsWith(QLatin1Char('\'')))
            return QLatin1Char('\'') + t;
        return t;
    }
    return c->value.shown();
}

void Sheet::setInput(int row, int column, const QString& typed) {
    double d = 0;
    // The order of the tests decides the kind: formula, forced text, number, plain text. A lone
    // "=" fails the length test and falls through to the later ones. Input that starts a formula
    // but does not parse is still stored, since parse returns an object in that case too.
    if (typed.size() > 1 && typed.startsWith(QLatin1Char('=')))
        setCellContent(row, column, Value(), Formula::parse(typed));
    else if (typed.startsWith(QLatin1Char('\'')))
        setCellContent(row, column, Value::fromText(typed.mid(1)), nullptr);
    else if (parseNumber(typed, &d))
        setCellContent(row, column, Value::fromNumber(d), nullptr);
    else
        setCellContent(row, column, Value::fromText(typed), nullptr);
}

void Sheet::setValue(int row, int column, const Value& value) {
    setCellContent(row, column, value, nullptr);
}

// Stricter than setInput: text that does not parse is refused and the cell stays as it was. The
// test needs no null check because parse never returns null.
bool Sheet::setFormula(int row, int column, const QString& text) {
    auto f = Formula::parse(text);
    if (!inSheet(row, column) || !f->isValid())
        return false;
    setCellContent(row, column, Value(), std::move(f));
    return true;
}

// Replaces value and formula but starts from a copy of the old cell, so the cell's own format
// survives.
void Sheet::setCellContent(int row, int column, const Value& value, std::shared_ptr<const Formula> formula) {
    if (!inSheet(row, column))
        return;
    const Cell* old = cell(row, column);
    Cell c = old ? *old : Cell{};
    // With a formula the given value is dropped and the cell stays empty until the group closes
    // and recalculates. This line must come before the next one, which moves the pointer away and
    // would leave the test false.
    c.value = formula ? Value() : value;
    c.formula = std::move(formula);
    Group g(*this);
    putCell(row, column, c);
}

void Sheet::clearContents(const Range& range) {
    Group g(*this);
    // keysIn returns a finished list, so putCell may change the hash while the loop runs. Cells
    // that carry only a format are skipped, and the others keep theirs.
    for (quint32 k : keysIn(range)) {
        Cell c = m_cells.value(k);
        if (!c.hasContent())
            continue;
        c.value = Value();
        c.formula.reset();
        putCell(keyRow(k), keyColumn(k), c);
    }
}

// Removes contents, the three layers of formats and the merges, all in one undo entry. Row heights
// and column widths are left as they are.
void Sheet::clearAll() {
    Group g(*this);
    for (quint32 k : keysIn(Range::wholeSheet()))
        putCell(keyRow(k), keyColumn(k), Cell{});
    // keys() is a copy, needed because setLineStyle with -1 removes the entry from the map being
    // walked.
    for (int row : m_rowStyles.keys())
        setLineStyle(true, row, -1);
    for (int col : m_columnStyles.keys())
        setLineStyle(false, col, -1);
    setMerges({});
}

// ------------------------------------------------------------------------------- formats

int Sheet::intern(const Style& s) {
    // Equal styles share one id, so comparing ids is enough to tell whether a format changed.
    // Entries are appended and not edited in place, which keeps ids held by cells, lines and undo
    // steps meaningful.
    const auto it = m_styleIds.constFind(s);
    if (it != m_styleIds.constEnd())
        return it.value();
    m_styles.push_back(s);
    const int id = int(m_styles.size()) - 1;
    m_styleIds.insert(s, id);
    return id;
}

int Sheet::styleId(int row, int column) const {
    const auto it = m_cells.constFind(cellKey(row, column));
    // A negative style means the cell has no format of its own. Id 0 does count as its own: it
    // shows the default format even in a formatted row or column.
    if (it != m_cells.constEnd() && it->style >= 0)
        return it->style;
    const auto r = m_rowStyles.constFind(row);
    if (r != m_rowStyles.constEnd())
        return r.value();
    const auto c = m_columnStyles.constFind(column);
    if (c != m_columnStyles.constEnd())
        return c.value();
    return 0;
}

const Style& Sheet::style(int row, int column) const {
    return m_styles[size_t(styleId(row, column))];
}

const Style& Sheet::styleById(int id) const {
    // An unknown id gives the default format instead of reading outside the table.
    if (id < 0 || size_t(id) >= m_styles.size())
        return m_styles.front();
    return m_styles[size_t(id)];
}

// Example for A1:C3 with format 5 on row 2, 7 on column B and 9 on cell A1: row 2 has 0 own cells
// of 3, so 5 shows; column B has 2 plain rows and no own cells there, so 7 shows; 2 plain rows
// times 2 plain columns are 4 positions with 1 covered, so 0 shows. The result is 0, 5, 7, 9 in
// ascending order.
QList<int> Sheet::styleIdsIn(const Range& range) const {
    // Counted without visiting every position, so that whole rows and columns stay cheap: the
    // cells' own formats, then each layer where it shows through, then the default.
    QSet<int> ids;
    QHash<int, int> ownPerStyledRow;  // row with its own format -> cells with their own format
    QHash<int, int> ownPerColumn;     // in rows without a format of their own
    qint64 ownPlain = 0;              // in rows and columns without a format of their own
    for (quint32 k : keysIn(range)) {
        const Cell& c = m_cells.constFind(k).value();
        if (c.style < 0)
            continue;
        ids.insert(c.style);
        const int row = keyRow(k);
        const int col = keyColumn(k);
        // A cell in a formatted row is counted for the row alone, because there the row's format
        // hides the column's. Counting it for the column too would make the column look more
        // covered than it is.
        if (m_rowStyles.contains(row)) {
            ++ownPerStyledRow[row];
        } else {
            ++ownPerColumn[col];
            if (!m_columnStyles.contains(col))
                ++ownPlain;
        }
    }
    int styledRows = 0;
    for (auto it = m_rowStyles.lowerBound(range.top); it != m_rowStyles.end() && it.key() <= range.bottom;
         ++it) {
        ++styledRows;
        // The row's format shows as long as at least one of its cells within the range has no
        // format of its own.
        if (ownPerStyledRow.value(it.key()) < range.columnCount())
            ids.insert(it.value());
    }
    const int plainRows = range.rowCount() - styledRows;
    int styledColumns = 0;
    for (auto it = m_columnStyles.lowerBound(range.left);
         it != m_columnStyles.end() && it.key() <= range.right; ++it) {
        ++styledColumns;
        if (plainRows > ownPerColumn.value(it.key()))
            ids.insert(it.value());
    }
    const qint64 plainColumns = range.columnCount() - styledColumns;
    if (qint64(plainRows) * plainColumns > ownPlain)
        ids.insert(0);
    QList<int> out = ids.values();
    std::sort(out.begin(), out.end());
    return out;
}

void Sheet::setCellStyle(int row, int column, const Style& style) {
    if (!inSheet(row, column))
        return;
    Group g(*this);
    setOwnStyle(row, column, intern(style));
}

// Goes by the effective format, so a cell that already gets this id from its row or column is not
// stored. Use setOwnStyle where the layers are about to change and the cell must hold the id
// itself.
void Sheet::restyle(int row, int column, int id) {
    // A change that leaves the cell looking as it did changes nothing: no own format is made.
    if (id != styleId(row, column))
        setOwnStyle(row, column, id);
}

void Sheet::setOwnStyle(int row, int column, int id) {
    const Cell* old = cell(row, column);
    Cell c = old ? *old : Cell{};
    c.style = id;
    putCell(row, column, c);
}

// Applies change to the formats present in the range, not to one common format, so bold cells stay
// bold when a fill is added. Whole columns and rows change the line's format and touch cells only
// where these would hide it or be hidden by it.
void Sheet::format(const Range& range, const std::function<void(Style&)>& change) {
    if (!range.isValid())
        return;
    Group g(*this);
    QHash<int, int> memo;
    // Gives the id of a format after the change. The memo runs change once per distinct id,
    // however many cells share it, so change must depend on nothing but the style it is given. It
    // works on a copy because the table entry is shared.
    auto patched = [&](int id) {
        const auto it = memo.constFind(id);
        if (it != memo.constEnd())
            return it.value();
        Style s = m_styles[size_t(id)];
        change(s);
        const int n = intern(s);
        memo.insert(id, n);
        return n;
    };
    if (range.isWholeColumns()) {
        // Cells with their own format go first. The next step creates more such cells, already
        // changed; running this loop after it would apply the change to them twice.
        for (quint32 k : keysIn(range)) {
            const int own = m_cells.value(k).style;
            if (own >= 0)
                restyle(keyRow(k), keyColumn(k), patched(own));
        }
        // Where a row has a format of its own it wins over the column's: those cells take the
        // change on top of the row's format.
        const QMap<int, int> rowStyles = m_rowStyles;
        for (auto it = rowStyles.cbegin(); it != rowStyles.cend(); ++it)
            for (int col = range.left; col <= range.right; ++col) {
                const Cell* c = cell(it.key(), col);
                if (!c || c->style < 0)
                    restyle(it.key(), col, patched(it.value()));
            }
        for (int col = range.left; col <= range.right; ++col) {
            // A column without an entry starts from the default format. If the change has no
            // effect on it, no entry is made.
            const int base = m_columnStyles.value(col, 0);
            if (const int n = patched(base); n != base)
                setLineStyle(false, col, n);
        }
    } else if (range.isWholeRows()) {
        for (quint32 k : keysIn(range)) {
            const int own = m_cells.value(k).style;
            if (own >= 0)
                restyle(keyRow(k), keyColumn(k), patched(own));
        }
        // A row that takes a format of its own would hide its columns' formats: those cells
        // keep them, with the change on top.
        const QMap<int, int> columnStyles = m_columnStyles;
        for (int row = range.top; row <= range.bottom; ++row) {
            if (m_rowStyles.contains(row))
                continue;
            // Rows reaching this point have no format, so they will take patched(0) below. If that
            // differs from 0, the new row format covers the column formats.
            const bool layerChanges = patched(0) != 0;
            for (auto it = columnStyles.cbegin(); it != columnStyles.cend(); ++it) {
                const Cell* c = cell(row, it.key());
                if (c && c->style >= 0)
                    continue;
                // The id must be stored even if it equals what the cell shows now. Say column B
                // has format 4, which the change leaves at 4, while 0 becomes 6: restyle would see
                // no difference and skip the cell, and B would turn to 6 once the row takes its
                // format.
                if (layerChanges)
                    setOwnStyle(row, it.key(), patched(it.value()));
                else
                    restyle(row, it.key(), patched(it.value()));
            }
        }
        for (int row = range.top; row <= range.bottom; ++row) {
            const int base = m_rowStyles.value(row, 0);
            if (const int n = patched(base); n != base)
                setLineStyle(true, row, n);
        }
    } else {
        // Other blocks are visited position by position, empty ones included, so the cost grows
        // with the area. A position becomes a stored cell only where its look changes.
        for (int row = range.top; row <= range.bottom; ++row)
            for (int col = range.left; col <= range.right; ++col)
                restyle(row, col, patched(styleId(row, col)));
    }
}

void Sheet::setAllBorders(const Range& range, const std::function<void(Border&)>& change) {
    format(range, [&](Style& s) {
        for (Border& b : s.borders)
            change(b);
    });
}

// Raises rows to the largest font in the range and does not lower any. A row is measured by its
// formats, whether or not its cells hold text.
void Sheet::growRowsToFit(const Range& range) {
    // Whole columns reach far below the content; rows beyond it have nothing to fit.
    const int last = std::min(range.bottom, std::max(usedRange().bottom, range.top));
    // A span this long is left alone entirely rather than fitted in part.
    if (last - range.top > 10000)
        return;
    Group g(*this);
    for (int row = range.top; row <= last; ++row) {
        int needed = 0;
        for (int col = range.left; col <= range.right; ++col)
            needed = std::max(needed, rowHeightFor(style(row, col).fontSize));
        if (needed > rowHeight(row))
            setRowHeight(row, needed);
    }
}

// ------------------------------------------------------------------------------- merges

std::optional<Range> Sheet::mergeAt(int row, int column) const {
    for (const Range& m : m_merges)
        if (m.contains(row, column))
            return m;
    return std::nullopt;
}

// Repeats until a full pass changes nothing, since a grown range can reach a merge already passed.
// With the merges D1:E1 and B2:D3, A1:B2 first becomes A1:D3 and in the next pass A1:E3. It ends
// because each growth takes in at least one more merge.
Range Sheet::expandedToMerges(Range range) const {
    bool grown = true;
    while (grown) {
        grown = false;
        for (const Range& m : m_merges)
            if (m.intersects(range) && !range.contains(m)) {
                range = range.united(m);
                grown = true;
            }
    }
    return range;
}

void Sheet::merge(const Range& range) {
    if (!range.isValid())
        return;
    // After this, a merge that touches r lies wholly inside it, so dropping those below cannot cut
    // one in half and the merges stay disjoint.
    const Range r = expandedToMerges(range);
    Group g(*this);
    QList<Range> kept;
    for (const Range& m : m_merges)
        if (!m.intersects(r))
            kept << m;
    if (!r.isSingleCell()) {
        kept << r;
        const Cell* first = cell(r.top, r.left);
        // A copy, because clearContents empties the cell the pointer leads to and may erase it.
        // The top left cell's value or formula is put back; the contents of the other cells are
        // gone until undo.
        const Cell keep = first ? *first : Cell{};
        clearContents(r);
        setCellContent(r.top, r.left, keep.value, keep.formula);
    }
    setMerges(kept);
}

// The caller must pass blocks that overlap neither each other nor the present merges; nothing is
// checked here. Unlike merge, it leaves the contents of the covered cells in place.
void Sheet::addDisjointMerges(const std::vector<Range>& blocks) {
    QList<Range> all = m_merges;
    for (const Range& r : blocks)
        if (r.isValid() && !r.isSingleCell())
            all << r;
    Group g(*this);
    setMerges(all);
}

// Splits the merges that touch the range, even by one cell. Returns false, with no group opened,
// when there are none.
bool Sheet::unmerge(const Range& range) {
    QList<Range> kept;
    for (const Range& m : m_merges)
        if (!m.intersects(range))
            kept << m;
    if (kept.size() == m_merges.size())
        return false;
    Group g(*this);
    setMerges(kept);
    return true;
}

// ------------------------------------------------------------------------------- sizes

int Sheet::rowHeight(int row) const {
    return m_rowHeights.value(row, kDefaultRowHeight);
}

int Sheet::columnWidth(int column) const {
    return m_columnWidths.value(column, kDefaultColumnWidth);
}

void Sheet::setRowHeight(int row, int twips) {
    if (row < 1 || row > kMaxRows)
        return;
    Group g(*this);
    setLineSize(true, row, std::clamp(twips, 0, kMaxRowHeight));
}

void Sheet::setColumnWidth(int column, int twips) {
    if (column < 1 || column > kMaxColumns)
        return;
    Group g(*this);
    setLineSize(false, column, std::clamp(twips, 0, kMaxColumnWidth));
}

// ------------------------------------------------------------------------------- primitives

void Sheet::record(std::function<void()> undo) {
    if (!m_undoing && m_recording)
        m_open.push_back(std::move(undo));
}

// Keeps one bounding block, so changes in A1 and C3 report A1:C3, including cells that did not
// change.
void Sheet::markDirty(const Range& range) {
    m_dirty = m_dirty ? m_dirty->united(range) : range;
}

void Sheet::touch(const Range& range) {
    markDirty(range);
    m_changed = true;
    m_usedCache.reset();
}

void Sheet::touchLayout() {
    m_layoutDirty = true;
    m_changed = true;
    m_usedCache.reset();
}

// The way single cells are edited: it keeps the hash, the formula index, the undo steps and the
// dirty marks in agreement. Writing to m_cells directly means looking after these by hand.
void Sheet::putCell(int row, int column, const Cell& c) {
    const quint32 k = cellKey(row, column);
    const auto it = m_cells.find(k);
    const Cell old = it == m_cells.end() ? Cell{} : it.value();
    if (old == c)
        return;
    // The old cell is captured by value, formula pointer included, so the step does not depend on
    // what later happens to the hash. Undoing runs putCell again, which also restores the index
    // and marks.
    record([this, row, column, old] { putCell(row, column, old); });
    // Blank cells are erased rather than stored, so the size of the hash, which storedKeysIn uses
    // to choose its path, counts real entries.
    if (c.isBlank()) {
        if (it != m_cells.end())
            m_cells.erase(it);
    } else if (it != m_cells.end()) {
        it.value() = c;
    } else {
        m_cells.insert(k, c);
    }
    if (c.formula)
        m_formulaCells.insert(k);
    else
        m_formulaCells.remove(k);
    // A change of format alone does not trigger a recalculation.
    if (old.formula != c.formula || !(old.value == c.value))
        m_valuesDirty = true;
    touch(Range::cell(row, column));
}

// An id of -1 stands for no format, both as argument and as the old state, so undoing the first
// format of a line removes the entry again. Id 0 is stored and, on a row, covers the column's
// format.
void Sheet::setLineStyle(bool rows, int line, int id) {
    QMap<int, int>& map = rows ? m_rowStyles : m_columnStyles;
    const int old = map.value(line, -1);
    if (old == id)
        return;
    record([this, rows, line, old] { setLineStyle(rows, line, old); });
    if (id < 0)
        map.remove(line);
    else
        map.insert(line, id);
    touch(rows ? Range::rows(line, line) : Range::columns(line, line));
}

void Sheet::setMerges(const QList<Range>& merges) {
    if (merges == m_merges)
        return;
    const QList<Range> old = m_merges;
    record([this, old] { setMerges(old); });
    m_merges = merges;
    touchLayout();
}

// The default size is kept as a missing entry, so the map lists only lines that differ. Callers
// clamp the size beforehand.
void Sheet::setLineSize(bool rows, int line, int twips) {
    QMap<int, int>& map = rows ? m_rowHeights : m_columnWidths;
    const int standard = rows ? kDefaultRowHeight : kDefaultColumnWidth;
    const int old = map.value(line, standard);
    if (old == twips)
        return;
    record([this, rows, line, old] { setLineSize(rows, line, old); });
    if (twips == standard)
        map.remove(line);
    else
        map.insert(line, twips);
    touchLayout();
}

// Needed wherever m_cells is replaced or filled without putCell, as in shiftLines, restoreShift
// and takeContents; otherwise recalcNow would look up formulas at stale positions.
void Sheet::rebuildFormulaIndex() {
    m_formulaCells.clear();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it->formula)
            m_formulaCells.insert(it.key());
}

// ------------------------------------------------------------------------------- lines

bool Sheet::insertRows(int at, int count) {
    return insertLines(true, at, count);
}
bool Sheet::deleteRows(int at, int count) {
    return deleteLines(true, at, count);
}
bool Sheet::insertColumns(int at, int count) {
    return insertLines(false, at, count);
}
bool Sheet::deleteColumns(int at, int count) {
    return deleteLines(false, at, count);
}

bool Sheet::insertLines(bool rows, int at, int count) {
    const int limit = rows ? kMaxRows : kMaxColumns;
    if (count <= 0 || at < 1 || at > limit)
        return false;
    // With a limit of 1000, inserting 5 lines at 999 becomes 2. That also keeps limit - count at
    // or above at - 1, so the lines tested below are ones that would be pushed off the sheet.
    count = std::min(count, limit - at + 1);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const int line = rows ? keyRow(it.key()) : keyColumn(it.key());
        // Refuses the insertion rather than lose contents. Cells with only a format may fall off
        // the end; shiftLines saves them for undo.
        if (line > limit - count && it->hasContent())
            return false;
    }
    Group g(*this);
    auto rec = std::make_shared<ShiftRecord>(shiftLines(rows, at, count));
    // One step undoes the whole shift, as shiftLines records nothing itself. The record is shared,
    // so copying the step does not copy the saved cells.
    record([this, rows, at, count, rec] { restoreShift(rows, at, count, *rec); });
    // Sent while the group is still open, so listeners hear of the moved lines before this group's
    // recalculation and its change signals.
    emit linesInserted(rows, at, count);
    return true;
}

bool Sheet::deleteLines(bool rows, int at, int count) {
    const int limit = rows ? kMaxRows : kMaxColumns;
    if (count <= 0 || at < 1 || at > limit)
        return false;
    count = std::min(count, limit - at + 1);
    Group g(*this);
    auto rec = std::make_shared<ShiftRecord>(shiftLines(rows, at, -count));
    record([this, rows, at, count, rec] { restoreShift(rows, at, -count, *rec); });
    emit linesRemoved(rows, at, count);
    return true;
}

// Moves everything from line at onwards: count > 0 inserts, count < 0 deletes. Returns what moving
// back cannot recover: the dropped cells, the formulas as they were, and the old merges, line
// formats and sizes.
Sheet::ShiftRecord Sheet::shiftLines(bool rows, int at, int count) {
    const int limit = rows ? kMaxRows : kMaxColumns;
    ShiftRecord rec;
    rec.merges = m_merges;
    rec.lineStyles = rows ? m_rowStyles : m_columnStyles;
    rec.lineSizes = rows ? m_rowHeights : m_columnWidths;
    const int last = at - count - 1;  // deletion: the last line removed
    // The new number of a line, 0 when it goes.
    auto moved = [&](int v) {
        if (count > 0)
            return v >= at ? (v + count <= limit ? v + count : 0) : v;
        if (v < at)
            return v;
        return v <= last ? 0 : v + count;
    };

    QHash<quint32, Cell> cells;
    cells.reserve(m_cells.size());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        int row = keyRow(it.key());
        int col = keyColumn(it.key());
        int& line = rows ? row : col;
        const int now = moved(line);
        if (now == 0) {
            rec.removed.emplace_back(it.key(), it.value());
            continue;
        }
        Cell c = it.value();
        if (c.formula) {
            // A null result means the references are unaffected and the shared formula is kept.
            // The original is saved under its old key, the position it has again once the shift is
            // undone.
            if (auto f = c.formula->shifted(rows, at, count)) {
                rec.formulas.emplace_back(it.key(), c.formula);
                c.formula = std::move(f);
            }
        }
        line = now;
        cells.insert(cellKey(row, col), std::move(c));
    }
    m_cells = std::move(cells);
    rebuildFormulaIndex();

    auto shiftMap = [&](const QMap<int, int>& in) {
        QMap<int, int> out;
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            if (const int now = moved(it.key()))
                out.insert(now, it.value());
        return out;
    };
    if (rows) {
        m_rowStyles = shiftMap(m_rowStyles);
        m_rowHeights = shiftMap(m_rowHeights);
    } else {
        m_columnStyles = shiftMap(m_columnStyles);
        m_columnWidths = shiftMap(m_columnWidths);
    }

    QList<Range> merges;
    for (Range m : std::as_const(m_merges)) {
        int& a = rows ? m.top : m.left;
        int& b = rows ? m.bottom : m.right;
        if (count > 0) {
            if (a >= at)
                a += count;
            if (b >= at)
                b = std::min(b + count, limit);
            if (a > limit)
                continue;
        } else {
            if (a >= at && b <= last)
                continue;
            const int na = a < at ? a : (a > last ? a + count : at);
            const int nb = b < at ? b : (b > last ? b + count : at - 1);
            a = na;
            b = nb;
        }
        if (!m.isSingleCell())
            merges << m;
    }
    m_merges = merges;
    m_valuesDirty = true;
    touchLayout();
    markDirty(Range::wholeSheet());
    return rec;
}

// Takes the count of the original shift and needs the sheet as it was right after it, which undo
// provides by running later steps first. The cells move back before anything is put in, because
// the saved keys are old positions.
void Sheet::restoreShift(bool rows, int at, int count, const ShiftRecord& rec) {
    shiftLines(rows, at, -count);
    for (const auto& [k, c] : rec.removed)
        m_cells.insert(k, c);
    // Shifting back cannot turn "#REF!" into the lost reference, so formulas that the shift
    // changed are replaced by the saved ones.
    for (const auto& [k, f] : rec.formulas) {
        const auto it = m_cells.find(k);
        if (it != m_cells.end())
            it->formula = f;
    }
    rebuildFormulaIndex();
    m_merges = rec.merges;
    if (rows) {
        m_rowStyles = rec.lineStyles;
        m_rowHeights = rec.lineSizes;
    } else {
        m_columnStyles = rec.lineStyles;
        m_columnWidths = rec.lineSizes;
    }
    if (count > 0)
        emit linesRemoved(rows, at, count);
    else
        emit linesInserted(rows, at, -count);
}

// ------------------------------------------------------------------------------- ranges

Range Sheet::usedRange() const {
    // Good until touch, touchLayout or a changed formula result resets it. Formats of whole rows
    // and columns do not count, and a sheet with nothing to show gives A1.
    if (m_usedCache)
        return *m_usedCache;
    std::optional<Range> used;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (!it->hasContent() && !(it->style > 0 && hasVisibleFormat(m_styles[size_t(it->style)])))
            continue;
        const Range c = Range::cell(keyRow(it.key()), keyColumn(it.key()));
        used = used ? used->united(c) : c;
    }
    for (const Range& m : m_merges)
        used = used ? used->united(m) : m;
    m_usedCache = used.value_or(Range::cell(1, 1));
    return *m_usedCache;
}

bool Sheet::isEmpty() const {
    if (!m_merges.isEmpty())
        return false;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it->hasContent())
            return false;
    return true;
}

// ------------------------------------------------------------------------------- groups

void Sheet::beginGroup() {
    ++m_depth;
}

// An inner group only lowers the count, so nested edits end up in the same undo entry. A call
// without a matching beginGroup is ignored.
void Sheet::endGroup() {
    if (m_depth <= 0)
        return;
    if (--m_depth == 0)
        finishGroup();
}

// Recalculation comes first, so that changed results are part of the block sent with cellsChanged.
void Sheet::finishGroup() {
    if (m_valuesDirty) {
        m_valuesDirty = false;
        recalcNow();
    }
    // A group that recorded nothing leaves no entry. Beyond kUndoDepth the oldest entries go
    // first.
    if (!m_open.empty()) {
        m_undo.push_back(std::move(m_open));
        m_open.clear();
        while (m_undo.size() > size_t(kUndoDepth))
            m_undo.pop_front();
    }
    // The marks are taken and cleared before the first signal, so a listener that edits the sheet
    // starts a group with marks of its own.
    const bool layout = std::exchange(m_layoutDirty, false);
    const std::optional<Range> dirty = std::exchange(m_dirty, std::nullopt);
    const bool changedNow = std::exchange(m_changed, false);
    if (layout)
        emit layoutChanged();
    if (dirty)
        emit cellsChanged(*dirty);
    if (changedNow)
        emit changed();
}

// Refused while a group is open, since the steps would mix with a half-made edit. The steps run in
// reverse because each expects the state its own change left behind.
bool Sheet::undo() {
    if (m_undo.empty() || m_depth > 0)
        return false;
    std::vector<std::function<void()>> steps = std::move(m_undo.back());
    m_undo.pop_back();
    m_undoing = true;
    beginGroup();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        (*it)();
    endGroup();
    // Cleared only after endGroup, so recording is also off during the recalculation and the
    // signals.
    m_undoing = false;
    return true;
}

void Sheet::clearUndo() {
    m_undo.clear();
}

// Takes over the other sheet's contents together with its style table, as the ids in the cells
// mean nothing without it. The other sheet is left empty but usable, with format 0 in place.
void Sheet::takeContents(Sheet& other) {
    m_cells = std::move(other.m_cells);
    m_styles = std::move(other.m_styles);
    m_styleIds = std::move(other.m_styleIds);
    m_rowStyles = std::move(other.m_rowStyles);
    m_columnStyles = std::move(other.m_columnStyles);
    m_rowHeights = std::move(other.m_rowHeights);
    m_columnWidths = std::move(other.m_columnWidths);
    m_merges = std::move(other.m_merges);
    other.m_cells.clear();
    other.m_formulaCells.clear();
    other.m_styles.clear();
    other.m_styleIds.clear();
    other.m_rowStyles.clear();
    other.m_columnStyles.clear();
    other.m_rowHeights.clear();
    other.m_columnWidths.clear();
    other.m_merges.clear();
    other.m_undo.clear();
    other.m_usedCache.reset();
    other.intern(Style{});
    if (m_styles.empty())
        intern(Style{});
    rebuildFormulaIndex();
    // The old steps hold positions and style ids of the contents just replaced, so they cannot be
    // kept.
    m_undo.clear();
    m_open.clear();
    m_usedCache.reset();
    beginGroup();
    // The marks are set by hand because the containers were swapped without the primitives.
    // m_changed is not set here; contentsReplaced reports the change instead.
    m_valuesDirty = true;
    m_layoutDirty = true;
    markDirty(Range::wholeSheet());
    endGroup();
    emit contentsReplaced();
}

// ------------------------------------------------------------------------------- recalculation

void Sheet::recalculate() {
    Group g(*this);
    recalcNow();
}

void Sheet::recalcNow() {
    if (m_formulaCells.isEmpty())
        return;
    // The block that holds values, to cut whole-column references down to it, and the block
    // that holds formulas, to find a formula's formula precedents quickly.
    std::optional<Range> valueBounds;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // Formula cells count even while empty, since they may get a value during this pass that a
        // block reference has to find.
        if (it->value.isEmpty() && !it->formula)
            continue;
        const Range c = Range::cell(keyRow(it.key()), keyColumn(it.key()));
        valueBounds = valueBounds ? valueBounds->united(c) : c;
    }
    std::vector<quint32> formulaKeys(m_formulaCells.cbegin(), m_formulaCells.cend());
    std::sort(formulaKeys.begin(), formulaKeys.end());
    Range formulaBounds = Range::cell(keyRow(formulaKeys.front()), keyColumn(formulaKeys.front()));
    for (quint32 k : formulaKeys)
        formulaBounds = formulaBounds.united(Range::cell(keyRow(k), keyColumn(k)));

    // Lists just the formula cells that k reads. Plain values need no place in the order because
    // they do not change during the pass.
    auto precedents = [&](quint32 k) {
        std::vector<quint32> out;
        const auto f = m_cells.constFind(k)->formula;
        for (const Range& ref : f->references()) {
            const auto part = ref.intersected(formulaBounds);
            if (!part)
                continue;
            const std::vector<quint32> keys = storedKeysIn(m_formulaCells, *part);
            out.insert(out.end(), keys.begin(), keys.end());
        }
        return out;
    };

    // Depth-first over the formulas, evaluated after their precedents. An explicit stack keeps
    // long chains of formulas from exhausting the call stack; a formula met again while it is
    // still open closes a circle, and every formula on it shows the circular-reference error.
    SheetEvalContext context(*this, valueBounds);
    QHash<quint32, quint8> state;  // 1 open, 2 done
    state.reserve(qsizetype(formulaKeys.size()));
    QSet<quint32> circular;
    struct Frame {
        quint32 key;
        std::vector<quint32> next;
        size_t at = 0;
    };
    std::vector<Frame> stack;
    // With A1 "=B1+1", B1 "=C1" and 5 in C1, A1 is opened first and B1 is put on top of it. C1 is
    // no formula, so B1 is evaluated to 5 and closed, and then A1 gives 6.
    for (quint32 start : formulaKeys) {
        if (state.value(start))
            continue;
        state.insert(start, 1);
        stack.push_back({start, precedents(start)});
        while (!stack.empty()) {
            if (stack.back().at < stack.back().next.size()) {
                const quint32 p = stack.back().next[stack.back().at++];
                const quint8 st = state.value(p, 0);
                if (st == 0) {
                    state.insert(p, 1);
                    stack.push_back({p, precedents(p)});
                } else if (st == 1) {
                    // Walks from the top of the stack down to p. With A1 "=B1" and B1 "=A1", B1
                    // finds A1 open and both are marked. Formulas below p lead into the circle
                    // without being passed here, so they are evaluated normally.
                    for (size_t i = stack.size(); i-- > 0;) {
                        circular.insert(stack[i].key);
                        if (stack[i].key == p)
                            break;
                    }
                }
                continue;
            }
            const quint32 k = stack.back().key;
            stack.pop_back();
            const auto f = m_cells.constFind(k)->formula;
            const Value v = circular.contains(k) ? Value::error(errors::kCircular) : f->evaluate(context);
            Cell& c = m_cells[k];
            // Results are written without putCell: they leave no undo step and do not ask for
            // another recalculation. Only a result that differs is marked, which keeps
            // cellsChanged small.
            if (!(c.value == v)) {
                c.value = v;
                markDirty(Range::cell(keyRow(k), keyColumn(k)));
                m_usedCache.reset();
            }
            state.insert(k, 2);
        }
    }
}

}  // namespace orvo::sheet
