/*
 * Computes a pivot table from the rows of a source and answers lookups on the result. A first pass
 * over the rows finds each row's leaf in a row tree and a column tree, and a second one
 * accumulates the values of each pair of leaves. Those leaf cells are then merged into all pairs
 * of their ancestors, so totals need no further look at the rows. Last, the trees are sorted and
 * flattened into the items shown on each axis. Node numbers tie it together: they index the node
 * lists, form the cell keys in pairs, and 0 is the root, which stands for the grand total.
 */
#include "platform/pivot/Engine.h"

#include <algorithm>
#include <cmath>

namespace orvo::pivot {

namespace {

// Leaf cells are kept in a plain array indexed by the two node numbers while that array stays
// small (about 40 MB at most); beyond that (high-cardinality fields on both axes) only the cells
// that occur are kept, found through a hash index.
constexpr size_t kDenseCellLimit = size_t(1) << 20;

// One axis' tree under construction: level 1 by direct index, deeper levels by hash.
struct TreeBuilder {
    // The result's own node list, filled in place. A node's number is its index here, so it stays
    // valid when the vector grows, while a reference to a node does not.
    std::vector<AxisNode>& nodes;
    std::vector<int32_t> firstLevel;  // member -> node
    // Maps (parent, member) to a node from level 2 down. The parent belongs in the key because the
    // same member under two parents makes two nodes.
    FlatIndex deeper;

    // The root must go in first to get number 0. An axis without fields passes 0 members and keeps
    // the root as its only node.
    TreeBuilder(std::vector<AxisNode>& n, int firstLevelMembers)
        : nodes(n), firstLevel(size_t(std::max(firstLevelMembers, 0)), -1) {
        nodes.clear();
        nodes.push_back(AxisNode{});
    }

    // Gives the node of a member under a parent, adding it at its first occurrence. Nodes are thus
    // numbered in the order the rows bring them; the display order is made later by sorting the
    // child lists.
    int child(int parent, int level, int32_t member) {
        if (level == 1) {
            // Every level 1 node hangs from the root, so the member alone identifies it and no
            // hashing is needed.
            int32_t& n = firstLevel[size_t(member)];
            if (n < 0)
                n = add(parent, level, member);
            return n;
        }
        bool inserted = false;
        // The index stores the number the node is about to get, the current size of the list. That
        // holds only because add follows at once when the pair is new.
        const int32_t id = deeper.findOrInsert(FlatIndex::pack(uint32_t(parent), uint32_t(member)),
                                               int32_t(nodes.size()), &inserted);
        if (inserted)
            add(parent, level, member);
        return id;
    }
    int add(int parent, int level, int32_t member) {
        AxisNode node;
        node.parent = parent;
        node.level = level;
        node.member = member;
        nodes.push_back(node);
        // The parent is looked up again by number after the push, which may have moved the whole
        // list.
        nodes[size_t(parent)].children.push_back(int(nodes.size() - 1));
        return int(nodes.size() - 1);
    }
};

}  // namespace

const AxisField& Result::field(Axis axis, int index) const {
    return axis == Axis::Rows ? m_layout.rows.at(index) : m_layout.columns.at(index);
}

// Climbs until the node is at the wanted level or above it. A node already there is returned
// unchanged, and so is a negative number.
int Result::ancestor(Axis axis, int node, int level) const {
    const std::vector<AxisNode>& nodes = m_nodes[int(axis)];
    while (node >= 0 && nodes[size_t(node)].level > level)
        node = nodes[size_t(node)].parent;
    return node;
}

QString Result::memberText(Axis axis, int node) const {
    const AxisNode& n = m_nodes[int(axis)][size_t(node)];
    if (n.level == 0)
        return {};
    // Level 1 shows field 0, hence the level less one; the root has no field and was answered
    // above.
    const QVariant& value = m_source->member(fieldColumn(axis, n.level - 1), n.member);
    return value.isNull() ? blankMemberCaption() : pivot::memberText(value);
}

QString Result::memberKey(Axis axis, int node) const {
    const AxisNode& n = m_nodes[int(axis)][size_t(node)];
    if (n.level == 0)
        return {};
    return m_source->memberKey(fieldColumn(axis, n.level - 1), n.member);
}

QVariant Result::value(int rowItem, int columnItem, int dataIndex) const {
    return nodeValue(m_items[0].at(rowItem).node, m_items[1].at(columnItem).node, dataIndex);
}

// Takes any pair of nodes, so subtotals and grand totals are read like leaf cells. A pair in which
// no included row falls has no cell and gives an empty value, not zero.
QVariant Result::nodeValue(int rowNode, int columnNode, int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= dataCount())
        return {};
    const int32_t cell = m_cellIndex.find(FlatIndex::pack(uint32_t(rowNode), uint32_t(columnNode)));
    if (cell < 0)
        return {};
    // The accumulators of a cell lie side by side, one per data field: with 3 data fields, field 1
    // of cell 4 is at 4 * 3 + 1 = 13.
    const Acc& a = m_cells[size_t(cell) * m_dataColumns.size() + size_t(dataIndex)];
    switch (m_layout.data.at(dataIndex).aggregate) {
        case Aggregate::Sum:
            // Without a single number the sum is empty rather than 0, whereas Count does give 0
            // for a cell that holds only blanks.
            return a.numericCount > 0 ? QVariant(a.sum) : QVariant();
        case Aggregate::Count:
            return QVariant(a.count);
        case Aggregate::Average:
            return a.numericCount > 0 ? QVariant(a.sum / double(a.numericCount)) : QVariant();
        case Aggregate::Min:
            return a.minCode >= 0 ? m_source->member(m_dataColumns[size_t(dataIndex)], a.minCode)
                                  : QVariant();
        case Aggregate::Max:
            return a.maxCode >= 0 ? m_source->member(m_dataColumns[size_t(dataIndex)], a.maxCode)
                                  : QVariant();
    }
    return {};
}

