#include "client/sales/OrderKind.h"

#include "client/forms/CustomerStep.h"
#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "client/sales/rptOrderForm.h"
#include "controls/SuperList.h"

namespace orvo::client {

namespace {

using controls::SuperList;
using docfields::detailText;
using docfields::field;
using docfields::ItemQuery;
using V = DocValue;
using L = DocLoad;
using W = DocWrite;

DocumentKind build() {
    DocumentKind k;
    k.headerTable = QStringLiteral("orderForm");
    k.lineTable = QStringLiteral("orderDetail");
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    k.listKey = QStringLiteral("saleOrderForm");
    k.stock = DocumentKind::Stock::Product;
    k.waitForStock = true;
    k.formInit = true;
    k.formInitWaitsFirst = false;
    k.entryDenyList = false;
    k.editDenyList = false;

    docfields::nameWindows(k, QStringLiteral("frmSaleOrderForm"), QStringLiteral("销售单"));
    k.detailMissingEditOff = true;
    k.detailShowsVoided = true;
    docfields::twoFieldLists(k);
    k.gonePrintMessage = QStringLiteral("该订货单已被其它用户删除!");
    k.printDocument = [](qint32 id) {
        rptOrderForm& report = rptOrderForm::instance();
        report.id = id;
        report.setPrintInfo();
    };
    k.entryChangedPrintNotice = QStringLiteral("记录已改变，请保存后再打印");
    k.editChangedPrintNotice = QStringLiteral("记录已修改，请先做保存再打印!");

    // --- Header fields of the entry and edit windows ----------------------------------------------
    DocField token = field(1, QStringLiteral("单据编号"), QStringLiteral("token"), SuperList::kelText);
    token.sized = token.locked = true;
    // A new customer is stored under the text typed: no longer than a short name holds.
    DocField customer =
        field(1, QStringLiteral("客户名称"), QStringLiteral("cstID"), SuperList::kelcombotext);
    customer.maxLength = customerTextSize();
    // The stored customer stays the order's while the field shows it: short names need not be unique.
    customer.load = L::ComboKey;
    customer.storedName = customerOf(QStringLiteral("orderForm"));
    customer.storedNamePinyin = false;
    customer.items = docfields::byRole(
        docfields::queryItems(ItemQuery{
            QStringLiteral("SELECT id, simpleName FROM customer WHERE visible = 1 ORDER BY simpleName, id"),
            true, false}),
        docfields::queryItems(ItemQuery{
            QStringLiteral(
                "SELECT id, simpleName FROM customer WHERE visible = 1 ORDER BY active, simpleName, id"),
            true, false}));
    DocField madeDate = field(1, QStringLiteral("订货日期"), QStringLiteral("madeDate"), SuperList::kelDate);
    madeDate.initial = madeDate.next = madeDate.missing = V::ServerDate;
    madeDate.load = L::Date;
    DocField pickUpPsn =
        field(1, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn"), SuperList::kelText);
    pickUpPsn.sized = true;
    const DocItems persons = docfields::queryItems(ItemQuery{docfields::personSql(true), true, true});
    DocField saleID = field(1, QStringLiteral("销售负责人"), QStringLiteral("saleID"), SuperList::kelcombo);
    saleID.comboImage = true;
    saleID.load = L::ComboKey;
    saleID.items = persons;
    saleID.storedName = docfields::personOf(QStringLiteral("orderForm"), QStringLiteral("saleID"));
    DocField outDept = field(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), SuperList::kelcombo);
    outDept.comboImage = true;
    // A new order's issuing department is the user's; the next one after `add` starts without one.
    outDept.initial = V::UserDept;
    outDept.load = L::ComboKey;
    outDept.items = docfields::departmentItems(SuperList::Folder_Close);
    outDept.storedName = docfields::departmentOf(QStringLiteral("orderForm"), QStringLiteral("outDept"));
    DocField outPsn = field(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), SuperList::kelcombo);
    outPsn.comboImage = true;
    outPsn.load = L::ComboKey;
    outPsn.items = persons;
    outPsn.storedName = docfields::personOf(QStringLiteral("orderForm"), QStringLiteral("outPsn"));
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    madeBy.load = L::Text;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);

