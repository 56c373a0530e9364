/*
 * Describes the sales return as one DocumentKind value: header fields, writes, checks, line grid,
 * totals and detail window over orderBack and orderBackDetail. The parts find each other by plain
 * strings. A field key such as inDept returns in the writes and the header checks, and a column
 * caption such as 重量(t) returns in the line checks, the amount and the totals. A key or caption
 * therefore has to be changed in every list that uses it. What returns share with orders comes
 * from salesfields.
 */
#include "client/sales/OrderBackKind.h"

#include "client/forms/CustomerStep.h"
#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "client/sales/SalesFields.h"
#include "client/sales/rptSaleOrderBack.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// Fills the kind from top to bottom, and the order matters. The fields and columns are copied into
// their lists, so a local has to be complete before its list is made, and the detail part reads
// the finished columns and the storedName of saleID, inDept and inPsn.
DocumentKind build() {
    const QString table = QStringLiteral("orderBack");
    DocumentKind k = docfields::documentKind(table, QStringLiteral("orderBackDetail"),
                                             QStringLiteral("saleOrderBack"), DocumentKind::Stock::Product);
    // Both flags must be 1 for a return to count as live. A save writes both as 1 through
    // salesfields::totalWrites(), and the void statement of the sales lists sets visible to 0,
    // which is enough to fail this test.
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    docfields::nameWindows(k, QStringLiteral("frmSaleOrderBack"), QStringLiteral("退货单"));
    k.detailMissingEditOff = true;
    k.detailShowsVoided = true;
    k.entryMenuPrint = true;
    docfields::twoFieldLists(k);
    k.gonePrintMessage = QStringLiteral("未找到相关记录，请确认是否已保存记录。");
    // setPrintInfo() takes no argument, so the id has to be in the report before the call. The
    // report is reached through instance(), so an id left from an earlier print is overwritten
    // here.
    k.printDocument = [](qint32 id) {
        rptSaleOrderBack& report = rptSaleOrderBack::instance();
        report.id = id;
        report.setPrintInfo();
    };
    k.entryChangedPrintNotice = k.editChangedPrintNotice = QStringLiteral("记录已改变，请保存后再打印");

    // --- Header fields of the entry and edit windows ----------------------------------------------
    DocField token = docfields::tokenField();
    DocField customer = salesfields::customerField(table);
    DocField saleID = salesfields::personField(table, QStringLiteral("销售负责人"), QStringLiteral("saleID"));
    DocField inDept =
        salesfields::departmentField(table, QStringLiteral("入库单位"), QStringLiteral("inDept"));
    DocField inPsn = salesfields::personField(table, QStringLiteral("入 库 人"), QStringLiteral("inPsn"));
    DocField madeBy = salesfields::recorderField();
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    DocField backReason =
        field(2, QStringLiteral("退货原因"), QStringLiteral("backReason"), SuperList::kelText);
    backReason.sized = true;
    DocField madeDate = docfields::dateField(2, QStringLiteral("退货日期"), QStringLiteral("madeDate"));
    DocField backPsn = field(2, QStringLiteral("退 货 人"), QStringLiteral("backPsn"), SuperList::kelText);
    backPsn.sized = true;
    // The list takes copies: a change to customer, remark or another local after this line would
    // not reach the windows. The two totals are appended last.
    k.fields = {token, customer, saleID, inDept, inPsn, madeBy, remark, backReason, madeDate, backPsn};
    k.fields << salesfields::totalFields(QStringLiteral("退货重量(t)"), QStringLiteral("退货金额"));

    // Each entry names the table column, the way its value is made, and the field it comes from.
    // madeBy has no field because the user's name is written, whatever the locked field shows. The
    // field remark feeds two columns, its RTF into remark and its plain text into remarkTxt.
    k.writes = {
        {QStringLiteral("cstID"), W::Customer, QStringLiteral("cstID")},
        {QStringLiteral("saleID"), W::ComboKey, QStringLiteral("saleID")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("inPsn"), W::ComboKey, QStringLiteral("inPsn")},
        {QStringLiteral("inDept"), W::ComboKey, QStringLiteral("inDept")},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("backReason"), W::Text, QStringLiteral("backReason")},
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("backPsn"), W::Text, QStringLiteral("backPsn")},
    };
    k.writes << salesfields::totalWrites();

    // The customer check heads the list and the number checks of the totals close it. The keys
    // must be those of the fields above.
    k.headerChecks = {
        customerCheck(QStringLiteral("cstID")),
        {DocHeaderCheck::Required, QStringLiteral("inDept"), QStringLiteral("请选择入库单位!")},
    };
    k.headerChecks << salesfields::totalChecks();

    // --- The lines: typed or picked from the dictionaries, never from stock ----------------------
    k.gridCaption = QStringLiteral(" 退货产品明细");
    // Made apart from the list only because its format is set afterwards. Its caption is what the
    // required check, the amount and the weight total look for.
    DocColumn weight = lineColumn(QStringLiteral("重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::AsIs);
    weight.format = QStringLiteral(".######");
    // The id column has no column to write to, so it is read but not stored by the line. The
    // position is read as text through a subquery on posID and stored back as an id by PositionId,
    // so its read and write sides differ on purpose.
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        productline::codeColumn(QStringLiteral("产品编号"), QStringLiteral("token"), LV::Trim),
        lineColumn(QStringLiteral("定尺"), db::adDouble, 0, QStringLiteral("fixSize"),
                   QStringLiteral("fixSize"), LV::AsIs),
        productline::codeColumn(QStringLiteral("颜色"), QStringLiteral("oxColor"), LV::Trim),
        productline::codeColumn(QStringLiteral("合金牌"), QStringLiteral("metal"), LV::Trim),
        lineColumn(QStringLiteral("批号"), db::adVarWChar, database::size::Code, QStringLiteral("agreeNum"),
                   QStringLiteral("agreeNum"), LV::Trim),
        lineColumn(QStringLiteral("货位"), db::adVarWChar, 50,
                   QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = orderBackDetail.posID)"),
                   QStringLiteral("posID"), LV::PositionId),
        lineColumn(QStringLiteral("支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        weight,
    };
    k.columns << salesfields::priceColumns() << docfields::remarkColumn();
    // The position has a pick of its own here, from the dictionary, because returned goods need
    // not match any stock row; the order takes its position from a stock list instead.
    k.picks = {productline::tokenPick(), productline::fixSizePick(), productline::oxColorPick(),
               productline::metalPick(), productline::posPick()};
    using C = DocLineCheck;
    // The product key is checked ahead of position and weight, and the checks of typed values come
    // last, after the required cells are known to be filled.
    k.lineChecks = productline::keyChecks();
    k.lineChecks << DocLineCheck{C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")}
                 << DocLineCheck{C::Required, QStringLiteral("重量(t)"), {}, QStringLiteral("请输入重量!")};
    k.lineChecks << productline::typedValueChecks();
    // Result first, then the two factors, by caption. A line of 2.5 t at a unit price of 1200 gets
    // the amount 3000, which lineTotals() then adds into shouldPay.
    k.amount = DocProduct{QStringLiteral("金额"), QStringLiteral("重量(t)"), QStringLiteral("单价")};
    k.totals = salesfields::lineTotals();

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(2, QStringLiteral("退货日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    // With no record to show, the window shows the server's date instead of a blank.
    detailDate.missing = V::ServerDate;
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailText(1, QStringLiteral("客户名称"), QStringLiteral("cstName"),
                   salesfields::customerNameOf(table)),
        detailText(1, QStringLiteral("销售负责人"), QStringLiteral("saleName"), saleID.storedName),
        detailText(1, QStringLiteral("入库单位"), QStringLiteral("inDept"), inDept.storedName),
        detailText(1, QStringLiteral("入 库 人"), QStringLiteral("inPsn"), inPsn.storedName),
        docfields::detailRecorder(1),
        docfields::detailRemark(1),
        detailText(2, QStringLiteral("退货原因"), QStringLiteral("backReason")),
        detailDate,
        detailText(2, QStringLiteral("退 货 人"), QStringLiteral("backPsn")),
    };
    k.detailFields << salesfields::totalDetails();
    k.detailGridCaption = QStringLiteral(" 销售产品明细");
    // Derived from the entry columns, so it has to follow the appending of the price and remark
    // columns; a column added to k.columns after this line would be lacking in the detail window.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    return k;
}

}  // namespace

// build() returns by value and this function by reference, so the kind has to be held by builtOnce
// and not by a local here. Callers get it const and share one description.
const DocumentKind& orderBackKind() {
    return builtOnce<build>();
}

}  // namespace orvo::client
