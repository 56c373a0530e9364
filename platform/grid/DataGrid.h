#pragma once
// The data grid of the client's windows: document line grids, statistics grids, the dictionary
// and the role assignment. It shows a recordset of the window's through one RecordsetModel (no
// widget per cell), with a caption above the headings, a record selector at the left of each row
// and, where allowed, a blank row at the bottom in which the user starts a new record.
//
// The grid and the recordset share one current row: moving in the grid moves the recordset's
// cursor, and after the host has moved the cursor itself (walking the rows in a check) refresh()
// brings the grid onto the recordset's current row.
//
// Editing: typing into a cell (or F2, or a double click) starts an edit; Enter, Tab, an arrow
// key, a click elsewhere or a tool's click (PendingEdit.h) stores it, Esc cancels it; each ends
// with afterColEdit. Enter, Tab and Shift+Tab store the text before any key typed after them is
// handled, so that keys typed ahead of the screen each reach their own cell. Tab moves to the
// next cell and from the last cell of a row to the first of the next, without starting an edit
// there; the blank row becomes a record only once something is typed into it. A record selected
// by its selector is deleted with Delete. What the grid does is announced through the signals
// below, in the order the windows rely on; the grid never shows a message of its own: a typed
// value that the field cannot hold raises dataError and is not stored. On Enter or Tab its editor
// stays open on the cell, holding the text for correcting; otherwise a record's cell keeps it as
// refused (refusedValue, shown in the cell) until the cell is corrected, emptied or its value
// deleted, while the blank row drops it.
#include "platform/grid/Column.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QTableView;

namespace orvo::db {
class Recordset;
}

namespace orvo::grid {

class DropDown;
class RecordsetModel;
class GridView;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- Binding --------------------------------------------------------------------------------
    // Binds the recordset (not owned; nullptr unbinds) and builds one column per field: heading
    // the field name, width defColWidth, visible. The grid stands on the recordset's current row.
    void setDataSource(db::Recordset* recordset);
    db::Recordset* dataSource() const;
    // Builds the columns again from the recordset's fields (as a fresh bind does).
    void rebind();
    // The recordset's rows or values changed: shows them again, keeps the columns (unless the
    // fields changed) and stands on the recordset's current row.
    void refresh();

    // --- Columns (by data field, ignoring case; a name that no column has is ignored) -----------
    int columnCount() const;
    const Column* column(int index) const;
    const Column* column(const QString& dataField) const;
    int columnIndex(const QString& dataField) const;
    void setColumnCaption(const QString& dataField, const QString& caption);
    void setColumnWidth(const QString& dataField, int twips);
    void setColumnVisible(const QString& dataField, bool visible);
    void setColumnAlignment(const QString& dataField, Alignment alignment);
    void setNumberFormat(const QString& dataField, const QString& format);
    void setColumnLocked(const QString& dataField, bool locked);
    void setAllColumnsLocked(bool locked);
    void setColumnAllowSizing(const QString& dataField, bool allow);
    void setColumnShaded(const QString& dataField, bool shaded);
    void setColumnDropDown(const QString& dataField, DropDown* dropDown);
    // Width of every column from now on, the present ones included (twips).
    void setDefColWidth(int twips);
    int defColWidth() const;

    // --- Look and permissions -------------------------------------------------------------------
    void setCaption(const QString& caption);  // empty hides the caption bar
    QString caption() const;
    void setHeadFontBold(bool bold);
    void setAllowAddNew(bool allow);
    bool allowAddNew() const;
    void setAllowDelete(bool allow);
    bool allowDelete() const { return m_allowDelete; }
    void setAllowUpdate(bool allow);
    bool allowUpdate() const;

    // --- Current cell ---------------------------------------------------------------------------
    int row() const;  // 0-based; the blank row is recordCount(); -1 without rows
    int col() const;  // column index; -1 without columns
    void setCurrentCell(int row, int col);
    bool isEditing() const;
    QLineEdit* editor() const;  // the open cell editor, if any
    // The drop-down of the current column, opened for the current cell (starts an edit).
    bool openDropDown();
    // Moves the keyboard focus into the grid.
    void focusGrid();
    // While on, every column is shown as wide as the rows it holds need (within a bound), its
    // set width the least; the set widths themselves stay as they are.
    void setFitColumnsToContent(bool on);
    bool fitColumnsToContent() const { return m_fitColumns; }

    // --- Refused values ---------------------------------------------------------------------------
    // A typed value that its field refused (dataError) in a record stays the grid's open matter
    // until that cell takes a value, its edit is cancelled, Delete forgets it or its record goes:
    // a window's save asks for it and does not go on. The blank row never keeps one.
    struct Refused {
        int row = -1;
        int col = -1;
        QString text;
    };
    std::optional<Refused> refusedValue() const { return m_refused; }
    // Stands on the refused cell and opens its editor holding the refused text, to be corrected.
    void editRefused();
    // Forgets the refused value (the window replaced the rows).
    void clearRefused() { m_refused.reset(); }

    RecordsetModel* model() const { return m_model; }
    QTableView* view() const;

signals:
    void headClick(int col);
    void rowColChange(int lastRow, int lastCol);
    // An edit of the current cell is about to start; set *cancel to refuse it.
    void beforeColEdit(int col, bool* cancel);
    // The text in the cell editor changed (typing or a pick).
    void change();
    // A typed value has been stored in the record (the record is current).
    void afterColUpdate(int col);
    // An edit ended: stored, refused or cancelled.
    void afterColEdit(int col);
    // The user started a new record in the blank row; it is current and still empty.
    void onAddNew();
    // A record is about to be deleted (it is current); set *cancel to keep it.
    void beforeDelete(bool* cancel);
    void afterDelete();
    // A typed value does not fit its field; it was not stored and the grid showed nothing.
    void dataError(int col, const QString& text);
    // A character key typed in the grid or its cell editor.
    void keyPress(const QString& character);
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridView;
    friend class CellDelegate;
    void applyColumn(int index);
    void applyColumns();
    // Stands on the recordset's current row, in the current column (or the one given when there
    // is none, as after a reset).
    void followRecordset(int preferredCol = -1);
    // The refused value of the cell is forgotten (the user deleted it).
    void forgetRefused(int row, int col);
    bool ownsWidget(const QWidget* w) const;
    void editorCreated(QLineEdit* editor, int row, int col);
    // The cell editor has closed: the edit is over (afterColEdit).
    void editorClosed(QWidget* editor, bool reverted);
    void deleteSelectedRecords();

    RecordsetModel* m_model = nullptr;
    GridView* m_view = nullptr;
    QLabel* m_caption = nullptr;
    QFont m_headFont;
    bool m_allowDelete = false;
    bool m_hasFocus = false;
    bool m_fitColumns = false;
    int m_lastRow = -1;
    int m_lastCol = -1;
    QPointer<QLineEdit> m_editor;
    int m_editorRow = -1;
    int m_editorCol = -1;
    std::optional<Refused> m_refused;
    bool m_commitRefused = false;  // the last value the editor stored was refused
    bool m_reporting = false;      // a refusal is being told (dataError)
};

}  // namespace orvo::grid
