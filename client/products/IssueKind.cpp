#include "client/products/IssueKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using controls::SuperList;
using docfields::ItemQuery;
using V = DocValue;
using L = DocLoad;
using W = DocWrite;
using LV = DocLineValue;

using docfields::detailText;
using docfields::field;

DocumentKind build() {
    DocumentKind k;
    k.headerTable = QStringLiteral("sto_Out");
    k.lineTable = QStringLiteral("sto_OutDetail");
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    k.listKey = QStringLiteral("proOutStore");
    k.stock = DocumentKind::Stock::Product;
    k.waitForStock = true;
    k.formInit = true;
    k.entryDenyList = false;
    k.editDenyList = false;
    // A save leaves the grid on the line it was on.
    k.firstLineAfterSave = false;
    k.entryMenuPrint = true;

    docfields::nameWindows(k, QStringLiteral("frmProOutStore"), QStringLiteral("型材出库单"));
    k.detailMissingEditOff = true;
    docfields::twoFieldLists(k);

    // --- Header fields of the entry and edit windows ----------------------------------------------
    DocField token = field(1, QStringLiteral("单据编号"), QStringLiteral("token"), SuperList::kelText);
    token.sized = token.locked = true;
    token.missing = V::Empty;
    DocField outDept = field(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), SuperList::kelcombo);
    outDept.comboImage = true;
    outDept.initial = V::UserDept;
    outDept.load = L::ComboKey;
    outDept.items = docfields::departmentItems(SuperList::Folder_Close);
    outDept.storedName = docfields::departmentOf(QStringLiteral("sto_Out"), QStringLiteral("outDept"));
    DocField outPsn = field(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), SuperList::kelcombo);
    outPsn.comboImage = true;
    outPsn.load = L::ComboKey;
    outPsn.storedName = docfields::personOf(QStringLiteral("sto_Out"), QStringLiteral("outPsn"));
    // The issuers with their initials; the edit window shows them with another picture.
    outPsn.items = docfields::byRole(
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Open}),
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Close}));
    DocField outType = field(1, QStringLiteral("出库类型"), QStringLiteral("outType"), SuperList::kelcombo);
    outType.comboImage = true;
    outType.load = L::ComboKey;
    outType.items = docfields::queryItems(ItemQuery{
        QStringLiteral("SELECT id, outType FROM sto_OutType WHERE visible = 1 AND outType IS NOT NULL "
                       "ORDER BY outType"),
        true, true, SuperList::Folder_Open});
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    // Whoever saves becomes the recorder.
    madeBy.load = L::UserName;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);

    DocField useDept =
        field(2, QStringLiteral("货品去向"), QStringLiteral("useDept"), SuperList::kelcombotext);
    useDept.sized = true;
    useDept.items = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT DISTINCT useDept FROM sto_Out WHERE visible = 1 AND valid = 1 "
                                 "AND useDept IS NOT NULL ORDER BY useDept"),
                  false, false});
    DocField madeDate = field(2, QStringLiteral("出库日期"), QStringLiteral("madeDate"), SuperList::kelDate);
    madeDate.initial = V::ServerDate;
    // The next issue and the deleted state keep the date shown (a date field cannot be emptied).
    madeDate.next = madeDate.missing = V::Keep;
    madeDate.load = L::Date;
    DocField pickUpPsn =
        field(2, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn"), SuperList::kelText);
    pickUpPsn.sized = true;
    DocField totalWeight =
        field(2, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"), SuperList::kelText);
    totalWeight.initial = totalWeight.next = totalWeight.missing = V::Zero;
    k.fields = {token, outDept, outPsn, outType, madeBy, remark, useDept, madeDate, pickUpPsn, totalWeight};

    k.writes = {
        {QStringLiteral("outPsn"), W::ComboKey, QStringLiteral("outPsn")},
        {QStringLiteral("outDept"), W::ComboKey, QStringLiteral("outDept")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("outType"), W::ComboKey, QStringLiteral("outType")},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("pickUpPsn"), W::Text, QStringLiteral("pickUpPsn")},
        {QStringLiteral("useDept"), W::Text, QStringLiteral("useDept")},
        {QStringLiteral("totalWeight"), W::Number, QStringLiteral("totalWeight")},
        {QStringLiteral("valid"), W::One, {}},
        {QStringLiteral("visible"), W::One, {}},
    };

    k.headerChecks = {
        {DocHeaderCheck::Required, QStringLiteral("outDept"), QStringLiteral("请选择出库单位!")},
        {DocHeaderCheck::Required, QStringLiteral("outPsn"), QStringLiteral("请选择或输入出库人!")},
        {DocHeaderCheck::Required, QStringLiteral("outType"), QStringLiteral("请选择出库类型!")},
        {DocHeaderCheck::Required, QStringLiteral("useDept"), QStringLiteral("请选择或输入货品去向!")},
        {DocHeaderCheck::Required, QStringLiteral("madeDate"), QStringLiteral("请输入出库日期!")},
        {DocHeaderCheck::Number, QStringLiteral("totalWeight"), QStringLiteral("总重应为数字!")},
    };

    // --- The lines ----------------------------------------------------------------------------------
    k.gridCaption = QStringLiteral(" 型材出库明细");
    k.columns = productline::stockLineColumns(QStringLiteral("sto_OutDetail"), 50);
    k.picks = {productline::tokenPick(), productline::fixSizePick(), productline::oxColorPick(),
               productline::metalPick()};
    k.stockPick = productline::stockPick(QStringLiteral("posDropDown"), 800,
                                         {{QStringLiteral("支数"), QStringLiteral("库存支数"),
                                           QStringLiteral("当前货位记录的支数不够,是否继续出库!")},
                                          {QStringLiteral("重量(t)"), QStringLiteral("库存重量(t)"),
                                           QStringLiteral("当前货位记录的重量不够,是否继续出库!")}},
                                         false);
    using C = DocLineCheck;
    k.lineChecks = productline::keyChecks();
    k.lineChecks << DocLineCheck{C::Required, QStringLiteral("重量(t)"), {}, QStringLiteral("请输入重量!")}
                 // The edit window checks the pieces too: a line without them is no issue line.
                 << DocLineCheck{C::Required, QStringLiteral("支数"), {}, QStringLiteral("请输入支数!")}
                 << DocLineCheck{C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")}
                 << DocLineCheck{C::Shortage, {}, QStringLiteral("posDropDown"), {}};
    k.lineChecks << productline::typedValueChecks();
    k.totals = {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")}};

    // --- The printed issue ---------------------------------------------------------------------------
    k.printTitle = QStringLiteral("型材出库单");
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("出库日期"), QStringLiteral("madeDate")},
        {QStringLiteral("出库单位"), QStringLiteral("outDept"), true},
        {QStringLiteral("出 库 人"), QStringLiteral("outPsn"), true},
        {QStringLiteral("出库类型"), QStringLiteral("outType"), true},
        {QStringLiteral("货品去向"), QStringLiteral("useDept")},
        {QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")},
        {QStringLiteral("总 重(t)"), QStringLiteral("totalWeight")},
    };

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField recorder = detailText(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"));
    recorder.missing = V::UserName;
    DocDetailField detailRemark = detailText(1, QStringLiteral("备    注"), QStringLiteral("remark"));
    detailRemark.kind = SuperList::kelRtf;
    DocDetailField detailDate = detailText(2, QStringLiteral("出库日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    DocDetailField detailTotal = detailText(2, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"));
    detailTotal.missing = V::Zero;
    // The names are read with the row, whether or not the department, person or type is still live.
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailText(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), outDept.storedName),
        detailText(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), outPsn.storedName),
        detailText(
            1, QStringLiteral("出库类型"), QStringLiteral("outType"),
            QStringLiteral("(SELECT outType FROM sto_OutType WHERE sto_OutType.id = sto_Out.outType)")),
        recorder,
        detailRemark,
        detailText(2, QStringLiteral("货品去向"), QStringLiteral("useDept")),
        detailDate,
        detailText(2, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")),
        detailTotal,
    };
    // The stored line without its id and the stock columns.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    for (const DocPrintItem& item : k.printItems)
        k.detailPrintItems << DocPrintItem{item.caption, item.key};
    return k;
}

}  // namespace

const DocumentKind& issueKind() {
    static const DocumentKind kind = build();
    return kind;
}

}  // namespace orvo::client
