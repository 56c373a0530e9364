/*
 * Adapts a sheet to Qt's table model without keeping any cell data of its own: reads and typed
 * input go straight to the sheet. Views learn of a change from the sheet's cellsChanged signal,
 * which is passed on as dataChanged, so setData emits nothing itself.
 */
#include "platform/sheet/SheetModel.h"

#include "platform/sheet/Sheet.h"

#include <QFont>

namespace orvo::sheet {

SheetModel::SheetModel(Sheet* sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet) {
    connect(m_sheet, &Sheet::cellsChanged, this, &SheetModel::onCellsChanged);
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    // A table is flat: a valid parent is a cell, and cells have no children, so only the root
    // reports a size.
    return parent.isValid() ? 0 : kMaxRows;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kMaxColumns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Qt counts from 0 and the sheet from 1, so index (0, 0) is read as A1.
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    switch (role) {
        case Qt::DisplayRole:
            return m_sheet->text(row, col);
        case Qt::EditRole:
            return m_sheet->editText(row, col);
        case Qt::FontRole:
            return m_sheet->style(row, col).font();
        default:
            return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_sheet->setInput(index.row() + 1, index.column() + 1, value.toString());
    return true;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole)
        return orientation == Qt::Horizontal ? columnLetters(section + 1) : QString::number(section + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void SheetModel::onCellsChanged(const Range& r) {
    // Both corners are inclusive on either side, so sheet rows 2 to 4 become model rows 1 to 3.
    emit dataChanged(index(r.top - 1, r.left - 1), index(r.bottom - 1, r.right - 1));
}

}  // namespace orvo::sheet
