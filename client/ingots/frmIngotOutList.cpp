#include "client/ingots/frmIngotOutList.h"

namespace orvo::client {

ListSetup frmIngotOutList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmIngotOutList");
    s.windowKey = QStringLiteral("ingotOutStore");
    s.caption = QStringLiteral("铸锭出库列表");
    // The type and the issuer are named whether or not their rows are still live.
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"单据编号\", totalWeight AS \"出库重量\", totalBranch AS \"出库支数\", "
        "madeDate AS \"出库日期\", useDept AS \"货品去向\", "
        "(SELECT outType FROM sto_OutType WHERE sto_OutType.id = ingotOut.outType) AS \"出库类型\", "
        "(SELECT name FROM person WHERE person.id = ingotOut.outPsn) AS \"出库人\" "
        "FROM ingotOut WHERE visible = 1 AND valid = 1");
    s.columns = {{QStringLiteral("单据编号"), {}, 1200},
                 {QStringLiteral("出库日期"), {}, 1200},
                 {QStringLiteral("出库类型"), {}, 1500},
                 {QStringLiteral("货品去向"), {}, 2000},
                 {QStringLiteral("出库重量"), QStringLiteral("出库重量(t)"), 1200},
                 {QStringLiteral("出库支数"), QStringLiteral("出库支数(t)"), 1200},
                 {QStringLiteral("出库人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询铸锭出库");
    s.listTool = ListSetup::ListTool::ClearFilter;
    s.voidStatement = QStringLiteral("UPDATE ingotOut SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Ingot;
    return s;
}

frmIngotOutList::frmIngotOutList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
