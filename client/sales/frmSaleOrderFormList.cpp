/*
 * Configures the generic document list for sales orders and prints the selected one. The entry,
 * edit and detail windows are template arguments of the base class, so only the setup and the
 * printout are given here.
 */
#include "client/sales/frmSaleOrderFormList.h"

#include "client/sales/SalesLists.h"
#include "client/sales/rptOrderForm.h"

namespace orvo::client {

ListSetup frmSaleOrderFormList::listSetup() {
    ListSetup s = saleslists::documentList(QStringLiteral("orderForm"));
    s.formName = QStringLiteral("frmSaleOrderFormList");
    s.windowKey = QStringLiteral("saleOrderForm");
    s.caption = QStringLiteral("销售单列表");
    // The subqueries keep an order in the list, with an empty name, even when its customer or
    // person row is gone.
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"单据编号\", "
        "(SELECT simpleName FROM customer WHERE customer.id = orderForm.cstID) AS \"客户简称\", "
        "(SELECT name FROM customer WHERE customer.id = orderForm.cstID) AS \"客户全称\", "
        "totalWeight AS \"总重\", shouldPay AS \"总金额\", transeDate AS \"提货日期\", "
        "(SELECT name FROM person WHERE person.id = orderForm.saleID) AS \"销售负责人\" "
        "FROM orderForm WHERE valid = 1");
    // Entries refer to the aliases of baseQuery, so rename both together; "总重" is only titled
    // "总重(t)".
    s.columns = {{QStringLiteral("单据编号"), {}, 1500},
                 saleslists::customerColumn(),
                 {QStringLiteral("总重"), QStringLiteral("总重(t)"), 1000},
                 {QStringLiteral("总金额"), {}, 1000},
                 {QStringLiteral("提货日期"), {}, 1500},
                 {QStringLiteral("销售负责人"), {}, 1200}};
    s.queryCaption = QStringLiteral("查询销售单");
    return s;
}

frmSaleOrderFormList::frmSaleOrderFormList(QWidget* parent) : DocListForm(listSetup(), parent) {}

void frmSaleOrderFormList::printSelected(qint32 id) {
    // The printed order reads the order itself, live or voided, and says so when it is gone.
    rptOrderForm& report = rptOrderForm::instance();
    // Set before setPrintInfo(), because the shared report reads the order by this id.
    report.id = id;
    report.setPrintInfo();
}

}  // namespace orvo::client
