#pragma once
// The pivot engine: a pure function from the rows of a Source and a Layout to a pivot table.
//
// It groups by hashing the rows' member numbers once (never by asking the database again): each
// row finds its place in the row tree and the column tree (one level per field), its values are
// added into the cell of its two innermost places, and the cells are then rolled up into every
// subtotal and grand total. A member that the filter checklists leave out leaves its rows out of
// every figure.
//
//   auto result = compute(source, layout);
//   for (item of result.items(Axis::Rows)) ... result.value(rowItem, columnItem, dataIndex)
//
// Summaries: Sum and Average of the numbers (no number: empty), Count of the values that are not
// NULL, Min and Max in member order (numbers by value, text by code point). A cell without rows is
// empty, whatever the summary.
#include "platform/pivot/FlatIndex.h"
#include "platform/pivot/Layout.h"
#include "platform/pivot/Source.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace orvo::pivot {

enum class Axis { Rows = 0, Columns = 1 };

enum class ItemKind {
    Member,      // a member of the innermost field, or a collapsed member of an outer one
    Subtotal,    // the total of an expanded member of an outer field, after its inner members
    GrandTotal,  // the total of the whole axis (also the one item of an axis without fields)
};

// A place in the row or column tree: the root (the grand total) or a member under its parent.
struct AxisNode {
    int parent = -1;  // -1 for the root
    int level = 0;    // 0 the root; 1 the outermost field's members, 2 the next, ...
    int member = -1;  // the member number in its field's column; -1 for the root
    bool collapsed = false;
    std::vector<int> children;  // in display order
};

// One line (row axis) or one column group (column axis) of the pivot as it shows.
struct AxisItem {
    int node = 0;
    ItemKind kind = ItemKind::Member;
};

class Result {
public:
    const Source& source() const { return *m_source; }
    std::shared_ptr<const Source> sourcePtr() const { return m_source; }
    // The layout as it was computed: fields whose column the source lacks are left out.
    const Layout& layout() const { return m_layout; }

    int fieldCount(Axis axis) const { return int(m_axisColumns[int(axis)].size()); }
    const AxisField& field(Axis axis, int index) const;  // index 0 = the outermost field
    int fieldColumn(Axis axis, int index) const { return m_axisColumns[int(axis)][size_t(index)]; }
    int dataCount() const { return int(m_dataColumns.size()); }
    int dataColumn(int index) const { return m_dataColumns[size_t(index)]; }

    const std::vector<AxisNode>& nodes(Axis axis) const { return m_nodes[int(axis)]; }
    const AxisNode& node(Axis axis, int id) const { return m_nodes[int(axis)][size_t(id)]; }
    const QList<AxisItem>& items(Axis axis) const { return m_items[int(axis)]; }
    // The node's ancestor at a level (the node itself at its own level); -1 above the root.
    int ancestor(Axis axis, int node, int level) const;
    // The display text of a member node: empty for the root, "(空白)" for the NULL member.
    QString memberText(Axis axis, int node) const;
    QString memberKey(Axis axis, int node) const;

    // The summary of one data field for a line and a column group; an empty QVariant when no row
    // falls into that cell.
    QVariant value(int rowItem, int columnItem, int dataIndex) const;
    QVariant nodeValue(int rowNode, int columnNode, int dataIndex) const;

    // Source rows that passed the filter checklists.
    qint64 rowsIncluded() const { return m_rowsIncluded; }
    // Rough bytes held, for the benchmark's figures.
    qint64 memoryUsed() const;

private:
    friend Result compute(std::shared_ptr<const Source> source, const Layout& layout);
    struct Acc {
        qint64 rows = 0;
        qint64 count = 0;  // values that are not NULL
        qint64 numericCount = 0;
        double sum = 0;
        int32_t minCode = -1;
        int32_t maxCode = -1;
    };
    void merge(Acc& into, const Acc& from) const;

    std::shared_ptr<const Source> m_source;
    Layout m_layout;
    std::vector<int> m_axisColumns[2];
    std::vector<int> m_dataColumns;
    std::vector<AxisNode> m_nodes[2];
    QList<AxisItem> m_items[2];
    FlatIndex m_cellIndex;     // (row node, column node) -> cell number
    LargeVector<Acc> m_cells;  // cell number * dataCount() + data index
    qint64 m_rowsIncluded = 0;
};

Result compute(std::shared_ptr<const Source> source, const Layout& layout);

}  // namespace orvo::pivot
