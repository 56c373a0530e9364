/*
 * Turns grid positions into finished cells, reading everything from a shared, constant pivot
 * result. The constructor derives the header sizes once; cell() then uses them to sort a position
 * into captions, axis headers or figures, and subtracts them to get item numbers. The
 * tab-separated and HTML outputs walk a rectangle and ask cell() for each position, so copied text
 * follows the same rules as a single look-up. No cell is kept, so each call builds its answer
 * anew.
 */
#include "platform/pivot/GridModel.h"

#include "platform/pivot/NumberFormat.h"

#include <QStringList>

namespace orvo::pivot {

QString subtotalCaption(const QString& memberText) {
    return memberText + QStringLiteral(" 汇总");
}

QString grandTotalCaption() {
    return QStringLiteral("总计");
}

GridModel::GridModel(std::shared_ptr<const Result> result) : m_result(std::move(result)) {
    // Without a result the sizes keep their defaults, and rowCount() and columnCount() report 0.
    if (!m_result)
        return;
    const int dataCount = m_result->dataCount();
    // At least 1, because figure columns are divided by it; without data fields each column group
    // still takes one grid column.
    m_dataSlots = std::max(1, dataCount);
    m_columnItems = int(m_result->items(Axis::Columns).size());
    m_columnLevels = m_result->fieldCount(Axis::Columns) + (dataCount > 1 ? 1 : 0);
    // Two row fields, one column field and two data fields give two column levels, so three header
    // rows and two header columns.
    m_headerRows = 1 + m_columnLevels;
    m_headerColumns = std::max(1, m_result->fieldCount(Axis::Rows));
}

// Starts from an unlabelled header cell and returns it as it is wherever the item shows nothing at
// this level. The item must exist, and levels count from 1.
GridCell GridModel::headerCell(Axis axis, int itemIndex, int level) const {
    GridCell cell;
    cell.kind = axis == Axis::Rows ? CellKind::RowHeader : CellKind::ColumnHeader;
    cell.axis = axis;
    cell.level = level;
    const Result& r = *m_result;
    const QList<AxisItem>& items = r.items(axis);
    const AxisItem& item = items.at(itemIndex);
    switch (item.kind) {
        case ItemKind::GrandTotal:
            if (level == 1) {
                cell.text = grandTotalCaption();
                cell.total = true;
                cell.node = 0;
            }
            return cell;
        case ItemKind::Subtotal:
            // The label stands at the level of the totalled member itself; the other levels of
            // that line stay blank.
            if (r.node(axis, item.node).level == level) {
                cell.text = subtotalCaption(r.memberText(axis, item.node));
                cell.total = true;
                cell.node = item.node;
            }
            return cell;
        case ItemKind::Member:
            break;
    }
    // A collapsed outer member ends above the inner levels: a level 1 node asked for level 2 has
    // no label there.
    if (r.node(axis, item.node).level < level)
        return cell;
    const int here = r.ancestor(axis, item.node, level);
    // A member is labelled on the first line (column group) of its group only.
    if (itemIndex > 0) {
        const AxisItem& prev = items.at(itemIndex - 1);
        // Comparing ancestors also covers a preceding subtotal: after the subtotal of a level 2
        // member, the next line under the same level 1 member finds the same ancestor and does not
        // repeat the outer label.
        if (prev.kind != ItemKind::GrandTotal && r.node(axis, prev.node).level >= level &&
            r.ancestor(axis, prev.node, level) == here)
            return cell;
    }
    const AxisNode& node = r.node(axis, here);
    cell.text = r.memberText(axis, here);
    cell.node = here;
    cell.expandable = level < r.fieldCount(axis);
    cell.collapsed = node.collapsed;
    return cell;
}

GridCell GridModel::captionCell(int row, int column) const {
    const Result& r = *m_result;
    GridCell cell;
    cell.kind = CellKind::Caption;
    if (column < m_headerColumns) {
        // Tested before the data caption: when row 0 is the only header row, the field names take
        // the corner and the caption shows over the figures.
        if (row == m_headerRows - 1 && column < r.fieldCount(Axis::Rows))
            cell.text = r.field(Axis::Rows, column).name;
        else if (row == 0 && column == 0 && r.dataCount() == 1)
            cell.text = dataCaption(r.layout().data.at(0));
        else
            cell.kind = CellKind::Empty;
        return cell;
    }
    const int figure = column - m_headerColumns;
    if (row == 0) {
        if (m_columnLevels == 0) {
            // One row of headers: the data caption over the figures.
            if (r.dataCount() == 1)
                cell.text = dataCaption(r.layout().data.at(0));
        } else if (figure < r.fieldCount(Axis::Columns)) {
            cell.text = r.field(Axis::Columns, figure).name;
        } else if (figure == r.fieldCount(Axis::Columns) && r.dataCount() > 1) {
            cell.text = QStringLiteral("数据");  // the data fields stand as the innermost column level
        }
        if (cell.text.isEmpty())
            cell.kind = CellKind::Empty;
        return cell;
    }
    // The data captions of several data fields, under the column members.
    cell.text = dataCaption(r.layout().data.at(figure % m_dataSlots));
    // cell() sends a figure column below row 0 here only when there are several data fields, so
    // the remainder is a valid data index.
    return cell;
}

GridCell GridModel::cell(int row, int column) const {
    if (!m_result || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    const Result& r = *m_result;
    const bool dataCaptionRow = r.dataCount() > 1 && row == m_headerRows - 1;
    // These cases must go first: in the header rows that remain, the row number equals the column
    // field's level.
    if (row == 0 || (row < m_headerRows && column < m_headerColumns) || dataCaptionRow)
        return captionCell(row, column);
    if (row < m_headerRows) {
        const int figure = column - m_headerColumns;
        // Only the first grid column of a group carries its label. With two data slots, figures 2
        // and 3 belong to column item 1, and figure 3 stays blank.
        if (figure % m_dataSlots != 0)
            return GridCell{QString(), CellKind::ColumnHeader};
        return headerCell(Axis::Columns, figure / m_dataSlots, row);
    }
    const int rowItem = row - m_headerRows;
    if (column < m_headerColumns)
        return headerCell(Axis::Rows, rowItem, column + 1);
    // With two header columns and two data slots, column 5 is figure 3: column item 1, data index
    // 1.
    const int figure = column - m_headerColumns;
    const int columnItem = figure / m_dataSlots;
    const int dataIndex = figure % m_dataSlots;
    GridCell cell;
    // The one item of an axis without fields is the figures themselves, not a total.
    const bool total =
        (r.fieldCount(Axis::Rows) > 0 && r.items(Axis::Rows).at(rowItem).kind != ItemKind::Member) ||
        (r.fieldCount(Axis::Columns) > 0 && r.items(Axis::Columns).at(columnItem).kind != ItemKind::Member);
    cell.kind = total ? CellKind::TotalValue : CellKind::Value;
    // False only without data fields, when the single slot has no figure to show.
    if (dataIndex < r.dataCount()) {
        const QVariant v = r.value(rowItem, columnItem, dataIndex);
        cell.text = formatValue(v, r.layout().data.at(dataIndex).numberFormat);
        // An empty value counts as numeric too; only text, such as the Min of a text column, does
        // not.
        cell.numeric = v.typeId() != QMetaType::QString;
    }
    return cell;
}

namespace {

// Tabs and line breaks inside a text would split it into extra fields or lines. Each becomes one
// space, so a CR LF pair leaves two.
QString plainCellText(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString GridModel::toTsv(const QRect& cells) const {
    // In an empty grid this rectangle ends at row -1, so the loop never runs and the result is an
    // empty string without a final line break.
    const QRect area = cells.isNull() ? QRect(0, 0, columnCount(), rowCount()) : cells;
    QStringList lines;
    for (int row = area.top(); row <= area.bottom() && row < rowCount(); ++row) {
        QStringList fields;
        for (int column = area.left(); column <= area.right() && column < columnCount(); ++column)
            fields << plainCellText(cell(row, column).text);
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}

QString GridModel::toHtml(const QRect& cells) const {
    const QRect area = cells.isNull() ? QRect(0, 0, columnCount(), rowCount()) : cells;
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\">\n");
    for (int row = area.top(); row <= area.bottom() && row < rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = area.left(); column <= area.right() && column < columnCount(); ++column) {
            const GridCell c = cell(row, column);
            const bool bold = c.total || c.kind == CellKind::TotalValue || c.kind == CellKind::Caption;
            html += c.numeric ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            const QString text = c.text.toHtmlEscaped();
            // The text is escaped before the tags go around it, and a blank cell gets no bold
            // element.
            html += bold && !text.isEmpty() ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

}  // namespace orvo::pivot
