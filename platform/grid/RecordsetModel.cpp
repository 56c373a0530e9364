/*
 * Presents a recordset to Qt views as a table, with an optional blank row after the last record,
 * and writes typed text back after checking it against the field's type. Model rows count from 0
 * and recordset positions from 1. Edits and deletions work on the recordset's current record, so
 * the cursor is set on the row before signals are raised or data is changed. The model's own row
 * changes are announced by begin and end calls around the change; when the recordset changes by
 * itself, the host has to call refreshValues(), or reset() if that returns false.
 */
#include "platform/grid/RecordsetModel.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Text.h"
#include "platform/db/Recordset.h"
#include "platform/db/Values.h"

#include <QDateTime>

#include <utility>

namespace orvo::grid {

using db::Recordset;

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {
    // Remembers how many rows the views were last told of, which refreshValues() compares with the
    // present count.
    const auto told = [this] { m_shownRows = rowCount(); };
    connect(this, &QAbstractItemModel::modelReset, this, told);
    connect(this, &QAbstractItemModel::rowsInserted, this, told);
    connect(this, &QAbstractItemModel::rowsRemoved, this, told);
}

void RecordsetModel::setRecordset(Recordset* recordset) {
    beginResetModel();
    // A reader belongs to the rows it continues, so a new binding drops it; setMoreRows() has to
    // come after setRecordset().
    m_more = nullptr;
    // A fetchMore() still reading sees the changed number and throws its rows away.
    ++m_binding;
    m_rs = recordset;
    m_alive = recordset ? recordset->lifetime() : std::weak_ptr<const void>();
    rebuildColumnsQuietly();
    endResetModel();
}

void RecordsetModel::setMoreRows(MoreRows more) {
    m_more = std::move(more);
    ++m_binding;
}

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_more && live() && live()->isOpen();
}

void RecordsetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The reader is kept aside while it reads: reading may run the event loop (a wait cursor, an
    // error shown), in which a view may ask for more again.
    MoreRows more = std::exchange(m_more, nullptr);
    const quint64 binding = m_binding;
    QList<QVariantList> rows = more();
    // Asked again after the read, during which the recordset may have been closed or replaced.
    Recordset* rs = live();
    // Rows of a reader replaced meanwhile belong to rows no longer shown.
    if (rows.isEmpty() || binding != m_binding || !rs || !rs->isOpen())
        return;
    // Only a read that brought rows puts the reader back. An empty one leaves m_more null, so
    // canFetchMore() answers false from then on and the reading is over.
    m_more = std::move(more);
    appendRows(std::move(rows));
}

void RecordsetModel::appendRows(QList<QVariantList> rows) {
    Recordset* rs = live();
    if (rows.isEmpty() || !rs || !rs->isOpen())
        return;
    // The new rows go before the blank row, which stays last.
    const int first = recordCount();
    // With 50 records and 20 new rows this announces rows 50 to 69, and a blank row moves from 50
    // to 70. An empty list has returned above, as it would give a last row before the first.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    for (QVariantList& row : rows)
        rs->appendRaw(std::move(row));
    endInsertRows();
}

// Sends no signals, so it has to run inside a model reset. Captions, widths, locks and other
// column settings are lost and start from their defaults.
void RecordsetModel::rebuildColumnsQuietly() {
    m_columns.clear();
    m_boundFields.clear();
    const db::Recordset* rs = live();
    if (!rs || !rs->isOpen())
        return;
    for (const db::Field& f : rs->fields()) {
        Column c;
        c.dataField = f.name;
        c.caption = f.name;
        c.width = m_defColWidth;
        m_columns.append(c);
        m_boundFields.append(f.name);
    }
}

void RecordsetModel::rebuildColumns() {
    beginResetModel();
    rebuildColumnsQuietly();
    endResetModel();
}

// Compares names by order and exact case, not types. With no open recordset the answer is true
// only if no fields were bound either.
bool RecordsetModel::sameFields() const {
    const db::Recordset* rs = live();
    if (!rs || !rs->isOpen())
        return m_boundFields.isEmpty();
    if (rs->fieldCount() != m_boundFields.size())
        return false;
    for (int f = 0; f < m_boundFields.size(); ++f)
        if (rs->field(f).name != m_boundFields.at(f))
            return false;
    return true;
}

void RecordsetModel::reset() {
    beginResetModel();
    // Columns are rebuilt only when the fields differ, so the host's column settings survive a
    // change of rows.
    if (!sameFields())
        rebuildColumnsQuietly();
    endResetModel();
}

