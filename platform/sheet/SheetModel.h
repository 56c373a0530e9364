#pragma once
// The sheet seen by Qt's item views: one item per cell of the whole sheet, headers with the
// column letters and row numbers. Display gives the shown text, Edit the formula or value in
// full; writing Edit enters a typed text (one change group). Formats are read by the view's
// delegate from the sheet itself.
#include <QAbstractTableModel>

namespace orvo::sheet {

class Sheet;
struct Range;

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(Sheet* sheet, QObject* parent = nullptr);

    Sheet* sheet() const { return m_sheet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void onCellsChanged(const Range& range);

    Sheet* m_sheet;
};

}  // namespace orvo::sheet
