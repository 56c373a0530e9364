/*
 * Describes the ingot issue as data, with one stock pick setup for the entry window and another
 * for the edit window. The shared ingotline::stockPick() supplies what ingot pick lists have in
 * common, and the local stockPick() adds the issue's matching and reset rules. A pick on the
 * position column fills the read-only stock columns and the hidden posID, against which the typed
 * pieces and weight are then judged. The builder depends on order: the header comes from
 * issueheader::build(), and the later steps adjust or extend what it left.
 */
#include "client/ingots/IngotIssueKind.h"

#include "client/core/filterDataList.h"
#include "client/forms/DocFields.h"
#include "client/forms/IssueHeader.h"
#include "client/forms/ProductLine.h"
#include "client/ingots/IngotStockPick.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// The stock pick list of the position: every row of the current ingot stock by position and batch,
// narrowed by the line's alloy and size; a pick fills the stock figures, the batch, the
// size, the alloy and the position itself. An alloy changed afterwards (and, in the edit
// window, a batch) makes the line pick its position again; the size stays.
StockPickSetup stockPick(DocRole role) {
    // The last three arguments name the line's own quantity columns and the verb for the shortage
    // questions, which here end in "是否继续出库!".
    StockPickSetup s =
        ingotline::stockPick(QStringLiteral("货位"),
                             {{QStringLiteral("posName"), QStringLiteral("货位"), 900},
                              {QStringLiteral("agreeNum"), QStringLiteral("批号"), 1000},
                              {QStringLiteral("branchNum"), QStringLiteral("支数"), 600},
                              {QStringLiteral("weight"), QStringLiteral("重量(t)"), 600},
                              {QStringLiteral("token"), QStringLiteral("铸锭规格"), 900},
                              {QStringLiteral("metal"), QStringLiteral("合金牌"), 700}},
                             QStringLiteral("支数"), QStringLiteral("重量(t)"), QStringLiteral("出库"));
    s.orderBy = QStringLiteral("posName, agreeNum");
    s.defColWidth = 900;
    // The batch is not matched, so the rows of different batches at one position all remain on
    // offer and the user chooses between them.
    s.match = {{QStringLiteral("合金牌")}, {QStringLiteral("铸锭规格")}};
    const QString position = QStringLiteral("货位"), positionId = QStringLiteral("posID");
    // These four columns describe the picked stock row and are cleared together, since a leftover
    // figure or posID would belong to a row the line no longer names. The typed pieces and weight
    // are not among them and survive a reset.
    const QStringList stock{QStringLiteral("库存支数"), QStringLiteral("库存重量(t)"), position, positionId};
    // A position typed over the picked one is looked up by its name.
    s.resets = {{{position}, {positionId}}};
    // With Entry, a changed alloy clears five columns: the four stock ones and the batch. With
    // Edit, the batch is a trigger itself, so a change of alloy or batch clears the four stock
    // columns and leaves the batch as it stands.
    if (role == DocRole::Entry)
        s.resets << StockReset{{QStringLiteral("合金牌")}, stock + QStringList{QStringLiteral("批号")}};
    else
        s.resets << StockReset{{QStringLiteral("合金牌"), QStringLiteral("批号")}, stock};
    return s;
}

