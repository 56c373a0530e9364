#pragma once
// The sheet: a grid of kMaxRows x kMaxColumns cells, each with a value or a formula and a format,
// merged blocks, row heights and column widths (in twips), and the undo history.
//
// Storage is sparse: only cells that hold something are kept. Formats come in layers: a cell's
// own format wins, then its row's, then its column's, then the sheet's default. Formatting whole
// rows or columns sets the layer, so that a column made bold stays bold where it is typed in later.
//
// Every change is part of a change group: one user action, one undo step. A mutator called
// outside an open group is its own group. When the outermost group closes, the formulas are
// recalculated and the signals go out once.
#include "platform/sheet/A1.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Style.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvo::sheet {

// 14.25 pt and 48 pt, the sizes a new sheet starts with.
constexpr int kDefaultRowHeight = 285;
constexpr int kDefaultColumnWidth = 960;
constexpr int kMaxRowHeight = 8180;
constexpr int kMaxColumnWidth = 30000;

class Sheet : public QObject {
    Q_OBJECT
public:
    struct Cell {
        Value value;  // for a formula, its last result
        std::shared_ptr<const Formula> formula;
        int style = -1;  // -1: the row's, column's or sheet's format
        bool isBlank() const { return value.isEmpty() && !formula && style < 0; }
        bool hasContent() const { return !value.isEmpty() || formula; }
        bool operator==(const Cell& o) const {
            return value == o.value && formula == o.formula && style == o.style;
        }
    };

    explicit Sheet(QObject* parent = nullptr);
    ~Sheet() override;

    // --- Contents -------------------------------------------------------------------------
    Value value(int row, int column) const;
    QString text(int row, int column) const;     // as shown
    QString formula(int row, int column) const;  // the formula text, or empty
    bool hasFormula(int row, int column) const;
    // What an editor starts with: the formula, or the value in full.
    QString editText(int row, int column) const;
    // A typed text: "=..." is a formula (kept as typed when it does not parse, showing "#NAME?"),
    // "'..." is text, a number is a number, the empty text clears the value.
    void setInput(int row, int column, const QString& typed);
    void setValue(int row, int column, const Value& value);
    // False, changing nothing, when the text is no valid formula.
    bool setFormula(int row, int column, const QString& formula);
    // A value and formula as they are (a formula's value is worked out again).
    void setCellContent(int row, int column, const Value& value, std::shared_ptr<const Formula> formula);
    void clearContents(const Range& range);
    // Contents, formats and merges of every cell.
    void clearAll();
    // A cell as stored (nullptr when it holds nothing).
    const Cell* cell(int row, int column) const;
    // Every stored cell of the block, row by row.
    void forEachCell(const Range& range,
                     const std::function<void(int row, int column, const Cell&)>& f) const;

    // --- Formats --------------------------------------------------------------------------
    const Style& style(int row, int column) const;
    int styleId(int row, int column) const;
    const Style& styleById(int id) const;
    // The distinct formats the cells of the block show (one entry: the block is uniform).
    QList<int> styleIdsIn(const Range& range) const;
    // The cell's own format.
    void setCellStyle(int row, int column, const Style& style);
    // Changes the format of every cell of the block through `change`.
    void format(const Range& range, const std::function<void(Style&)>& change);
    // Every cell edge of the block, the inside lines included.
    void setAllBorders(const Range& range, const std::function<void(Border&)>& change);
    // Raises the height of the block's rows that are too low for their largest font.
    void growRowsToFit(const Range& range);

    // --- Merged blocks --------------------------------------------------------------------
    const QList<Range>& merges() const { return m_merges; }
    std::optional<Range> mergeAt(int row, int column) const;
    // The block widened until it cuts no merged block in two.
    Range expandedToMerges(Range range) const;
    // Merges the block (widened as above) into one cell: the top-left cell keeps its content,
    // the others are cleared.
    void merge(const Range& range);
    // Adds merged blocks that overlap neither each other nor the sheet's own, as a reader does
    // that fills an empty sheet: no block is widened and no content moves. Single cells are
    // left out.
    void addDisjointMerges(const std::vector<Range>& blocks);
    // Splits every merged block that meets the range. False when there was none.
    bool unmerge(const Range& range);

