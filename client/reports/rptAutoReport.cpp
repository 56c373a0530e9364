#include "client/reports/rptAutoReport.h"

#include "client/core/GetPY.h"
#include "client/core/MainClassUi.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/TextBox.h"

#include <QSet>

#include <cmath>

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

// How a column of the grid prints: its width (without the 20 twips between columns) and whether
// its values print on one line.
struct ColumnFit {
    double width = 0;
    bool oneLine = false;
};

// Sizes the visible columns of the grid to the rows that print on a page `W` twips wide.
QList<ColumnFit> fitColumns(const grid::DataGrid& grid, const report::RowData& rows, int W) {
    constexpr int kGap = 20;
    // A column whose widest value takes more than this much of the page holds free text.
    constexpr int kShortShare = 4;
    // Free text keeps room for four characters a line at least.
    const int kFreeMinimum = 4 * 11 * report::TwipsPerPoint + 2 * report::kTextInset;
    const FontDef cellFont{kSongTi, 11, false, false, false};
    report::TextMeasure measure;
    QList<ColumnFit> fits(grid.columnCount());
    QList<int> visible;
    QList<double> natural(grid.columnCount(), 0);
    double screen = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const grid::Column* col = grid.column(c);
        if (!col->visible)
            continue;
        visible << c;
        screen += col->width;
        // The caption on one line, and every value on one line.
        double widest = measure.lineWidth(cellFont, col->dataField);
        const int field = rows.fieldIndex(col->dataField);
        if (field >= 0) {
            QSet<QString> seen;
            for (const QVariantList& row : rows.rows) {
                if (field >= row.size())
                    continue;
                const QString text = report::printableText(report::RowData::text(row.at(field)));
                if (text.isEmpty() || seen.contains(text))
                    continue;
                seen.insert(text);
                widest = qMax(widest, measure.lineWidth(cellFont, text));
            }
        }
        // A little more than the text: the box's insets and the shaping's slack.
        natural[c] = std::ceil(widest) + 2 * report::kTextInset + 2 * report::TwipsPerPoint;
    }
    if (visible.isEmpty())
        return fits;
    const double room = W - kGap * double(visible.size());
    double fixed = 0, freeScreen = 0, freeMinimum = 0;
    for (int c : visible) {
        fits[c].oneLine = natural.at(c) * kShortShare <= W;
        if (fits.at(c).oneLine) {
            fixed += natural.at(c);
        } else {
            freeScreen += grid.column(c)->width;
            freeMinimum += kFreeMinimum;
        }
    }
    if (fixed + freeMinimum > room) {
        // No room for every short value whole: they print smaller, free text keeps its minimum.
        const double scale = qMax(0.0, room - freeMinimum) / fixed;
        for (int c : visible)
            fits[c].width = fits.at(c).oneLine ? natural.at(c) * scale : kFreeMinimum;
        return fits;
    }
    const double left = room - fixed;
    for (int c : visible) {
        const double share = grid.column(c)->width;
        if (!fits.at(c).oneLine)
            fits[c].width = left * share / freeScreen;
        else if (freeScreen <= 0)  // no free text: the short columns share the rest too
            fits[c].width = natural.at(c) + left * share / screen;
        else
            fits[c].width = natural.at(c);
    }
    return fits;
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
                                                const grid::DataGrid* grid, const report::RowData* rows) {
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
            const QList<ColumnFit> fits = rows ? fitColumns(*grid, *rows, W) : QList<ColumnFit>();
            double x = 0;
            for (int c = 0; c < grid->columnCount(); ++c) {
                const grid::Column* col = grid->column(c);
                if (!col->visible)
                    continue;
                const double width = rows ? fits.at(c).width : r * col->width - 20;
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
                cell.shrinkToFit = rows && fits.at(c).oneLine;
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
    m_layout = buildLayout(page, ColCount, title, sKeyWidth, dicArray, DBGrid.data(), &rows);
    if (ColCount == 0)
        ColCount = 1;
    run(m_layout, std::move(rows), formCaption);
}

void rptAutoReport::pageSetupConfirmed() {
    ShowReport();
}

void rptAutoReport::previewClosed() {
    end();
}

}  // namespace orvo::client
