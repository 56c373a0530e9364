#include "client/products/RelocationKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using controls::SuperList;
using docfields::detailText;
using docfields::field;
using docfields::ItemQuery;
using docfields::lineColumn;
using V = DocValue;
using LV = DocLineValue;
using W = DocWrite;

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
    // Another source position makes the line pick its stock row again.
    s.resetBy = {QStringLiteral("货位")};
    s.resetFields = {QStringLiteral("产品编号"), QStringLiteral("定尺"), QStringLiteral("颜色"),
                     QStringLiteral("合金牌"),   QStringLiteral("批号"), QStringLiteral("库存支数"),
                     QStringLiteral("posID")};
    s.questions = {{QStringLiteral("调拨支数"), QStringLiteral("库存支数"),
                    QStringLiteral("当前货位记录的支数不够,是否继续调拨!")}};
    s.rowKey = {{QStringLiteral("货位")}, {QStringLiteral("产品编号")}, {QStringLiteral("定尺")},
                {QStringLiteral("颜色")}, {QStringLiteral("合金牌")},   {QStringLiteral("批号")}};
    return s;
}

DocumentKind build() {
    DocumentKind k;
    k.headerTable = QStringLiteral("sto_ProStoreChangePos");
    k.lineTable = QStringLiteral("sto_ProStoreChangeDetail");
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    k.listKey = QStringLiteral("proStoreChange");
    k.stock = DocumentKind::Stock::Product;
    k.waitForStock = true;

    k.entryForm = QStringLiteral("frmInstoreProChangePosAdd");
    k.editForm = QStringLiteral("frmInstoreProChangePosEdit");
    k.detailForm = QStringLiteral("frmInstoreProChangePosDetail");
    k.entryCaption = QStringLiteral("新增库存调拨单");
    k.editCaption = QStringLiteral("修改型材调拨单");
    k.editRecordCaption = QStringLiteral("修改型材调拨单");
    k.editMissingCaption = QStringLiteral("修改型材调拨单-记录已被删除!");
    k.detailCaption = QStringLiteral("型材调拨单详情");
    k.detailRecordCaption = QStringLiteral("型材调拨单详情");
    k.detailMissingCaption = QStringLiteral("型材调拨单详情-记录已被删除!");
    k.toolbarCaption = QStringLiteral("型材调拨单");
    k.captionWidth = 900;
    k.listMargin = 150;
    k.rtfHeight = 600;
    k.designSize = QSize(10800, 6600);
    k.editAsksBeforePrint = true;

    // --- Header fields of the entry and edit windows ----------------------------------------------
    DocField token = field(1, QStringLiteral("单据编号"), QStringLiteral("token"), SuperList::kelText);
    token.sized = token.locked = true;
    DocField madeDate = field(1, QStringLiteral("调拨日期"), QStringLiteral("madeDate"), SuperList::kelDate);
    madeDate.initial = madeDate.next = madeDate.missing = V::ServerDate;
    madeDate.load = DocLoad::Date;
    DocField changePsn =
        field(1, QStringLiteral("调 拨 人"), QStringLiteral("changePsn"), SuperList::kelcombotext);
    changePsn.sized = true;
    changePsn.items = docfields::queryItems(ItemQuery{docfields::personSql(false), false, false});
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    k.fields = {token, madeDate, changePsn, madeBy, remark};

    k.writes = {
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("changePsn"), W::Text, QStringLiteral("changePsn")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("valid"), W::One, {}},
        {QStringLiteral("visible"), W::One, {}},
    };
    k.headerChecks = {
        {DocHeaderCheck::Required, QStringLiteral("madeDate"), QStringLiteral("请输入调拨日期!")},
    };

    // --- The lines ----------------------------------------------------------------------------------
    const int batch = database::size::Code;  // one width for batches, in every line store and table
    auto positionName = [](const char* idColumn) {
        return QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = sto_ProStoreChangeDetail.%1)")
            .arg(QLatin1String(idColumn));
    };
    auto readOnly = [](DocColumn c) {
        c.readOnly = true;
        return c;
    };
    k.gridCaption = QStringLiteral(" 库存调拨明细");
    DocColumn from = lineColumn(QStringLiteral("货位"), db::adVarWChar, 50, positionName("posID"),
                                QStringLiteral("posID"), LV::PositionId);
    from.idField = QStringLiteral("posID");
    DocColumn lineRemark = lineColumn(QStringLiteral("备注"), db::adVarWChar, 50, QStringLiteral("remark"),
                                      QStringLiteral("remark"), LV::EmptyIfNull);
    lineRemark.width = 1500;
    DocColumn fromId =
        lineColumn(QStringLiteral("posID"), db::adBigInt, 0, QStringLiteral("posID"), {}, LV::AsIs);
    fromId.hidden = true;
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        from,
        productline::codeColumn(QStringLiteral("产品编号"), QStringLiteral("token"), LV::Trim),
        readOnly(lineColumn(QStringLiteral("定尺"), db::adDouble, 0, QStringLiteral("fixSize"),
                            QStringLiteral("fixSize"), LV::AsIs)),
        readOnly(productline::codeColumn(QStringLiteral("颜色"), QStringLiteral("oxColor"), LV::NoPinyin)),
        readOnly(productline::codeColumn(QStringLiteral("合金牌"), QStringLiteral("metal"), LV::NoPinyin)),
        // Stored trimmed by both windows, as stock keys are.
        readOnly(lineColumn(QStringLiteral("批号"), db::adVarWChar, batch, QStringLiteral("agreeNum"),
                            QStringLiteral("agreeNum"), LV::Trim)),
        readOnly(lineColumn(QStringLiteral("库存支数"), db::adBigInt, 0, {}, {}, LV::AsIs)),
        lineColumn(QStringLiteral("调至货位"), db::adVarWChar, 50, positionName("toPosID"),
                   QStringLiteral("toPosID"), LV::PositionId),
        lineColumn(QStringLiteral("调拨支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        lineRemark,
        fromId,
    };
    // One list of the live positions serves both position columns.
    DocPick positions = productline::posPick();
    positions.moreFields = {QStringLiteral("调至货位")};
    k.picks = {positions};
    k.stockPick = stockPick(DocRole::Entry);
    k.editStockPick = stockPick(DocRole::Edit);
    using C = DocLineCheck;
    k.lineChecks = {
        {C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")},
        {C::Required, QStringLiteral("产品编号"), {}, QStringLiteral("请输入产品编号!")},
        {C::Required, QStringLiteral("调至货位"), {}, QStringLiteral("请选择调至货位!")},
        {C::Shortage, {}, QStringLiteral("TDBDropDown1"), {}},
        // A stock row picked at a position removed from the dictionary may still be moved away.
        {C::NotInList, QStringLiteral("货位"), QStringLiteral("posDropDown"),
         QStringLiteral("您输入的货位不存在!"), false, QStringLiteral("posID")},
        {C::NotInList, QStringLiteral("产品编号"), QStringLiteral("TDBDropDown1"),
         QStringLiteral("您输入的产品编号不存在!")},
        // The line must move a stock row of its source position: a code typed without a pick, or a
        // key the stock there does not hold, would leave the real row and make a phantom pair.
        {C::NotStockRow, {}, QStringLiteral("TDBDropDown1"), QStringLiteral("请从库存中选择产品!")},
        {C::NotInList, QStringLiteral("调至货位"), QStringLiteral("posDropDown"),
         QStringLiteral("您输入的调至货位不存在!")},
    };

    // --- The printed relocation ------------------------------------------------------------------------
    k.printTitle = QStringLiteral("型材调拨单");
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("调拨日期"), QStringLiteral("madeDate")},
        {QStringLiteral("调 拨 人"), QStringLiteral("changePsn")},
    };

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(1, QStringLiteral("调拨日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    detailDate.missing = V::ServerDate;
    DocDetailField recorder = detailText(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"));
    recorder.missing = V::UserName;
    DocDetailField detailRemark = detailText(1, QStringLiteral("备    注"), QStringLiteral("remark"));
    detailRemark.kind = SuperList::kelRtf;
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailDate,
        detailText(1, QStringLiteral("调 拨 人"), QStringLiteral("changePsn")),
        recorder,
        detailRemark,
    };
    // The stored line in the order the detail shows it: the source position first, the target
    // after the batch.
    for (const char* name :
         {"货位", "产品编号", "定尺", "颜色", "合金牌", "批号", "调至货位", "调拨支数", "备注"})
        for (const DocColumn& c : k.columns)
            if (c.field == QString::fromUtf8(name)) {
                DocColumn shown = c;
                shown.column.clear();
                shown.readOnly = false;
                k.detailColumns << shown;
            }
    k.detailPrintItems = k.printItems;
    return k;
}

}  // namespace

const DocumentKind& relocationKind() {
    static const DocumentKind kind = build();
    return kind;
}

}  // namespace orvo::client
