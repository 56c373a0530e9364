/*
 * Describes the ingot relocation as data: a line takes a stock row, picked by its size, and names
 * the position it moves to. The shared ingotline::stockPick() provides the pick list, and the
 * relocation helpers provide the header, the two position columns and the position checks. What a
 * pick fills in, what a changed source position clears and what identifies a stock row are all
 * given by column caption, so these lists and k.columns have to use the same captions.
 */
#include "client/ingots/IngotRelocationKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/RelocationParts.h"
#include "client/ingots/IngotStockPick.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// The stock pick list of the ingot size: every row of the current ingot stock by
// size; the line's source position narrows it; a pick fills the line's batch, alloy,
// position and what the row holds.
StockPickSetup stockPickIngotRelocationKind(DocRole role) {
    // Because the size is the picking column here, the shared setup fills in the position instead,
    // so one pick also sets the line's source position. The shortage questions compare the
    // quantities to be moved, not the stock columns' own captions.
    StockPickSetup s = ingotline::stockPick(QStringLiteral("铸锭规格"),
                                            {{QStringLiteral("token"), QStringLiteral("铸锭规格"), 900},
                                             {QStringLiteral("agreeNum"), QStringLiteral("批号"), 800},
                                             {QStringLiteral("metal"), QStringLiteral("合金牌"), 600},
                                             {QStringLiteral("posName"), QStringLiteral("货位"), 900},
                                             {QStringLiteral("weight"), QStringLiteral("重量(t)"), 600},
                                             {QStringLiteral("branchNum"), QStringLiteral("支数"), 600}},
                                            QStringLiteral("调拨支数"), QStringLiteral("调拨重量(t)"),
                                            QStringLiteral("调拨"));
    s.orderBy = QStringLiteral("token");
    // The only setting that depends on the role; matching, resets and row key are the same in both
    // windows.
    s.defColWidth = role == DocRole::Entry ? 1200 : 0;
    // Only the source position narrows the list. Batch and alloy are results of the pick, so they
    // can't serve as conditions for it.
    s.match = {{QStringLiteral("货位")}};
    // Another source position makes the line pick its stock row again; the size stays, so that a
    // mistyped position is refused as such.
    s.resets = {{{QStringLiteral("货位")},
                 {QStringLiteral("批号"), QStringLiteral("合金牌"), QStringLiteral("库存支数"),
                  QStringLiteral("库存重量(t)"), QStringLiteral("posID")}}};
    // It takes all four columns to tell one stock row from another: the same size and alloy at one
    // position in two batches makes two rows.
    s.rowKey = {{QStringLiteral("货位")},
                {QStringLiteral("铸锭规格")},
                {QStringLiteral("批号")},
                {QStringLiteral("合金牌")}};
    return s;
}

// The kind starts from its tables, takes its header from relocation::setHeader(), and then gets
// the lines, checks and detail columns set here.
DocumentKind buildIngotRelocationKind() {
    DocumentKind k =
        docfields::documentKind(QStringLiteral("ingotChangePos"), QStringLiteral("ingotChangePosDetail"),
                                QStringLiteral("ingotInStoreChange"), DocumentKind::Stock::Ingot);
    docfields::nameWindows(k, QStringLiteral("frmIngotChangePos"), QStringLiteral("铸锭调拨单"));
    relocation::setHeader(k);
    k.entryMenuPrint = true;
    k.printTitle = QStringLiteral("铸锭调拨单");

    // --- The lines ----------------------------------------------------------------------------------
    const QString table = k.lineTable;
    const int code = database::size::Code;
    k.gridCaption = QStringLiteral(" 铸锭调拨明细");
    k.detailGridCaption = QStringLiteral(" 库存调拨明细");
    k.gridColumnWidth = 1200;
    DocColumn ingotSize = lineColumn(QStringLiteral("铸锭规格"), db::adVarWChar, code,
                                     QStringLiteral("token"), QStringLiteral("token"), LV::Trim);
    ingotSize.width = 1000;
    DocColumn weight = lineColumn(QStringLiteral("调拨重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::AsIs);
    weight.width = 1200;
    weight.editFormat = QStringLiteral(".######");
    // Batch and alloy are read-only yet stored, because the pick supplies them and they identify
    // the stock row being moved. The two stock quantities have no database names, so they only
    // inform the user and are not saved with the line.
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        relocation::sourceColumn(table),
        ingotSize,
        // Stored trimmed, as stock keys are.
        readOnly(lineColumn(QStringLiteral("批号"), db::adVarWChar, code, QStringLiteral("agreeNum"),
                            QStringLiteral("agreeNum"), LV::Trim)),
        readOnly(lineColumn(QStringLiteral("合金牌"), db::adVarWChar, 20, QStringLiteral("metal"),
                            QStringLiteral("metal"), LV::Trim)),
        readOnly(lineColumn(QStringLiteral("库存支数"), db::adBigInt, 0, {}, {}, LV::AsIs)),
        readOnly(lineColumn(QStringLiteral("库存重量(t)"), db::adDouble, 0, {}, {}, LV::AsIs)),
        relocation::targetColumn(table),
        lineColumn(QStringLiteral("调拨支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        weight,
        docfields::remarkColumn(),
        relocation::sourceIdColumn(),
    };
    // One position list is enough for the grid, as source and target choose from the same
    // positions.
    k.picks = {relocation::positionPick()};
    // Both windows need their own setup only because of the column width.
    k.stockPick = stockPickIngotRelocationKind(DocRole::Entry);
    k.editStockPick = stockPickIngotRelocationKind(DocRole::Edit);
    using C = DocLineCheck;
    k.lineChecks = relocation::requiredChecks(QStringLiteral("铸锭规格"), QStringLiteral("请输入铸锭规格!"));
    // No column is named because the question concerns the line as a whole, compared with the rows
    // of the stock list.
    C notInStock{C::NotStockRow,
                 {},
                 QStringLiteral("TDBDropDown1"),
                 QStringLiteral("您输入的铸锭规格不存在，是否继续进行调拨操作？")};
    // A size nowhere in stock, or no stock row of the line's source position: the user
    // decides (anything but Yes stops the save).
    notInStock.ask = true;
    // Appended behind the required checks. The flag for asking must be set before this statement,
    // since << stores a copy. Source and target position have checks of their own, separate from
    // the question about the stock row.
    k.lineChecks << C{C::Shortage, {}, QStringLiteral("TDBDropDown1"), {}} << relocation::sourceExists()
                 << notInStock << relocation::targetExists();

    // Chosen by caption, so the line's id, the two stock quantities and the source position's id
    // stay out of the detail window. A caption changed in k.columns must be changed here as well.
    k.detailColumns = relocation::detailColumns(
        k.columns, {QStringLiteral("货位"), QStringLiteral("铸锭规格"), QStringLiteral("批号"),
                    QStringLiteral("合金牌"), QStringLiteral("调至货位"), QStringLiteral("调拨支数"),
                    QStringLiteral("调拨重量(t)"), QStringLiteral("备注")});
    return k;
}

}  // namespace

// Each kind passes its own builder as the template argument, which keeps its builtOnce
// instantiation apart from those of the other documents.
const DocumentKind& ingotRelocationKind() {
    return builtOnce<buildIngotRelocationKind>();
}

}  // namespace orvo::client
