#pragma once
// The pivot table as a grid of cells, the way it shows and copies: header rows over the column
// groups, header columns left of the lines, then the figures.
//
//   row 0             the caption row: the data field's caption in the corner (one data field),
//                     the column fields' names over the figures
//   next rows         one per column field: the column members; a last one with the data fields'
//                     captions when there are several data fields
//   last header row   the row fields' names in the corner
//   header columns    one per row field: the row members, each shown on the first line of its
//                     group; "<member> 汇总" on subtotal lines, "总计" on the grand total line
//   figures           one column per column group and data field
//
// Cells are computed on demand, so that a surface can ask only for the ones it paints.
#include "platform/pivot/Engine.h"

#include <QRect>
#include <QString>

#include <memory>

namespace orvo::pivot {

enum class CellKind {
    Empty,
    Caption,       // a field's name or a data field's caption
    ColumnHeader,  // a column member, subtotal or grand total label
    RowHeader,     // a row member, subtotal or grand total label
    Value,         // a figure of a member line and member column
    TotalValue,    // a figure of a subtotal or grand total line or column
};

struct GridCell {
    QString text;
    CellKind kind = CellKind::Empty;
    bool total = false;       // a subtotal or grand total label
    bool numeric = false;     // right-aligned
    bool expandable = false;  // a member of an outer field, which can be collapsed and expanded
    bool collapsed = false;
    Axis axis = Axis::Rows;  // headers: the axis and node they label
    int node = -1;
    int level = 0;  // headers: the field level (1 = outermost)
};

QString subtotalCaption(const QString& memberText);  // "<member> 汇总"
QString grandTotalCaption();                         // "总计"

class GridModel {
public:
    GridModel() = default;
    explicit GridModel(std::shared_ptr<const Result> result);

    const Result* result() const { return m_result.get(); }
    std::shared_ptr<const Result> resultPtr() const { return m_result; }

    int rowCount() const { return m_result ? m_headerRows + int(m_result->items(Axis::Rows).size()) : 0; }
    int columnCount() const { return m_result ? m_headerColumns + m_columnItems * m_dataSlots : 0; }
    int headerRows() const { return m_headerRows; }
    int headerColumns() const { return m_headerColumns; }

    GridCell cell(int row, int column) const;

    // The cells of a rectangle of the grid (the whole grid when the rectangle is null), as
    // tab-separated lines and as an HTML table.
    QString toTsv(const QRect& cells = QRect()) const;
    QString toHtml(const QRect& cells = QRect()) const;

private:
    GridCell headerCell(Axis axis, int itemIndex, int level) const;
    GridCell captionCell(int row, int column) const;

    std::shared_ptr<const Result> m_result;
    int m_headerRows = 0;
    int m_headerColumns = 0;
    int m_columnItems = 0;
    int m_dataSlots = 1;
    int m_columnLevels = 0;  // column fields, plus one for the data captions of several data fields
};

}  // namespace orvo::pivot