bool RecordsetModel::refreshValues() {
    // False means that nothing was sent and the caller needs a reset: if the views know 10 rows
    // and the recordset now has 11, a mere change of values would leave them with the wrong count.
    if (!sameFields() || rowCount() != m_shownRows)
        return false;
    if (m_shownRows > 0 && !m_columns.isEmpty()) {
        emit dataChanged(index(0, 0), index(m_shownRows - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, m_shownRows - 1);
    }
    return true;
}

void RecordsetModel::refreshRow(int row) {
    if (row < 0 || row >= rowCount() || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Column* RecordsetModel::column(int index) {
    // The pointer leads into m_columns and holds only until the columns are rebuilt. Changes made
    // through it reach the views once columnsChanged() is called.
    return index >= 0 && index < m_columns.size() ? &m_columns[index] : nullptr;
}

Column* RecordsetModel::column(const QString& dataField) {
    return column(columnIndex(dataField));
}

int RecordsetModel::columnIndex(const QString& dataField) const {
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).dataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void RecordsetModel::columnsChanged() {
    if (m_columns.isEmpty())
        return;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Replaces widths set for single columns as well and sends no signal; the caller applies the new
// widths to its view.
void RecordsetModel::setDefColWidth(int twips) {
    m_defColWidth = twips;
    for (Column& c : m_columns)
        c.width = twips;
}

void RecordsetModel::setAllowAddNew(bool allow) {
    // Setting the same value again must not announce a second blank row or remove one that is not
    // there.
    if (allow == m_allowAddNew)
        return;
    const int blank = recordCount();
    if (allow) {
        beginInsertRows({}, blank, blank);
        // rowCount() depends on this flag, so it changes between the begin and end calls. With 10
        // records the blank row is row 10.
        m_allowAddNew = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, blank, blank);
        m_allowAddNew = false;
        endRemoveRows();
    }
}

void RecordsetModel::setAllowUpdate(bool allow) {
    m_allowUpdate = allow;
}

bool RecordsetModel::isAddNewRow(int row) const {
    const db::Recordset* rs = live();
    return m_allowAddNew && rs && rs->isOpen() && row == recordCount();
}

int RecordsetModel::recordCount() const {
    const db::Recordset* rs = live();
    return rs && rs->isOpen() ? rs->recordCount() : 0;
}

QVariant RecordsetModel::value(int row, int column) const {
    // The blank row has no record behind it and yields an invalid value, which is shown as empty
    // text.
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_columns.size())
        return {};
    return live()->valueAt(row + 1, column);
}

QString RecordsetModel::displayText(int row, int column) const {
    const QVariant v = value(row, column);
    if (!v.isValid() || v.isNull())
        return {};
    // A valid value can only have come from a live, open recordset, so live() needs no check here.
    const int type = live()->field(column).type;
    const QString& format = m_columns.at(column).numberFormat;
    if (db::isNumericType(type)) {
        if (!format.isEmpty())
            return core::formatNumber(v.toDouble(), format);
        if (type == db::adDouble || type == db::adSingle)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    if (db::isDateType(type)) {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is left out: 5 March 2024 0:00 gives "2024-3-5", while
        // 14:07:09 on that day gives "2024-3-5 14:07:09".
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-M-d"))
                                        : dt.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
    }
    if (type == db::adBoolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Const because only the recordset's cursor moves, not the model. A row outside the records,
// negative ones included, puts the cursor past the last record; with no records it stays where it
// is.
void RecordsetModel::moveTo(int row) const {
    db::Recordset* rs = live();
    if (!rs || !rs->isOpen())
        return;
    if (row >= 0 && row < recordCount()) {
        rs->setAbsolutePosition(row + 1);
    } else if (recordCount() > 0) {
        rs->moveLast();
        rs->moveNext();  // EOF: the blank row
    }
}

void RecordsetModel::setShade(const QColor& colour) {
    m_shade = colour;
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    const db::Recordset* rs = live();
    return recordCount() + (m_allowAddNew && rs && rs->isOpen() ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 without an open recordset, so the roles below can use live() unchecked.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return displayText(index.row(), index.column());
        case Qt::EditRole: {
            // The editor starts from the stored value as text, without the display format.
            const QVariant v = value(index.row(), index.column());
            if (!v.isValid() || v.isNull())
                return QString();
            const int type = live()->field(index.column()).type;
            if (type == db::adDouble || type == db::adSingle)
                return QString::number(v.toDouble(), 'g', 15);
            // Dates are edited in the form in which they are shown. Numbers are not: a cell
            // formatted as 1,234.50 opens as 1234.5.
            if (db::isDateType(type))
                return displayText(index.row(), index.column());
            return v.toString();
        }
        case Qt::TextAlignmentRole: {
            Alignment a = c.alignment;
            // General alignment follows the field's type, with numbers to the right and everything
            // else to the left.
            if (a == Alignment::General)
                a = db::isNumericType(live()->field(index.column()).type) ? Alignment::Right
                                                                          : Alignment::Left;
            const Qt::Alignment h = a == Alignment::Right    ? Qt::AlignRight
                                    : a == Alignment::Center ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole:
            if (c.shaded)
                return m_shade;
            return {};
        default:
            return {};
    }
}

// Returns true only once the value is in the record. Text that the field cannot hold raises
// dataError; a locked cell, a closed recordset or an empty entry in the blank row returns false
// without a signal.
bool RecordsetModel::setData(const QModelIndex& index, const QVariant& input, int role) {
    db::Recordset* rs = live();
    if (role != Qt::EditRole || !index.isValid() || !rs || !rs->isOpen())
        return false;
    const int row = index.row(), col = index.column();
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    const db::Field& field = rs->field(col);
    const QString text = input.toString();
    // Nothing typed into the blank row starts no record: a blank new row is never a record.
    if (isAddNewRow(row) && text.isEmpty())
        return false;
    // The typed check: what the field cannot hold is refused before anything changes. No field
    // holds a control character (a pasted NUL would break the statement or cut the text).
    if (core::hasControlCharacters(text)) {
        emit dataError(row, col, text);
        return false;
    }
    QVariant stored;
    // Emptying a number, date or other non-text cell stores null, while empty text in a text field
    // goes through the conversion below.
    if (input.isNull() || (text.isEmpty() && !db::isTextType(field.type))) {
        stored = QVariant();
    } else {
        bool ok = true;
        stored = db::values::toType(text, field.type, &ok);
        // The length limit counts only for text fields with a positive size: 11 characters in a
        // field of size 10 are refused, not cut.
        if (ok && db::isTextType(field.type) && field.definedSize > 0 && text.size() > field.definedSize)
            ok = false;
        if (!ok) {
            emit dataError(row, col, text);
            return false;
        }
    }
    if (isAddNewRow(row)) {
        beginInsertRows({}, row + 1, row + 1);  // the record takes the blank row; a new blank row follows
        rs->addNew();
        endInsertRows();
        // Raised after the insertion has been completed, so that a listener finds rows and records
        // in step.
        emit addedNew(row);
        // Listeners and views may have moved the cursor during the insertion, and setValue() below
        // writes to the current record.
        moveTo(row);
    } else {
        moveTo(row);
    }
    rs->setValue(col, stored);
    emit valueStored(row, col);
    refreshRow(row);  // the host may have changed other cells of the record
    return true;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        return {};
    }
    if (role == Qt::DisplayRole)
        return isAddNewRow(section) ? QStringLiteral("*") : QString();
    return {};
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const bool blank = isAddNewRow(index.row());
    // The blank row can be typed into even while updates are off, so adding records does not
    // depend on permission to change them; a locked column refuses both.
    if (!m_columns.at(index.column()).locked && (blank || m_allowUpdate))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::deleteRecord(int row) {
    db::Recordset* rs = live();
    if (!rs || row < 0 || row >= recordCount())
        return false;
    // Handlers of beforeDelete() find the record in question as the current one. If they cancel,
    // the cursor is not moved back to where it was.
    moveTo(row);
    bool cancel = false;
    emit beforeDelete(row, &cancel);
    if (cancel)
        return false;
    beginRemoveRows({}, row, row);
    // A view moves its current cell off the row while it is told, and the cursor follows the
    // current cell: the cursor is set on the row again, after the views have been told.
    moveTo(row);
    rs->deleteCurrent();
    endRemoveRows();
    // The cursor takes the record that moved up into the gap, or the new last one: deleting row 4
    // of 5 records leaves 4, and min(4, 3) gives row 3.
    if (recordCount() > 0)
        moveTo(qMin(row, recordCount() - 1));
    // The number is that of the deleted row, which may now be the blank row or past the end.
    emit afterDelete(row);
    return true;
}

}  // namespace orvo::grid