    DocField transeWay =
        field(2, QStringLiteral("货运方式"), QStringLiteral("transeWay"), SuperList::kelcombotext);
    transeWay.sized = true;
    transeWay.items = docfields::queryItems(ItemQuery{
        QStringLiteral("SELECT DISTINCT transeWay FROM orderForm WHERE visible = 1 AND transeWay IS NOT "
                       "NULL AND transeWay <> '' ORDER BY transeWay"),
        false, false});
    DocField transeDate =
        field(2, QStringLiteral("提货日期"), QStringLiteral("transeDate"), SuperList::kelDate);
    transeDate.initial = V::ServerDate;
    // The next order and the deleted state keep the date shown (a date field cannot be emptied).
    transeDate.next = transeDate.missing = V::Keep;
    transeDate.load = L::Date;
    DocField transePsn =
        field(2, QStringLiteral("送 货 人"), QStringLiteral("transePsn"), SuperList::kelcombotext);
    transePsn.sized = true;
    transePsn.items = docfields::queryItems(ItemQuery{docfields::personSql(false), false, false});
    DocField transeAddress =
        field(2, QStringLiteral("货运地址"), QStringLiteral("transeAddress"), SuperList::kelText);
    transeAddress.sized = true;
    DocField transePhone =
        field(2, QStringLiteral("客户方电话"), QStringLiteral("transePhone"), SuperList::kelText);
    transePhone.sized = true;
    DocField totalWeight =
        field(2, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"), SuperList::kelText);
    totalWeight.initial = totalWeight.next = totalWeight.missing = V::Zero;
    DocField shouldPay =
        field(2, QStringLiteral("总 金 额"), QStringLiteral("shouldPay"), SuperList::kelText);
    shouldPay.initial = shouldPay.next = shouldPay.missing = V::Zero;
    k.fields = {token,  customer,  madeDate,   pickUpPsn, saleID,        outDept,     outPsn,      madeBy,
                remark, transeWay, transeDate, transePsn, transeAddress, transePhone, totalWeight, shouldPay};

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
        {QStringLiteral("totalWeight"), W::Number, QStringLiteral("totalWeight")},
        {QStringLiteral("shouldPay"), W::Number, QStringLiteral("shouldPay")},
        {QStringLiteral("valid"), W::One, {}},
        {QStringLiteral("visible"), W::One, {}},
    };

    k.headerChecks = {
        customerCheck(QStringLiteral("cstID")),
        {DocHeaderCheck::Required, QStringLiteral("outDept"), QStringLiteral("请选择出库单位!")},
        {DocHeaderCheck::Required, QStringLiteral("madeDate"), QStringLiteral("请输入订货日期!")},
        {DocHeaderCheck::Number, QStringLiteral("totalWeight"), QStringLiteral("总重应为数字!")},
        {DocHeaderCheck::Number, QStringLiteral("shouldPay"), QStringLiteral("总金额应为数字!")},
    };

    // --- The lines ----------------------------------------------------------------------------------
    k.gridCaption = QStringLiteral(" 销售产品明细");
    const QString money = QStringLiteral("￥##########.##");
    DocColumn unitPrice =
        docfields::lineColumn(QStringLiteral("单价"), db::adDouble, 0, QStringLiteral("unitPrice"),
                              QStringLiteral("unitPrice"), DocLineValue::AsIs);
    unitPrice.format = money;
    DocColumn price = docfields::lineColumn(QStringLiteral("金额"), db::adDouble, 0, QStringLiteral("price"),
                                            QStringLiteral("price"), DocLineValue::AsIs);
    price.format = money;
    // Positions are dictionary texts of 50 characters: the edit window takes them whole too.
    k.columns = productline::stockLineColumns(QStringLiteral("orderDetail"), 50, {unitPrice, price});
    k.picks = {productline::tokenPick(), productline::fixSizePick(), productline::oxColorPick(),
               productline::metalPick()};
    const QString stockList = QStringLiteral("TDBDropDown1");
    k.stockPick = productline::stockPick(stockList, 1200,
                                         {{QStringLiteral("支数"), QStringLiteral("库存支数"),
                                           QStringLiteral("当前货位记录的支数不够,是否继续出库!")}},
                                         true);
    using C = DocLineCheck;
    k.lineChecks = productline::keyChecks();
    k.lineChecks << DocLineCheck{C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")}
                 << DocLineCheck{C::Shortage, {}, stockList, {}};
    k.lineChecks << productline::typedValueChecks(stockList);
    k.totals = {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")},
                {QStringLiteral("金额"), QStringLiteral("shouldPay")}};

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(1, QStringLiteral("订货日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    detailDate.missing = V::ServerDate;
    DocDetailField recorder = detailText(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"));
    recorder.missing = V::UserName;
    DocDetailField detailRemark = detailText(1, QStringLiteral("备    注"), QStringLiteral("remark"));
    detailRemark.kind = SuperList::kelRtf;
    DocDetailField detailWeight = detailText(2, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"));
    detailWeight.missing = V::Zero;
    DocDetailField detailPay = detailText(2, QStringLiteral("总 金 额"), QStringLiteral("shouldPay"));
    detailPay.missing = V::Zero;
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
        recorder,
        detailRemark,
        detailText(2, QStringLiteral("货运方式"), QStringLiteral("transeWay")),
        transeDateShown,
        detailText(2, QStringLiteral("送 货 人"), QStringLiteral("transePsn")),
        detailText(2, QStringLiteral("货运地址"), QStringLiteral("transeAddress")),
        detailText(2, QStringLiteral("客户方电话"), QStringLiteral("transePhone")),
        detailWeight,
        detailPay,
    };
    k.detailColumns = productline::detailColumnsOf(k.columns);
    return k;
}

}  // namespace

const DocumentKind& orderKind() {
    static const DocumentKind kind = build();
    return kind;
}

}  // namespace orvo::client
