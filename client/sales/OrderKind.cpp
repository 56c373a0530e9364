/*
 * Describes the sales order as one DocumentKind value over orderForm and orderDetail, with the
 * same chain of fields, writes, checks, columns, totals and detail window as the return. What sets
 * it apart is stock: the position comes from a list of current stock, and the pieces of a line are
 * compared with that list before the order is saved. Field keys, column captions and the stock
 * list's name are the strings that tie the parts together, so they must agree throughout.
 */
#include "client/sales/OrderKind.h"

#include "client/forms/CustomerStep.h"
#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "client/sales/SalesFields.h"
#include "client/sales/rptOrderForm.h"
#include "controls/SuperList.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// Fills the kind in an order that later steps rely on: locals are finished before they are copied
// into a list, the batch rule is applied to k.columns before the detail columns are derived, and
// saleID, outDept and outPsn are read again for their storedName.
DocumentKind buildOrderKind() {
    DocumentKind k = docfields::documentKind(QStringLiteral("orderForm"), QStringLiteral("orderDetail"),
                                             QStringLiteral("saleOrderForm"), DocumentKind::Stock::Product);
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    // Stock is read by the position list and the shortage check, so figures from before a rebuild
    // would offer goods that have already left. The return picks nothing from stock and does not
    // set this.
    k.waitForStock = true;
    k.formInit = true;
    k.formInitWaitsFirst = false;
    k.entryDenyList = false;
    k.editDenyList = false;
    k.entryMenuPrint = true;

    docfields::nameWindows(k, QStringLiteral("frmSaleOrderForm"), QStringLiteral("销售单"));
    k.detailMissingEditOff = true;
    k.detailShowsVoided = true;
    docfields::twoFieldLists(k);
    k.gonePrintMessage = QStringLiteral("该订货单已被其它用户删除!");
    // The id goes into the report first, since setPrintInfo() is given none. The lambda captures
    // nothing and so can outlive this function inside the kind.
    k.printDocument = [](qint32 id) {
        rptOrderForm& report = rptOrderForm::instance();
        report.id = id;
        report.setPrintInfo();
    };
    k.entryChangedPrintNotice = QStringLiteral("记录已改变，请保存后再打印");
    k.editChangedPrintNotice = QStringLiteral("记录已修改，请先做保存再打印!");

    // --- Header fields of the entry and edit windows ----------------------------------------------
    DocField token = docfields::tokenField();
    // The second argument asks for a different customer order in the edit window; the return
    // leaves it out and has one list for both windows.
    DocField customer = salesfields::customerField(QStringLiteral("orderForm"), true);
    DocField madeDate = docfields::dateField(1, QStringLiteral("订货日期"), QStringLiteral("madeDate"));
    DocField pickUpPsn =
        field(1, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn"), SuperList::kelText);
    pickUpPsn.sized = true;
    DocField saleID = salesfields::personField(QStringLiteral("orderForm"), QStringLiteral("销售负责人"),
                                               QStringLiteral("saleID"));
    DocField outDept = salesfields::departmentField(QStringLiteral("orderForm"), QStringLiteral("出库单位"),
                                                    QStringLiteral("outDept"));
    // A new order's issuing department is the user's; the next one after `add` starts without one.
    outDept.initial = V::UserDept;
    DocField outPsn = salesfields::personField(QStringLiteral("orderForm"), QStringLiteral("出 库 人"),
                                               QStringLiteral("outPsn"));
    DocField madeBy = salesfields::recorderField();
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);

    DocField transeWay =
        field(2, QStringLiteral("货运方式"), QStringLiteral("transeWay"), SuperList::kelcombotext);
    transeWay.sized = true;
    // There is no dictionary of transport ways: the choices are the texts of earlier orders. A new
    // way typed into a saved order is offered the next time the query runs, and a way used only in
    // voided orders (visible = 0) drops out. NULL and empty texts are excluded so that the list
    // has no blank item.
    transeWay.items = docfields::queryItems(ItemQuery{
        QStringLiteral("SELECT DISTINCT transeWay FROM orderForm WHERE visible = 1 AND transeWay IS NOT "
                       "NULL AND transeWay <> '' ORDER BY transeWay"),
        false, false});
    // Has its own rules for a new order and the one after it. It starts with the server's date; if
    // the user moves it to the fifth, the next order starts with the fifth as well, which suits
    // several orders for one delivery.
    DocField transeDate =
        field(2, QStringLiteral("提货日期"), QStringLiteral("transeDate"), SuperList::kelDate);
    transeDate.initial = V::ServerDate;
    // The next order keeps the date shown; the deleted state shows none.
    transeDate.next = V::Keep;
    transeDate.load = L::Date;
    DocField transePsn =
        field(2, QStringLiteral("送 货 人"), QStringLiteral("transePsn"), SuperList::kelcombotext);
    transePsn.sized = true;
    // Unlike the other persons of this order, the deliverer is stored as text and not by id, so
    // the list only helps with typing. A name outside the list is kept as typed, and a stored name
    // does not change when the person's record does.
    transePsn.items = docfields::queryItems(ItemQuery{docfields::personSql(false), false, false});
    DocField transeAddress =
        field(2, QStringLiteral("货运地址"), QStringLiteral("transeAddress"), SuperList::kelText);
    transeAddress.sized = true;
    DocField transePhone =
        field(2, QStringLiteral("客户方电话"), QStringLiteral("transePhone"), SuperList::kelText);
    transePhone.sized = true;
    // Copies are taken here, so every setting of the locals has to stand above this line. The
    // totals join at the end of the second field list.
    k.fields = {token,  customer, madeDate,  pickUpPsn,  saleID,    outDept,       outPsn,
                madeBy, remark,   transeWay, transeDate, transePsn, transeAddress, transePhone};
    k.fields << salesfields::totalFields(QStringLiteral("总 重(t)"), QStringLiteral("总 金 额"));

    // The column to write, how its value is made, and the field it is read from. ComboKey stores
    // the id of the chosen item, while Text stores what the field shows. madeBy takes the user's
    // name and needs no field; remark is stored twice, as RTF and as plain text.
    k.writes = {
        {QStringLiteral("cstID"), W::Customer, QStringLiteral("cstID")},
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("pickUpPsn"), W::Text, QStringLiteral("pickUpPsn")},
        {QStringLiteral("saleID"), W::ComboKey, QStringLiteral("saleID")},
        {QStringLiteral("outPsn"), W::ComboKey, QStringLiteral("outPsn")},
        {QStringLiteral("outDept"), W::ComboKey, QStringLiteral("outDept")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("transeWay"), W::Text, QStringLiteral("transeWay")},
        {QStringLiteral("transeDate"), W::Date, QStringLiteral("transeDate")},
        {QStringLiteral("transePsn"), W::Text, QStringLiteral("transePsn")},
        {QStringLiteral("transeAddress"), W::Text, QStringLiteral("transeAddress")},
        {QStringLiteral("transePhone"), W::Text, QStringLiteral("transePhone")},
    };
    k.writes << salesfields::totalWrites();

    // The keys refer to k.fields. The customer check comes first, then the department and the
    // order date must be present, and the number checks of the totals end the list.
    k.headerChecks = {
        customerCheck(QStringLiteral("cstID")),
        {DocHeaderCheck::Required, QStringLiteral("outDept"), QStringLiteral("请选择出库单位!")},
        {DocHeaderCheck::Required, QStringLiteral("madeDate"), QStringLiteral("请输入订货日期!")},
    };
    k.headerChecks << salesfields::totalChecks();

    // --- The lines ----------------------------------------------------------------------------------
    k.gridCaption = QStringLiteral(" 销售产品明细");
    // Positions are dictionary texts of 50 characters: the edit window takes them whole too.
    k.columns = productline::stockLineColumns(QStringLiteral("orderDetail"), 50, salesfields::priceColumns());
    // An order line without a batch stores the empty text, whether picked or typed.
    for (DocColumn& c : k.columns)
        if (c.column == QLatin1String("agreeNum"))
            c.save = DocLineValue::TrimOrEmpty;
    // The position has no pick in this list, because it is chosen through the stock pick below.
    k.picks = {productline::tokenPick(), productline::fixSizePick(), productline::oxColorPick(),
               productline::metalPick()};
    // One name serves the stock pick, the shortage check and the typed value checks. Keeping it in
    // a constant prevents a check from referring to a list that does not exist.
    const QString stockList = QStringLiteral("TDBDropDown1");
    // The pair of captions sets the line's pieces against the pieces in stock. With 10 pieces
    // recorded at the chosen position, a line of 12 brings up the question whether to issue
    // anyway, while a line of 10 passes.
    k.stockPick = productline::stockPick(stockList, 1200,
                                         {{QStringLiteral("支数"), QStringLiteral("库存支数"),
                                           QStringLiteral("当前货位记录的支数不够,是否继续出库!")}},
                                         true);
    using C = DocLineCheck;
    // A position is required before the shortage check is reached: without one there is no stock
    // row to compare the pieces with.
    k.lineChecks = productline::keyChecks();
    k.lineChecks << DocLineCheck{C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")}
                 << DocLineCheck{C::Shortage, {}, stockList, {}};
    k.lineChecks << productline::typedValueChecks(stockList);
    // Ties line captions to header keys: lines of 1.5 t and 2.25 t give a totalWeight of 3.75.
    k.totals = salesfields::lineTotals();

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(1, QStringLiteral("订货日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    // Only the order date falls back to the server's date when there is no record; the pick-up
    // date below sets no such value and stays empty.
    detailDate.missing = V::ServerDate;
    DocDetailField transeDateShown = detailText(2, QStringLiteral("提货日期"), QStringLiteral("transeDate"));
    transeDateShown.date = true;
    // The names are read with the row, whether or not the customer, person or department is live.
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailText(
            1, QStringLiteral("客户名称"), QStringLiteral("cstID"),
            QStringLiteral("(SELECT CASE WHEN trim(COALESCE(name, '')) = '' THEN simpleName ELSE name END "
                           "FROM customer WHERE customer.id = orderForm.cstID)")),
        detailDate,
        detailText(1, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")),
        detailText(1, QStringLiteral("销售负责人"), QStringLiteral("saleID"), saleID.storedName),
        detailText(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), outDept.storedName),
        detailText(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), outPsn.storedName),
        docfields::detailRecorder(1),
        docfields::detailRemark(1),
        detailText(2, QStringLiteral("货运方式"), QStringLiteral("transeWay")),
        transeDateShown,
        detailText(2, QStringLiteral("送 货 人"), QStringLiteral("transePsn")),
        detailText(2, QStringLiteral("货运地址"), QStringLiteral("transeAddress")),
        detailText(2, QStringLiteral("客户方电话"), QStringLiteral("transePhone")),
    };
    k.detailFields << salesfields::totalDetails();
    // Taken from the finished k.columns, so it must stay behind the loop over the batch column and
    // any other change to the columns.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    return k;
}

}  // namespace

// The reference outlives the call because builtOnce holds the kind, while buildOrderKind() itself
// returns a value. Being const, the shared description cannot be adjusted by one window for its
// own use.
const DocumentKind& orderKind() {
    return builtOnce<buildOrderKind>();
}

}  // namespace orvo::client
