/*
 * Describes the receipt list as data for DocListForm: the query, its columns and order, and what
 * voiding does.
 */
#include "client/ingots/frmIngotList.h"

namespace orvo::client {

ListSetup frmIngotList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmIngotList");
    s.windowKey = QStringLiteral("ingotInStore");
    s.caption = QStringLiteral("铸锭入库列表");
    s.baseQuery = QStringLiteral(
        "SELECT ingotIn.id, ingotIn.inDate AS \"入库日期\", sto_InType.inType AS \"入库类型\", "
        "ingotIn.token AS \"单据编号\", ingotIn.inCstName AS \"货品来源\", ingotIn.checkPsn AS \"验货人\", "
        "ingotIn.inStoPsn AS \"入库人\" "
        "FROM ingotIn LEFT JOIN sto_InType ON sto_InType.id = ingotIn.typeID "
        "WHERE ingotIn.visible = 1 AND ingotIn.valid = 1");
    // The names here and in orderBy are the query's quoted aliases, so renaming an alias means
    // changing them too. The id is selected but not listed as a column.
    s.columns = {{QStringLiteral("单据编号"), {}, 1400}, dayColumn(QStringLiteral("入库日期"), 1200),
                 {QStringLiteral("入库类型"), {}, 1200}, {QStringLiteral("货品来源"), {}, 2000},
                 {QStringLiteral("验货人"), {}, 1000},   {QStringLiteral("入库人"), {}, 1000}};
    s.orderBy = QStringLiteral("入库日期");
    s.orderDir = QStringLiteral(" DESC");
    s.queryCaption = QStringLiteral("查询铸锭入库");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // The row is kept; with visible at 0 it no longer meets the query's condition.
    s.voidStatement = QStringLiteral("UPDATE ingotIn SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Ingot;
    // Here the rebuild is requested before the list is read again.
    s.requestBeforeReread = true;
    return s;
}

}  // namespace orvo::client
