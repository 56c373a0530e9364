/*
 * Describes the receipt list as data for the DocListForm base: what to read, how to show and sort
 * it, and what voiding does. The type's visible test sits in the join condition, not in WHERE, so
 * a receipt whose type has been hidden stays in the list with an empty type.
 */
#include "client/products/frmInStoreList.h"

#include "client/core/FormFactory.h"

namespace orvo::client {

ListSetup frmInStoreList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmInStoreList");
    s.windowKey = QStringLiteral("proInStore");
    s.caption = QStringLiteral("型材入库单列表");
    // The type by a join, not a subquery per row: searches and sorts read every row of the result.
    s.baseQuery = QStringLiteral(
        "SELECT sto_In.id, sto_In.token AS \"单据编号\", sto_In.submitCop AS \"交库单位\", "
        "sto_In.submitPsn AS \"交库人\", sto_In.madeDate AS \"入库日期\", sto_InType.inType AS \"入库类型\", "
        "sto_In.stoInPsn AS \"计量员\", sto_In.madeBy AS \"记录人\" "
        "FROM sto_In LEFT JOIN sto_InType ON sto_InType.visible = 1 AND sto_InType.id = sto_In.typeID "
        "WHERE sto_In.visible = 1 AND sto_In.valid = 1");
    // The titles must equal the aliases in the query.
    s.columns = {{QStringLiteral("单据编号"), {}, 1400}, {QStringLiteral("交库单位"), {}, 2000},
                 {QStringLiteral("交库人"), {}, 1000},   {QStringLiteral("入库日期"), {}, 1200},
                 {QStringLiteral("计量员"), {}, 1000},   {QStringLiteral("入库类型"), {}, 1200},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询型材入库单");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Voiding hides the header and leaves its row in place, so product stock has to be worked out
    // again, which the next setting requests.
    s.voidStatement = QStringLiteral("UPDATE sto_In SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Product;
    s.requestBeforeReread = true;
    return s;
}

// listSetup runs before the base is constructed, which works because it is static.
frmInStoreList::frmInStoreList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
