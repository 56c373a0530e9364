#pragma once
// The one table model over a recordset: the data grid, its drop-down lists and the list windows'
// list views all show their rows through it. Row r is the recordset's visible row r + 1 (under
// its filter and sort); column c is field c. Reading cells never moves the recordset's cursor,
// so showing 100,000 rows costs nothing but the rows on screen.
//
// The recordset belongs to the window; the model only points at it. Whoever changes the
// recordset behind the model's back (new rows, filter, sort, another recordset) calls reset(),
// or refreshRow() when only the values of one row changed.
//
// Editing goes through setData, which checks the typed text against the field's type and size:
// text that the field cannot hold (too long, not of its type, or holding a control character
// other than tab and line breaks) is refused and reported through dataError (nothing is stored
// and no message is shown; the host decides what to say). An emptied cell of a field that is not
// text stores Null; an empty text in the blank row stores nothing (no record starts).
#include "platform/grid/Column.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

#include <functional>
#include <memory>

namespace orvo::db {
class Recordset;
}

namespace orvo::grid {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    // Not owned; nullptr shows nothing. Rebuilds the columns from the fields. A recordset that is
    // gone (its window's members go before the window's widgets) is as none: nothing reads it and
    // no typed value is stored into it, whatever a closing editor commits on the way out.
    void setRecordset(db::Recordset* recordset);
    db::Recordset* recordset() const { return live(); }
    // The recordset changed (rows, filter, sort, values). Keeps the columns while the fields are
    // the same ones; otherwise rebuilds them (captions = field names, widths = defColWidth).
    void reset();
    // The recordset's values changed but not its rows or fields: shows them again without a reset,
    // so that an open cell editor stays. False (and nothing done) when the rows or fields changed.
    bool refreshValues();
    void refreshRow(int row);
    // Rebuilds the columns from the recordset's fields, as a fresh bind does.
    void rebuildColumns();

    // Rows read as they are scrolled to: while a reader is set, a view that shows the last row
    // asks for more (fetchMore), and the rows the reader gives are appended to the recordset and
    // told to the views. A reader that gives no rows has no more and is dropped; so is the reader
    // when another recordset is bound.
    using MoreRows = std::function<QList<QVariantList>()>;
    void setMoreRows(MoreRows more);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Appends rows to the recordset (after its last row) and tells the views.
    void appendRows(QList<QVariantList> rows);

    // One column per field, in field order.
    QList<Column>& columns() { return m_columns; }
    const QList<Column>& columns() const { return m_columns; }
    Column* column(int index);
    Column* column(const QString& dataField);  // ignores case; nullptr when absent
    int columnIndex(const QString& dataField) const;
    // Tells the views that column settings (captions, formats, locks) changed.
    void columnsChanged();

    int defColWidth() const { return m_defColWidth; }  // twips
    void setDefColWidth(int twips);

    // The blank row under the last record where the user starts a new one.
    bool allowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool allow);
    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool allow);
    bool isAddNewRow(int row) const;  // the blank row
    int recordCount() const;          // rows of the recordset, without the blank row

    // The value of a cell (Null for the blank row or outside the rows).
    QVariant value(int row, int column) const;
    // The text a cell shows (its column's number format applied).
    QString displayText(int row, int column) const;
    // Moves the recordset's cursor to the row (EOF for the blank row).
    void moveTo(int row) const;

    // The read-only shade of shaded columns.
    QColor shade() const { return m_shade; }
    void setShade(const QColor& colour);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Removes one record (not the blank row): moves to it, asks beforeDelete, deletes it.
    // False when there was nothing to delete or the host cancelled.
    bool deleteRecord(int row);

signals:
    // The user starts a new record in the blank row; the record exists and is current.
    void addedNew(int row);
    // A typed value was stored in the field (the record is current).
    void valueStored(int row, int column);
    // A typed value does not fit the field; nothing was stored.
    void dataError(int row, int column, const QString& text);
    // A record is about to be deleted (it is current); set *cancel to keep it.
    void beforeDelete(int row, bool* cancel);
    void afterDelete(int row);

private:
    db::Recordset* live() const { return m_rs && !m_alive.expired() ? m_rs : nullptr; }
    bool sameFields() const;
    void rebuildColumnsQuietly();

    db::Recordset* m_rs = nullptr;
    std::weak_ptr<const void> m_alive;  // the recordset's lifetime
    QList<Column> m_columns;
    QList<QString> m_boundFields;  // field names the columns were built for
    int m_shownRows = 0;           // the rows the views were last told of
    MoreRows m_more;               // reads the rows after the last one read, see setMoreRows
    quint64 m_binding = 0;         // counts the recordsets and readers set
    int m_defColWidth = 1440;
    bool m_allowAddNew = false;
    bool m_allowUpdate = true;
    QColor m_shade{0xD4, 0xD0, 0xC8};  // the grid's dead-area grey
};

}  // namespace orvo::grid
