/*
 * Describes the issue list as data for DocListForm, from the query to the voiding statement.
 * Weight and pieces are the totals stored on the issue itself, not sums over its lines, so the
 * query needs no grouping.
 */
#include "client/ingots/frmIngotOutList.h"

namespace orvo::client {

ListSetup frmIngotOutList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmIngotOutList");
    s.windowKey = QStringLiteral("ingotOutStore");
    s.caption = QStringLiteral("铸锭出库列表");
    // The type and the issuer are named whether or not their rows are still live.
    s.baseQuery = QStringLiteral(
        "SELECT ingotOut.id, ingotOut.token AS \"单据编号\", ingotOut.totalWeight AS \"出库重量\", "
        "ingotOut.totalBranch AS \"出库支数\", ingotOut.madeDate AS \"出库日期\", "
        "ingotOut.useDept AS \"货品去向\", sto_OutType.outType AS \"出库类型\", person.name AS \"出库人\" "
        "FROM ingotOut LEFT JOIN sto_OutType ON sto_OutType.id = ingotOut.outType "
        "LEFT JOIN person ON person.id = ingotOut.outPsn WHERE ingotOut.visible = 1 AND ingotOut.valid = 1");
    // The first text of each column must match an alias of the query. The weight also carries a
    // second text, its heading with the unit.
    s.columns = {{QStringLiteral("单据编号"), {}, 1200},
                 dayColumn(QStringLiteral("出库日期"), 1200),
                 {QStringLiteral("出库类型"), {}, 1500},
                 {QStringLiteral("货品去向"), {}, 2000},
                 {QStringLiteral("出库重量"), QStringLiteral("出库重量(t)"), 1200},
                 {QStringLiteral("出库支数"), QStringLiteral("出库支数(t)"), 1200},
                 {QStringLiteral("出库人"), {}, 1000}};
    // This is the stored column's name, while the query shows the same value under the alias 单据编号.
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询铸锭出库");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Only the issue's own row is marked; its lines are left as they are, and the statistics drop
    // them by testing the issue's visible flag.
    s.voidStatement = QStringLiteral("UPDATE ingotOut SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Ingot;
    return s;
}

frmIngotOutList::frmIngotOutList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