    // --- Sizes in twips -------------------------------------------------------------------
    int rowHeight(int row) const;
    int columnWidth(int column) const;
    void setRowHeight(int row, int twips);
    void setColumnWidth(int column, int twips);
    // Rows and columns whose size differs from the default.
    const QMap<int, int>& rowHeights() const { return m_rowHeights; }
    const QMap<int, int>& columnWidths() const { return m_columnWidths; }

    // --- Rows and columns -----------------------------------------------------------------
    // Insertion is refused (false) when it would push content off the end of the sheet.
    bool insertRows(int at, int count);
    bool deleteRows(int at, int count);
    bool insertColumns(int at, int count);
    bool deleteColumns(int at, int count);

    // The block that holds every cell with content, every merged block and every empty cell
    // with a visible format (fill or border); A1 for an empty sheet.
    Range usedRange() const;
    bool isEmpty() const;

    // --- Change groups and undo -----------------------------------------------------------
    void beginGroup();
    void endGroup();
    class Group {
    public:
        explicit Group(Sheet& s) : m_s(s) { m_s.beginGroup(); }
        ~Group() { m_s.endGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        Sheet& m_s;
    };
    bool canUndo() const { return !m_undo.empty(); }
    // Reverses the last change group. False when there is none.
    bool undo();
    void clearUndo();
    // Off while a sheet is filled from a file: nothing of it can be undone, nothing is kept.
    void setUndoRecording(bool on) { m_recording = on; }
    static constexpr int kUndoDepth = 100;

    // Replaces everything with the contents of `other`, which is left empty. The undo history
    // is cleared; `changed` is not raised (nothing was edited).
    void takeContents(Sheet& other);

    void recalculate();

signals:
    // A change group changed the sheet (contents, formats, merges, sizes or lines).
    void changed();
    // Cells of this block show something new.
    void cellsChanged(const orvo::sheet::Range& range);
    // Merges, sizes or the lines themselves changed: everything may look different.
    void layoutChanged();
    void linesInserted(bool rows, int at, int count);
    void linesRemoved(bool rows, int at, int count);
    // The whole sheet was replaced (takeContents).
    void contentsReplaced();

private:
    struct ShiftRecord {
        std::vector<std::pair<quint32, Cell>> removed;
        std::vector<std::pair<quint32, std::shared_ptr<const Formula>>> formulas;
        QList<Range> merges;
        QMap<int, int> lineStyles;
        QMap<int, int> lineSizes;
    };

    int intern(const Style& s);
    void putCell(int row, int column, const Cell& cell);
    void setLineStyle(bool rows, int line, int id);
    void setMerges(const QList<Range>& merges);
    void setLineSize(bool rows, int line, int twips);
    void record(std::function<void()> undo);
    void touch(const Range& range);
    void markDirty(const Range& range);
    void touchLayout();
    // Keys of the stored cells inside the block, row by row.
    std::vector<quint32> keysIn(const Range& range) const;
    void recalcNow();
    void rebuildFormulaIndex();
    bool insertLines(bool rows, int at, int count);
    bool deleteLines(bool rows, int at, int count);
    ShiftRecord shiftLines(bool rows, int at, int count);
    void restoreShift(bool rows, int at, int count, const ShiftRecord& rec);
    void restyle(int row, int column, int id);
    void setOwnStyle(int row, int column, int id);
    void finishGroup();

    QHash<quint32, Cell> m_cells;
    QSet<quint32> m_formulaCells;
    std::vector<Style> m_styles;
    QHash<Style, int> m_styleIds;
    QMap<int, int> m_rowStyles;
    QMap<int, int> m_columnStyles;
    QMap<int, int> m_rowHeights;
    QMap<int, int> m_columnWidths;
    QList<Range> m_merges;

    std::deque<std::vector<std::function<void()>>> m_undo;
    std::vector<std::function<void()>> m_open;
    int m_depth = 0;
    bool m_undoing = false;
    bool m_recording = true;
    bool m_valuesDirty = false;
    bool m_layoutDirty = false;
    bool m_changed = false;
    std::optional<Range> m_dirty;
    mutable std::optional<Range> m_usedCache;
};

}  // namespace orvo::sheet
