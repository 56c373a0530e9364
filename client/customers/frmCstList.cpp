/*
 * Describes the customer list to the generic DocListForm, whose template arguments name the entry,
 * edit and detail windows it works with. listSetup() supplies the base query, the columns, the
 * status filters and the statement that voids a customer; printing is the one step coded here.
 */
#include "client/customers/frmCstList.h"

#include "client/core/FormFactory.h"
#include "client/customers/rptCst.h"

namespace orvo::client {

ListSetup frmCstList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmCstList");
    s.windowKey = QStringLiteral("cstList");
    s.caption = QStringLiteral("客户列表");
    s.toolbarCaption = QStringLiteral("客户管理");
    s.toolCaptions = {{QStringLiteral("add"), QStringLiteral("新增客户")},
                      {QStringLiteral("modify"), QStringLiteral("修改客户")},
                      {QStringLiteral("del"), QStringLiteral("删除记录")},
                      {QStringLiteral("query"), QStringLiteral("查询客户")}};
    // The area by a join, not a subquery per row: searches and sorts read every row of the result.
    s.baseQuery = QStringLiteral(
        "SELECT customer.id, customer.simpleName AS \"客户简称\", customer.name AS \"客户全称\", "
        "customer.chief AS \"销售负责人\", customer.phone AS \"电话\", customer.fax AS \"传真\", "
        "customer.address AS \"地址\", area.area AS \"所属区域\" "
        "FROM customer LEFT JOIN area ON area.id = customer.area WHERE customer.visible = 1");
    // Each column is matched to the query by name, so these texts must equal the aliases in the
    // base query.
    s.columns = {{QStringLiteral("客户简称"), {}, 1500}, {QStringLiteral("客户全称"), {}, 3000},
                 {QStringLiteral("所属区域"), {}, 1500}, {QStringLiteral("销售负责人"), {}, 1000},
                 {QStringLiteral("电话"), {}, 1500},     {QStringLiteral("传真"), {}, 1500},
                 {QStringLiteral("地址"), {}, 3000}};
    s.orderBy = QStringLiteral("simpleName");
    s.orderDir = QStringLiteral(" ASC");
    s.statusKey = QStringLiteral("active");
    s.statusCaption = QStringLiteral("状态");
    // Each filter is SQL to follow the base query, which ends inside its WHERE clause; hence the
    // leading " AND ". 全部 adds nothing.
    s.statuses = {{QStringLiteral("活动"), QStringLiteral(" AND customer.active = 1")},
                  {QStringLiteral("非活动"), QStringLiteral(" AND customer.active = 0")},
                  {QStringLiteral("全部"), QString()}};
    s.queryCaption = QStringLiteral("查询客户");
    s.listTool = ListSetup::ListTool::ReadAgain;
    // Voiding keeps the row and clears its live flag, and the base query's test on visible then
    // drops it from the list. The customer's contacts are not changed by this statement.
    s.voidStatement = QStringLiteral("UPDATE customer SET visible = 0 WHERE id = ?");
    return s;
}

frmCstList::frmCstList(QWidget* parent) : DocListForm(listSetup(), parent) {}

void frmCstList::printSelected(qint32 id) {
    rptCst& sheet = rptCst::instance();
    sheet.id = id;
    sheet.setPrintInfo();
}

}  // namespace orvo::client
