#include "client/reports/rptAutoReport.h"

#include "client/core/GetPY.h"
#include "client/core/MainClassUi.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"

#include <memory>

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;
using report::Line;

namespace {

const QString kSongTi = QStringLiteral("宋体");

// Every text of the grid print grows rather than being cut: a title on two lines, a long value,
// a column title or a cell wider than its column takes as many lines as it needs.
Control textField(const QString& text, qreal points, int left, int top, int width, int height) {
    Control c = report::makeControl(Kind::Field, QString(), QRect(left, top, width, height),
                                    FontDef{kSongTi, points, false, false, false}, text);
    c.canGrow = true;
    return c;
}

Qt::Alignment alignmentOf(const grid::DataGrid* grid, int column) {
    const grid::Column* c = grid->column(column);
    grid::Alignment a = c ? c->alignment : grid::Alignment::General;
    if (a == grid::Alignment::General) {
        const db::Recordset* rs = grid->dataSource();
        a = rs && column < rs->fieldCount() && db::isNumericType(rs->field(column).type)
                ? grid::Alignment::Right
                : grid::Alignment::Left;
    }
    return a == grid::Alignment::Right    ? Qt::AlignRight
           : a == grid::Alignment::Center ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
}

}  // namespace

void rptAutoReport::AddHeadItem(const QString& vbKey, const QString& vbValue) {
    for (const auto& item : dicArray)
        if (item.first == vbKey) {
            mainClass::showError(
                457, QStringLiteral("rptAutoReport"),
                QStringLiteral("This key is already associated with an element of this collection"),
                QStringLiteral("AddHeadItem"));
            return;
        }
    dicArray.append({vbKey, vbValue});
}

report::ReportLayout rptAutoReport::buildLayout(const report::PageSetup& page, qint16 colCount,
                                                const QString& title, qint16 sKeyWidth,
                                                QList<QPair<QString, QString>>& items,
                                                const grid::DataGrid* grid) {
    report::ReportLayout layout;
    layout.page = page;
    // 1. The printable width.
    const int W = page.printableWidth();
    layout.printWidth = W;
    // 2.
    const int cols = colCount <= 0 ? 1 : colCount;
    // 3. The title.
    Control titleField = textField(title, 18, 0, 0, W, DefaultFieldHeight);
    titleField.name = QStringLiteral("title");
    titleField.font.bold = true;
    titleField.alignment = Qt::AlignHCenter;
    layout.pageHeader.add(titleField);
    int y = titleField.top + titleField.height;
    // 4. Filler items complete the last row.
    const int n = int(items.size());
    if (n % cols != 0)
        for (int k = 0; k < cols - n % cols; ++k)
            items.append({QString(QChar(k)), QString()});
    // 5. Label and value cells.
    const double cellWidth = double(W) / cols;
    for (int i = 0; i < items.size(); ++i) {
        const int c = i % cols;
        if (c == 0)
            y += 350;
        const bool firstRow = i < cols;
        const double left = c * cellWidth;
        Control label = textField(items.at(i).first, 12, qRound(left), y, sKeyWidth, 28 * 12);
        label.name = QStringLiteral("key%1").arg(i);
        label.border.left = c > 0 ? Line::Thin : Line::None;
        label.border.top = firstRow ? Line::Thick : Line::None;
        label.border.bottom = Line::Thin;
        layout.pageHeader.add(label);
        const int valueWidth = cellWidth < sKeyWidth ? 0 : qRound(cellWidth - sKeyWidth);
        Control value = textField(items.at(i).second, 12, qRound(left + sKeyWidth), y, valueWidth, 28 * 12);
        value.name = QStringLiteral("value%1").arg(i);
        value.border.left = Line::Thin;
        value.border.top = firstRow ? Line::Thick : Line::None;
        value.border.bottom = Line::Thin;
        layout.pageHeader.add(value);
    }
    // 6.
    y += 500;
    layout.pageHeader.height = y;
    layout.detail.height = 0;
    // 8. The grid's visible columns, scaled together to the printable width.
    if (grid && grid->columnCount() > 0) {
        double S = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c)->visible)
                S += grid->column(c)->width;
        if (S > 0) {
            const double r = W / S;
            const int last = grid->columnCount() - 1;
            constexpr int kCaptionHeight = 28 * 11;
            double x = 0;
            for (int c = 0; c < grid->columnCount(); ++c) {
                const grid::Column* col = grid->column(c);
                if (!col->visible)
                    continue;
                const double width = r * col->width - 20;
                Control caption = textField(col->dataField, 11, qRound(x), y, qRound(width), kCaptionHeight);
                caption.kind = Kind::Label;
                caption.name = QStringLiteral("caption%1").arg(c);
                caption.alignment = Qt::AlignHCenter;
                caption.border.right = c == last ? Line::None : Line::Thin;
                caption.border.top = Line::Thin;
                caption.border.bottom = Line::Thin;
                caption.opaque = true;
                caption.backColor = QColor(192, 192, 192);
                layout.pageHeader.add(caption);

                Control cell = textField(QString(), 11, qRound(x), 0, qRound(width), kCaptionHeight);
                cell.name = QStringLiteral("field%1").arg(c);
                cell.dataField = col->dataField;
                cell.alignment = alignmentOf(grid, c);
                cell.border.right = c == last ? Line::None : Line::Thin;
                cell.border.bottom = Line::Thin;
                cell.opaque = true;
                layout.detail.add(cell);
                x += width + 20;
            }
            layout.pageHeader.height = y + kCaptionHeight;
            layout.detail.height = kCaptionHeight;
        }
    }
    // The page footer of the design: the page numbering, "n / m".
    layout.pageFooter.height = 510;
    report::addPageNumbering(layout.pageFooter, 81, 324, FontDef{kSongTi, 10.5, false, false, false});
    return layout;
}

void rptAutoReport::ShowReport() {
    m_layout = buildLayout(page, ColCount, title, sKeyWidth, dicArray, DBGrid.data());
    if (ColCount == 0)
        ColCount = 1;
    // The report's own copy of the grid's rows, as the grid shows them.
    report::RowData rows;
    if (DBGrid && DBGrid->dataSource() && DBGrid->dataSource()->isOpen()) {
        try {
            const db::Recordset* rs = DBGrid->dataSource();
            for (const db::Field& f : rs->fields())
                rows.fields << f.name;
            rows.rows = rs->visibleRows();
            for (const QString& name : noPinyinColumns) {
                const int col = rs->fieldIndex(name);
                if (col < 0)
                    continue;
                for (QVariantList& row : rows.rows)
                    if (!row.at(col).isNull()) {
                        QString text = row.at(col).toString();
                        row[col] = GetPY::removePYPrefix(text);
                    }
            }
        } catch (const db::DbError& e) {
            mainClass::showError(e, QStringLiteral("ShowReport"));
            rows = {};
        }
    }
    run(m_layout, std::move(rows), formCaption);
}

void rptAutoReport::pageSetupConfirmed() {
    ShowReport();
}

void rptAutoReport::previewClosed() {
    end();
}

}  // namespace orvo::client
