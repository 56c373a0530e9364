#include "client/products/frmProOutStoreList.h"

namespace orvo::client {

ListSetup frmProOutStoreList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmProOutStoreList");
    s.windowKey = QStringLiteral("proOutStore");
    s.caption = QStringLiteral("型材出库列表");
    // The type and the issuer are named whether or not their rows are still live; by joins, not
    // subqueries per row, as searches and sorts read every row of the result.
    s.baseQuery = QStringLiteral(
        "SELECT sto_Out.id, sto_Out.token AS \"单据编号\", sto_Out.useDept AS \"货品去向\", "
        "sto_Out.pickUpPsn AS \"提货人\", sto_Out.totalWeight AS \"总重\", sto_Out.madeDate AS \"出库日期\", "
        "sto_OutType.outType AS \"出库类型\", person.name AS \"出库人\" "
        "FROM sto_Out LEFT JOIN sto_OutType ON sto_OutType.id = sto_Out.outType "
        "LEFT JOIN person ON person.id = sto_Out.outPsn WHERE sto_Out.visible = 1 AND sto_Out.valid = 1");
    s.columns = {{QStringLiteral("单据编号"), {}, 1500},
                 {QStringLiteral("货品去向"), {}, 3000},
                 {QStringLiteral("提货人"), {}, 1500},
                 {QStringLiteral("出库类型"), {}, 1500},
                 {QStringLiteral("总重"), QStringLiteral("总重(t)"), 1200},
                 {QStringLiteral("出库日期"), {}, 1500},
                 {QStringLiteral("出库人"), {}, 1500}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询型材出库单");
    s.listTool = ListSetup::ListTool::ClearFilter;
    s.voidStatement = QStringLiteral("UPDATE sto_Out SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Product;
    s.requestBeforeReread = true;
    return s;
}

frmProOutStoreList::frmProOutStoreList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