// Counts reserved capacity rather than used size. The source, which the result shares, is not
// included.
qint64 Result::memoryUsed() const {
    qint64 bytes = sizeof(Result) + qint64(m_cellIndex.bytes()) + qint64(m_cells.capacity() * sizeof(Acc));
    for (int a = 0; a < 2; ++a) {
        bytes += qint64(m_nodes[a].capacity() * sizeof(AxisNode) +
                        size_t(m_items[a].capacity()) * sizeof(AxisItem));
        for (const AxisNode& n : m_nodes[a])
            bytes += qint64(n.children.capacity() * sizeof(int));
    }
    return bytes;
}

// Adds one accumulator to another. Averages are kept as sum and count because they cannot be
// merged themselves: two values averaging 10 and one value of 40 make 60 / 3 = 20, not 25.
void Result::merge(Acc& into, const Acc& from) const {
    into.rows += from.rows;
    into.count += from.count;
    into.numericCount += from.numericCount;
    into.sum += from.sum;
    // A negative code means no value yet. The minimum has to test for it, as -1 would win against
    // every real code; the maximum needs no such test on its own side.
    if (from.minCode >= 0 && (into.minCode < 0 || from.minCode < into.minCode))
        into.minCode = from.minCode;
    if (from.maxCode >= 0 && from.maxCode > into.maxCode)
        into.maxCode = from.maxCode;
}

