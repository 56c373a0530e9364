#pragma once
// The sheet on screen: a table view over the whole sheet with column letters and row numbers,
// one rectangular selection with its active cell, the cells painted with their fonts, colours,
// alignment, borders and merges, and the sheet's own keys and menu: typing edits a cell (Enter
// moves down), Delete clears the selection, Ctrl+X/C/V cut, copy and paste, Ctrl+Z undoes the
// last change group; the context menu also inserts and deletes rows and columns.
//
// Only the cells in view are painted (paintedCells() counts them).
#include "platform/sheet/A1.h"

#include <QTableView>

class QMimeData;

namespace orvo::sheet {

class Sheet;
class SheetModel;

class SheetView : public QTableView {
    Q_OBJECT
public:
    // The view shows `sheet`, which it does not own.
    explicit SheetView(Sheet* sheet, QWidget* parent = nullptr);
    ~SheetView() override;

    Sheet* sheet() const { return m_sheet; }
    SheetModel* sheetModel() const { return m_model; }

    // The selected block, widened to the merged blocks it meets ("A1:C5", "3:5", "A:C").
    Range selectionRange() const;
    QString selectionAddress() const { return rangeAddress(selectionRange()); }
    CellRef activeCell() const;
    // Selects the block; the active cell is its top-left cell unless given.
    void select(const Range& range);
    void select(const Range& range, const CellRef& active);
    void selectCell(int row, int column) { select(Range::cell(row, column)); }

    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    void setHeadersVisible(bool on);

    // The sheet's own edit operations on the selection.
    void copy();
    void cut();
    bool paste();  // from the clipboard
    bool pasteFrom(const QMimeData& mime);
    bool undo();
    void clearSelectionContents();
    bool insertRows();
    bool deleteRows();
    bool insertColumns();
    bool deleteColumns();

    // Ends an open cell edit as leaving the cell would, keeping what was typed (a save or any
    // other command then sees it). False when no cell was being edited.
    bool finishEdit();

    // The text a cell shows at its width and in its font: a number that does not fit is rounded
    // to the cell's width, or shows as "###", never cut.
    QString shownText(int row, int column) const;

    qint64 paintedCells() const { return m_painted; }
    void resetPaintedCells() { m_painted = 0; }
    void countPainted() { ++m_painted; }

signals:
    // The selection or the active cell moved.
    void selectionMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // An open editor takes the windows' request to finish a pending edit (ui::finishPendingEdit).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncLayout();
    void onLinesChanged(bool rows, int at, int count, bool inserted);
    void onSectionResized(Qt::Orientation orientation, int logical, int newSize);
    bool refuseInsert();

    Sheet* m_sheet;
    SheetModel* m_model;
    bool m_gridLines = true;
    bool m_syncing = false;
    qint64 m_painted = 0;
    QList<int> m_sizedRows;
    QList<int> m_sizedColumns;
};

}  // namespace orvo::sheet
