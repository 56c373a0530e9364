#pragma once
// The line of finished products that the product and sales documents share (receipts, issues,
// relocations, sales orders and returns): the pick lists of its product code, cut length, colour,
// alloy and position, each read once when the grid is set up; the pick list of current product
// stock and the columns of a line taken from it; its checks: the three keys a line must hold and
// the typed values that must be rows of their pick lists; and what their statistics windows count
// of such lines.
#include "client/forms/DocumentKind.h"
#include "client/forms/StatsForm.h"

#include <QList>

namespace orvo::client::productline {

DocPick tokenPick();    // "tokenDropDown" under "产品编号"
DocPick fixSizePick();  // "fixSizeDropDown" under "定尺"
DocPick oxColorPick();  // "oxColorDropDown" under "颜色"
DocPick metalPick();    // "metalDropDown" under "合金牌"
DocPick posPick();      // "posDropDown" under "货位", the position dictionary (not current stock)

// A line column holding a copy of a dictionary value or a stock key (product code, colour, alloy,
// batch): as wide as the dictionary and the line tables keep them, so that whatever a pick list
// offers the line takes.
DocColumn codeColumn(const QString& caption, const QString& column, DocLineValue value);

// The pick list of current product stock under the position column (its control `name`): every row of
// sto_proStoreInfo by position, narrowed by the line's product code, cut length, colour and alloy;
// a pick fills the line's keys, its batch, the position's id ("posID") and what the row held
// ("库存支数", "库存重量(t)"); a position typed over the picked one is looked up by its name, and
// with `keysForget` a changed key makes the line forget the stock row (batch and stock figures
// emptied too), so that it never sells a key no stock row has. The questions: the line's figures
// against the row's.
StockPickSetup stockPick(const QString& name, int defColWidth, QList<StockQuestion> questions,
                         bool keysForget);

// The columns of a line taken from that stock, for the line table `lineTable`: id, 产品编号, 定尺,
// 颜色, 合金牌, 货位 (a text of `positionSize`, saved as the position's id), 批号 (read-only,
// stored trimmed), the read-only stock figures 库存支数 and 库存重量(t), 支数, 重量(t), then
// `beforeRemark`, 备注 (1500 twips, stored "" for Null) and the hidden posID.
QList<DocColumn> stockLineColumns(const QString& lineTable, int positionSize,
                                  const QList<DocColumn>& beforeRemark = {});
// A detail window's columns from an entry window's: the stored ones, shown plainly, without the
// id, the stock figures and the hidden ones.
QList<DocColumn> detailColumnsOf(const QList<DocColumn>& columns);

// "请选择产品编号!", "请输入定尺!", "请选择颜色!": the keys, first of a line's checks.
QList<DocLineCheck> keyChecks();
// The typed product code, colour, alloy and position, each one of its pick list's rows
// ("您输入的产品编号不存在!" ...), last of a line's checks; the position among the rows of the pick
// list `positionPick`.
QList<DocLineCheck> typedValueChecks(const QString& positionPick = QStringLiteral("posDropDown"));

// --- Statistics of product lines ----------------------------------------------------------------

// One dimension: its check box, caption, tick at opening, filter (a pick list or, without `list`,
// a text box), the column it selects, groups and filters by (`filter` when that differs), and its
// column title.
StatsDimension dimension(const char* key, const char* caption, bool ticked, const char* filterName,
                         std::function<db::Recordset()> list, const char* listField, const char* column,
                         const char* alias, StatsDimension::Kind kind = StatsDimension::Kind::Text,
                         const char* filter = nullptr);

// The dimension of a stock key (product code, colour, alloy, batch): grouped as the stock compares
// keys (trimmed, ignoring letter case), so that "p100" and "P100 " are one row, and shown in the
// dictionary's spelling (`entry`, a column of the joined live dictionary row) or, for a key the
// dictionary does not hold, the first spelling met in code point order. The filter tests the
// trimmed text.
StatsDimension keyDimension(const char* key, const char* caption, bool ticked, const char* filterName,
                            std::function<db::Recordset()> list, const char* listField, const QString& column,
                            const char* alias, const QString& entry = QString());
// A key dimension `d` (keyDimension, no dictionary) over a source that gives the key's spelling
// (keySpelling, trimmed once per source row) in `trimmedColumn`: shown and grouped from that, so
// that the grouping trims nothing again; still filtered by the key's own column.
StatsDimension overTrimmed(StatsDimension d, const QString& trimmedColumn);

// The dimensions of the line table's product line, in their order: 货位 (unticked), 系列, 产品编号,
// 定尺, 颜色, 合金牌 (ticked). An exact cut length that is no number fails the run when
// `cutLengthMustBeNumber`, and adds no test otherwise.
QList<StatsDimension> lineDimensions(const QString& lineTable, bool cutLengthMustBeNumber);

// 支数, 重量(t) and 理论重量(t): pieces x cut length (m) x the code's unit weight (kg per m) / 1000,
// in tonnes, as the stock routines count it.
QList<StatsMeasure> lineMeasures(const QString& lineTable);

// The joins of the position, the live product code and its series, and the live dictionary
// spellings of the line's colour and alloy (`oxColorEntry.v`, `metalEntry.v`). Only the live code
// is joined (codes compared as stock keys): a code deleted and entered again counts its lines once.
QString lineJoins(const QString& lineTable);

// Statistics over the live lines (table `line`) of the live documents of `header`: the source is
// the lines with their header joined, then `joins`; the range runs over the header's `dateColumn`.
void documentLines(StatsSetup& s, const QString& header, const QString& line, const QString& joins,
                   const QString& dateColumn, const QString& dateCaption);

}  // namespace orvo::client::productline