// Header first, then lines, then printout and detail window; the last two reuse lists filled by
// the earlier steps.
DocumentKind buildIngotIssueKind() {
    DocumentKind k = docfields::documentKind(QStringLiteral("ingotOut"), QStringLiteral("ingotOutDetail"),
                                             QStringLiteral("ingotOutStore"), DocumentKind::Stock::Ingot);
    // Both flags must be 1: an issue that is visible but not valid does not count as live.
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    // The pick list and the shortage questions read the stored stock figures, so a rebuild still
    // under way would have them judge by old quantities.
    k.waitForStock = true;
    k.editAsksBeforePrint = true;
    k.entryMenuPrint = true;
    docfields::nameWindows(k, QStringLiteral("frmIngotOut"), QStringLiteral("铸锭出库单"));
    k.detailMissingEditOff = true;
    docfields::twoFieldLists(k);

    // --- Header fields of the entry and edit windows, and the detail window's -------------------------
    issueheader::Options header;
    header.pieces = true;
    header.detailWeightCaption = QStringLiteral("总  重(t)");
    issueheader::build(k, header);
    // The detail window's registrar is whoever views the issue.
    for (DocDetailField& f : k.detailFields)
        f.viewer = f.key == QStringLiteral("madeBy");

    // --- The lines ----------------------------------------------------------------------------------
    k.gridCaption = QStringLiteral(" 铸锭出库明细");
    const int code = database::size::Code;
    DocColumn place =
        lineColumn(QStringLiteral("货位"), db::adVarWChar, 50,
                   QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = ingotOutDetail.posID)"),
                   QStringLiteral("posID"), LV::PositionId);
    // Ties the displayed position name to the hidden posID column. The name itself is not stored
    // in the line: it is looked up in sto_Pos when read, and the id is what gets written.
    place.idField = QStringLiteral("posID");
    // Both database names are empty because the line table has no such column: the figure comes
    // from the stock pick and is neither loaded with the line nor saved. The stock pieces column
    // below works the same way.
    DocColumn stockWeight =
        readOnly(lineColumn(QStringLiteral("库存重量(t)"), db::adDouble, 0, {}, {}, LV::AsIs));
    stockWeight.format = QStringLiteral(".######");
    DocColumn weight = lineColumn(QStringLiteral("重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::AsIs);
    weight.format = QStringLiteral(".######");
    // Read from the line but given no column to write to, because the position column already
    // writes posID. Naming it in both would write the same column twice.
    DocColumn placeId =
        lineColumn(QStringLiteral("posID"), db::adBigInt, 0, QStringLiteral("posID"), {}, LV::AsIs);
    placeId.hidden = true;
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        lineColumn(QStringLiteral("铸锭规格"), db::adVarWChar, code, QStringLiteral("token"),
                   QStringLiteral("token"), LV::Trim),
        lineColumn(QStringLiteral("合金牌"), db::adVarWChar, code, QStringLiteral("metal"),
                   QStringLiteral("metal"), LV::Trim),
        place,
        // Stored trimmed, as stock keys are.
        readOnly(lineColumn(QStringLiteral("批号"), db::adVarWChar, code, QStringLiteral("agreeNum"),
                            QStringLiteral("agreeNum"), LV::Trim)),
        readOnly(lineColumn(QStringLiteral("库存支数"), db::adBigInt, 0, {}, {}, LV::AsIs)),
        stockWeight,
        lineColumn(QStringLiteral("支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        weight,
        docfields::remarkColumn(),
        placeId,
    };
    // The position has no entry here, as it picks from the stock list set up in stockPick().
    k.picks = {
        {QStringLiteral("tokenDropDown"), QStringLiteral("铸锭规格"), &filterDataList::getIngotToken,
         QStringLiteral("token")},
        {QStringLiteral("metalDropDown"), QStringLiteral("合金牌"), &filterDataList::getIngotMetal,
         QStringLiteral("metal")},
    };
    // The two setups differ only in their reset rules.
    k.stockPick = stockPick(DocRole::Entry);
    k.editStockPick = stockPick(DocRole::Edit);
    using C = DocLineCheck;
    // The Shortage check carries neither column nor text, since the quantity columns and the
    // questions are part of the stock pick setup it names. The position is checked against that
    // same stock list, not against the full list of positions.
    k.lineChecks = {
        {C::Required, QStringLiteral("铸锭规格"), {}, QStringLiteral("请选择铸锭规格!")},
        {C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")},
        {C::Required, QStringLiteral("重量(t)"), {}, QStringLiteral("请输入重量!")},
        {C::Required, QStringLiteral("支数"), {}, QStringLiteral("请输入支数!")},
        {C::Shortage, {}, QStringLiteral("TDBDropDown1"), {}},
        {C::NotInList, QStringLiteral("铸锭规格"), QStringLiteral("tokenDropDown"),
         QStringLiteral("您输入的铸锭规格不存在!")},
        {C::NotInList, QStringLiteral("合金牌"), QStringLiteral("metalDropDown"),
         QStringLiteral("您输入的合金牌不存在!")},
        {C::NotInList, QStringLiteral("货位"), QStringLiteral("TDBDropDown1"),
         QStringLiteral("您输入的货位不存在!")},
    };
    // Links a line column to the header field that takes its total. Two lines of 1.25 t with 2
    // pieces and 0.75 t with 3 pieces give a totalWeight of 2 and a totalBranch of 5.
    k.totals = {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")},
                {QStringLiteral("支数"), QStringLiteral("totalBranch"), true}};

    // --- The printed issue ---------------------------------------------------------------------------
    k.printTitle = QStringLiteral("铸锭出库单");
    // Appended, not assigned, so items already in the list keep their place in front of these
    // three.
    k.printItems << DocPrintItem{QStringLiteral("总  重(t)"), QStringLiteral("totalWeight")}
                 << DocPrintItem{QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")}
                 << DocPrintItem{QStringLiteral("总支数(t)"), QStringLiteral("totalBranch")};

    // --- The detail window -------------------------------------------------------------------------
    // The stored line without its id and the stock columns; the alloy shown with its initial.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    for (DocColumn& c : k.detailColumns)
        c.pinyin = c.field == QStringLiteral("合金牌");
    // Derived from the finished list; an item appended to k.printItems after this line would be
    // missing from the detail printout.
    k.detailPrintItems = docfields::detailPrintItems(k.printItems);
    return k;
}

}  // namespace

// Gives the windows read-only access to the one description built above.
const DocumentKind& ingotIssueKind() {
    return builtOnce<buildIngotIssueKind>();
}

}  // namespace orvo::client