// A null source is computed as an empty one. The result holds on to the source because captions,
// minimum and maximum are read from it later.
Result compute(std::shared_ptr<const Source> source, const Layout& layout) {
    Result r;
    r.m_source = source ? std::move(source) : std::make_shared<const Source>();
    const Source& src = *r.m_source;

    // The layout as it can be computed: fields of columns the source has, each axis column once.
    QSet<int> placed;
    auto resolveAxis = [&](const QList<AxisField>& in, QList<AxisField>& out, std::vector<int>* columns) {
        out.clear();
        for (const AxisField& f : in) {
            const int c = src.columnIndex(f.name);
            if (c < 0 || placed.contains(c))
                continue;
            placed.insert(c);
            out.append(f);
            if (columns)
                columns->push_back(c);
        }
    };
    r.m_layout.rowGrandTotals = layout.rowGrandTotals;
    r.m_layout.columnGrandTotals = layout.columnGrandTotals;
    // The order decides who keeps a column named twice: rows before columns before filters. The
    // column numbers are collected in step with the kept fields, so both lists share their
    // indexes.
    resolveAxis(layout.rows, r.m_layout.rows, &r.m_axisColumns[0]);
    resolveAxis(layout.columns, r.m_layout.columns, &r.m_axisColumns[1]);
    resolveAxis(layout.filters, r.m_layout.filters, nullptr);
    // Data fields are not checked against the placed columns: one column may be grouped by and
    // summed, or appear twice with different aggregates.
    for (const DataField& f : layout.data) {
        const int c = src.columnIndex(f.name);
        if (c < 0)
            continue;
        r.m_layout.data.append(f);
        r.m_dataColumns.push_back(c);
    }

    // The filter checklists: a mask over the members of every field that hides some.
    struct Mask {
        const int32_t* codes;
        std::vector<char> hidden;
    };
    std::vector<Mask> masks;
    auto addMasks = [&](const QList<AxisField>& fields) {
        for (const AxisField& f : fields) {
            if (f.hidden.isEmpty())
                continue;
            const int c = src.columnIndex(f.name);
            Mask m{src.codes(c), std::vector<char>(size_t(src.memberCount(c)), 0)};
            // A mask is kept only when a hidden key occurs in this source, so outdated keys cost
            // nothing in the loop over the rows.
            bool any = false;
            for (int member = 0; member < src.memberCount(c); ++member) {
                if (f.hidden.contains(src.memberKey(c, member))) {
                    m.hidden[size_t(member)] = 1;
                    any = true;
                }
            }
            if (any)
                masks.push_back(std::move(m));
        }
    };
    addMasks(r.m_layout.rows);
    addMasks(r.m_layout.columns);
    addMasks(r.m_layout.filters);

    // Pass 1: each row's leaf in the row tree and in the column tree (-1: filtered out).
    const int rowLevels = int(r.m_axisColumns[0].size());
    const int colLevels = int(r.m_axisColumns[1].size());
    TreeBuilder rowTree(r.m_nodes[0], rowLevels > 0 ? src.memberCount(r.m_axisColumns[0][0]) : 0);
    TreeBuilder colTree(r.m_nodes[1], colLevels > 0 ? src.memberCount(r.m_axisColumns[1][0]) : 0);
    std::vector<const int32_t*> rowCodes, colCodes;
    for (int c : r.m_axisColumns[0])
        rowCodes.push_back(src.codes(c));
    for (int c : r.m_axisColumns[1])
        colCodes.push_back(src.codes(c));

    const size_t n = size_t(src.rowCount());
    ColumnArray<int32_t> rowLeaf, colLeaf;
    rowLeaf.assign(n, 0);
    colLeaf.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        bool keep = true;
        for (const Mask& m : masks) {
            if (m.hidden[size_t(m.codes[i])]) {
                keep = false;
                break;
            }
        }
        if (!keep) {
            // Only the row leaf marks a row as filtered out. Its column leaf stays 0, which is a
            // valid node, so the second pass must test the row leaf.
            rowLeaf[i] = -1;
            continue;
        }
        // Walks down from the root, one level per field. With no fields on the axis the row stays
        // at the root.
        int node = 0;
        for (int l = 0; l < rowLevels; ++l)
            node = rowTree.child(node, l + 1, rowCodes[size_t(l)][i]);
        rowLeaf[i] = node;
        node = 0;
        for (int l = 0; l < colLevels; ++l)
            node = colTree.child(node, l + 1, colCodes[size_t(l)][i]);
        colLeaf[i] = node;
        ++r.m_rowsIncluded;
    }

    // Pass 2: the leaf cells. Node numbers index the cells directly while there are few of them.
    const size_t perCell = std::max<size_t>(r.m_dataColumns.size(), 1);
    // Taken only now, since the first pass is what makes the trees grow.
    const size_t rowNodes = r.m_nodes[0].size(), colNodes = r.m_nodes[1].size();
    struct DataInput {
        const int32_t* codes;
        const double* numbers;
        int32_t nullCode;
    };
    std::vector<DataInput> inputs;
    for (int c : r.m_dataColumns)
        inputs.push_back(DataInput{src.codes(c), src.numbers(c), int32_t(src.nullMember(c))});

    // Adds one row to the accumulators of its cell. The row count includes blanks, and the first
    // one rises even when there are no data fields.
    auto accumulate = [&](Result::Acc* acc, size_t i) {
        acc[0].rows += 1;
        for (size_t d = 0; d < inputs.size(); ++d) {
            Result::Acc& a = acc[d];
            if (d > 0)
                a.rows += 1;
            const int32_t code = inputs[d].codes[i];
            if (code == inputs[d].nullCode)
                continue;
            ++a.count;
            if (inputs[d].numbers) {
                const double x = inputs[d].numbers[i];
                // NaN stands for a value that is not a number, and adding it would spoil the sum
                // for good. Such a value still takes part in the count, minimum and maximum.
                if (!std::isnan(x)) {
                    ++a.numericCount;
                    a.sum += x;
                }
            }
            if (a.minCode < 0 || code < a.minCode)
                a.minCode = code;
            if (code > a.maxCode)
                a.maxCode = code;
        }
    };

    LargeVector<Result::Acc> leafCells;
    LargeVector<uint64_t> leafKeys;  // the leaf cells that occur, as (row node, column node)
    // For example, 1,001 row nodes, 101 column nodes and 2 data fields need 202,202 accumulators
    // and stay below the limit of 1,048,576; 20,001 by 101 with one field needs 2,020,101 and goes
    // through the hash index.
    const bool dense = rowNodes * colNodes * perCell <= kDenseCellLimit;
    if (dense) {
        leafCells.resize(rowNodes * colNodes * perCell);
        for (size_t i = 0; i < n; ++i) {
            if (rowLeaf[i] < 0)
                continue;
            Result::Acc* acc = &leafCells[(size_t(rowLeaf[i]) * colNodes + size_t(colLeaf[i])) * perCell];
            // Must come before accumulate, which raises the row count and so ends the cell's first
            // visit. Each occurring cell is listed once.
            if (acc[0].rows == 0)
                leafKeys.push_back(FlatIndex::pack(uint32_t(rowLeaf[i]), uint32_t(colLeaf[i])));
            accumulate(acc, i);
        }
    } else {
        FlatIndex leafIndex(rowNodes * 2);
        for (size_t i = 0; i < n; ++i) {
            if (rowLeaf[i] < 0)
                continue;
            const uint64_t key = FlatIndex::pack(uint32_t(rowLeaf[i]), uint32_t(colLeaf[i]));
            bool inserted = false;
            // A new cell gets the position its key is about to take in leafKeys. Keys and cells
            // must grow together for the roll-up to find cell k under key k.
            const int32_t cell = leafIndex.findOrInsert(key, int32_t(leafKeys.size()), &inserted);
            if (inserted) {
                leafKeys.push_back(key);
                leafCells.resize(leafKeys.size() * perCell);
            }
            // The address is taken after the resize, which may move the cells.
            accumulate(&leafCells[size_t(cell) * perCell], i);
        }
    }
    // The leaf numbers are no longer needed. Freeing them before the roll-up returns 8 bytes per
    // row, about 40 MB for 5 million rows.
    rowLeaf = ColumnArray<int32_t>();
    colLeaf = ColumnArray<int32_t>();

    // Roll-up: every leaf cell into each pair of its ancestors (subtotals and grand totals).
    r.m_cellIndex = FlatIndex(leafKeys.size() * size_t((rowLevels + 1) * (colLevels + 1)));
    for (size_t k = 0; k < leafKeys.size(); ++k) {
        const int leafRow = int(leafKeys[k] >> 32), leafCol = int(leafKeys[k] & 0xffffffffu);
        const Result::Acc* from = dense ? &leafCells[(size_t(leafRow) * colNodes + size_t(leafCol)) * perCell]
                                        : &leafCells[k * perCell];
        // Both walks start at the leaf itself and end past the root. With 2 row levels and 1
        // column level, each leaf cell goes into 3 * 2 = 6 cells, the last being the grand total
        // (0, 0).
        for (int rn = leafRow; rn >= 0; rn = r.m_nodes[0][size_t(rn)].parent) {
            for (int cn = leafCol; cn >= 0; cn = r.m_nodes[1][size_t(cn)].parent) {
                bool inserted = false;
                const int32_t cell =
                    r.m_cellIndex.findOrInsert(FlatIndex::pack(uint32_t(rn), uint32_t(cn)),
                                               int32_t(r.m_cells.size() / perCell), &inserted);
                if (inserted)
                    r.m_cells.resize(r.m_cells.size() + perCell);
                // Taken after the resize, which may move m_cells; the source pointer is
                // unaffected, as it points into leafCells.
                Result::Acc* into = &r.m_cells[size_t(cell) * perCell];
                for (size_t d = 0; d < perCell; ++d)
                    r.merge(into[d], from[d]);
            }
        }
    }

    // Members in their order, collapsed state, then the lines and column groups as they show.
    for (int a = 0; a < 2; ++a) {
        const Axis axis = Axis(a);
        std::vector<AxisNode>& nodes = r.m_nodes[a];
        const int levels = int(r.m_axisColumns[a].size());
        for (AxisNode& node : nodes) {
            // The deepest nodes have no children to fold away, and the root belongs to no field.
            if (node.level > 0 && node.level < levels) {
                const AxisField& f = r.field(axis, node.level - 1);
                node.collapsed =
                    !f.collapsed.isEmpty() && f.collapsed.contains(src.memberKey(
                                                  r.m_axisColumns[a][size_t(node.level - 1)], node.member));
            }
            if (node.children.size() > 1) {
                // The children of a node at level L belong to field L, counted from 0. Sorting
                // compares member codes and reorders only the child lists; node numbers, and with
                // them the cell keys, stay as they are.
                const bool descending = r.field(axis, node.level).sort == SortOrder::Descending;
                std::sort(node.children.begin(), node.children.end(), [&](int x, int y) {
                    return descending ? nodes[size_t(x)].member > nodes[size_t(y)].member
                                      : nodes[size_t(x)].member < nodes[size_t(y)].member;
                });
            }
        }
        QList<AxisItem>& items = r.m_items[a];
        const bool grand = axis == Axis::Rows ? layout.rowGrandTotals : layout.columnGrandTotals;
        // An axis without fields gets its one grand total item whatever the switch says, or the
        // values would have no line or column to stand in.
        if (levels == 0) {
            items.append(AxisItem{0, ItemKind::GrandTotal});
            continue;
        }
        // Depth first without recursion: a 20,000-member field is one level, but designs may nest.
        struct Frame {
            int node;
            // Position of the next child to visit, so the walk resumes where it left off.
            size_t next;
        };
        std::vector<Frame> stack{{0, 0}};
        while (!stack.empty()) {
            Frame& top = stack.back();
            const AxisNode& node = nodes[size_t(top.node)];
            if (top.next < node.children.size()) {
                // The position advances before the push below, which may move the stack and leave
                // top dangling.
                const int child = node.children[top.next++];
                const AxisNode& c = nodes[size_t(child)];
                // A collapsed member ends the descent and shows as one item; its cell already
                // holds the totals of everything under it.
                if (c.level == levels || c.collapsed)
                    items.append(AxisItem{child, ItemKind::Member});
                else
                    stack.push_back(Frame{child, 0});
                continue;
            }
            // Reached when all children are done, so a subtotal follows its members: x, y, then
            // the subtotal of their parent. The root is left out because its total is added after
            // the walk.
            if (node.level > 0 && r.field(axis, node.level - 1).subtotals)
                items.append(AxisItem{top.node, ItemKind::Subtotal});
            stack.pop_back();
        }
        if (grand)
            items.append(AxisItem{0, ItemKind::GrandTotal});
    }
    return r;
}

}  // namespace orvo::pivot
