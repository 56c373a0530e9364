#include "client/products/RelocationKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "client/forms/RelocationParts.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// The stock pick list of the product code: every row of the current product stock by code; the
// line's source position narrows it; a pick fills the line's keys, batch, position and its stock
// pieces. The edit window's list keeps the position first and hidden.
StockPickSetup stockPick(DocRole role) {
    StockPickSetup s;
    s.name = QStringLiteral("TDBDropDown1");
    s.gridColumn = QStringLiteral("产品编号");
    s.table = QStringLiteral("sto_proStoreInfo");
    const StockPickColumn position{QStringLiteral("posName"), QStringLiteral("货位"), 900,
                                   role == DocRole::Entry};
    s.columns = {{QStringLiteral("token"), QStringLiteral("产品编号"), 900},
                 {QStringLiteral("fixSize"), QStringLiteral("定尺"), 600},
                 {QStringLiteral("oxColor"), QStringLiteral("颜色"), 800},
                 {QStringLiteral("metal"), QStringLiteral("合金牌"), 600}};
    if (role == DocRole::Entry)
        s.columns.insert(4, position);
    else
        s.columns.prepend(position);
    s.columns << StockPickColumn{QStringLiteral("agreeNum"), QStringLiteral("批号"), 600}
              << StockPickColumn{QStringLiteral("branchNum"), QStringLiteral("支数"), 600}
              // The source position itself, which a pick carries into the line: the name alone may
              // belong to a position removed from the dictionary since.
              << StockPickColumn{QStringLiteral("posID"), QStringLiteral("posID"), 0, false};
    s.orderBy = QStringLiteral("token");
    s.valueField = QStringLiteral("产品编号");
    s.defColWidth = role == DocRole::Entry ? 1200 : 0;
    s.match = {{QStringLiteral("货位")}};
    s.needs = {QStringLiteral("产品编号")};
    using B = StockFill::Blank;
    s.fills = {{QStringLiteral("颜色")},   {QStringLiteral("定尺")},
               {QStringLiteral("合金牌")}, {QStringLiteral("批号")},
               {QStringLiteral("货位")},   {QStringLiteral("库存支数"), QStringLiteral("支数"), B::Zero},
               {QStringLiteral("posID")}};
    // Another source position makes the line pick its stock row again; the code stays, so that a
    // mistyped position is refused as such.
    s.resets = {{{QStringLiteral("货位")},
                 {QStringLiteral("定尺"), QStringLiteral("颜色"), QStringLiteral("合金牌"),
                  QStringLiteral("批号"), QStringLiteral("库存支数"), QStringLiteral("posID")}}};
    s.questions = {{QStringLiteral("调拨支数"), QStringLiteral("库存支数"),
                    QStringLiteral("当前货位记录的支数不够,是否继续调拨!")}};
    s.rowKey = {{QStringLiteral("货位")}, {QStringLiteral("产品编号")}, {QStringLiteral("定尺")},
                {QStringLiteral("颜色")}, {QStringLiteral("合金牌")},   {QStringLiteral("批号")}};
    return s;
}

DocumentKind buildRelocationKind() {
    DocumentKind k = docfields::documentKind(QStringLiteral("sto_ProStoreChangePos"),
                                             QStringLiteral("sto_ProStoreChangeDetail"),
                                             QStringLiteral("proStoreChange"), DocumentKind::Stock::Product);
    docfields::nameWindows(k, QStringLiteral("frmInstoreProChangePos"), QStringLiteral("型材调拨单"));
    k.entryCaption = QStringLiteral("新增库存调拨单");
    relocation::setHeader(k);
    k.printTitle = QStringLiteral("型材调拨单");

    // --- The lines ----------------------------------------------------------------------------------
    const QString table = k.lineTable;
    const int batch = database::size::Code;  // one width for batches, in every line store and table
    k.gridCaption = QStringLiteral(" 库存调拨明细");
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        relocation::sourceColumn(table),
        productline::codeColumn(QStringLiteral("产品编号"), QStringLiteral("token"), LV::Trim),
        readOnly(lineColumn(QStringLiteral("定尺"), db::adDouble, 0, QStringLiteral("fixSize"),
                            QStringLiteral("fixSize"), LV::AsIs)),
        readOnly(productline::codeColumn(QStringLiteral("颜色"), QStringLiteral("oxColor"), LV::NoPinyin)),
        readOnly(productline::codeColumn(QStringLiteral("合金牌"), QStringLiteral("metal"), LV::NoPinyin)),
        // Stored trimmed by both windows, as stock keys are.
        readOnly(lineColumn(QStringLiteral("批号"), db::adVarWChar, batch, QStringLiteral("agreeNum"),
                            QStringLiteral("agreeNum"), LV::Trim)),
        readOnly(lineColumn(QStringLiteral("库存支数"), db::adBigInt, 0, {}, {}, LV::AsIs)),
        relocation::targetColumn(table),
        lineColumn(QStringLiteral("调拨支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        docfields::remarkColumn(),
        relocation::sourceIdColumn(),
    };
    k.picks = {relocation::positionPick()};
    k.stockPick = stockPick(DocRole::Entry);
    k.editStockPick = stockPick(DocRole::Edit);
    using C = DocLineCheck;
    k.lineChecks = relocation::requiredChecks(QStringLiteral("产品编号"), QStringLiteral("请输入产品编号!"));
    k.lineChecks << C{C::Shortage, {}, QStringLiteral("TDBDropDown1"), {}} << relocation::sourceExists()
                 << C{C::NotInList, QStringLiteral("产品编号"), QStringLiteral("TDBDropDown1"),
                      QStringLiteral("您输入的产品编号不存在!")}
                 // The line must move a stock row of its source position: a code typed without a
                 // pick, or a key the stock there does not hold, would leave the real row and make a
                 // phantom pair.
                 << C{C::NotStockRow,
                      {},
                      QStringLiteral("TDBDropDown1"),
                      QStringLiteral("请从库存中选择产品!")}
                 << relocation::targetExists();

    // The detail window: the source position first, the target after the batch.
    k.detailColumns = relocation::detailColumns(
        k.columns, {QStringLiteral("货位"), QStringLiteral("产品编号"), QStringLiteral("定尺"),
                    QStringLiteral("颜色"), QStringLiteral("合金牌"), QStringLiteral("批号"),
                    QStringLiteral("调至货位"), QStringLiteral("调拨支数"), QStringLiteral("备注")});
    return k;
}

}  // namespace

const DocumentKind& relocationKind() {
    return builtOnce<buildRelocationKind>();
}

}  // namespace orvo::client
