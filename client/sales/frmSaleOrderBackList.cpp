/*
 * Configures the generic list window for returns and connects it to their other windows and their
 * printout. The static listSetup() supplies the query and columns when the form is constructed;
 * the overrides then pick the entry, edit or detail window, or the report, when the list asks for
 * one.
 */
#include "client/sales/frmSaleOrderBackList.h"

#include "client/core/FormFactory.h"
#include "client/sales/SalesLists.h"
#include "client/sales/frmSaleOrderBackAdd.h"
#include "client/sales/frmSaleOrderBackDetail.h"
#include "client/sales/frmSaleOrderBackEdit.h"
#include "client/sales/rptSaleOrderBack.h"

namespace orvo::client {

ListSetup frmSaleOrderBackList::listSetup() {
    // The common document list settings come first; the assignments below then add or replace the
    // return's own.
    ListSetup s = saleslists::documentList(QStringLiteral("orderBack"));
    s.formName = QStringLiteral("frmSaleOrderBackList");
    s.windowKey = QStringLiteral("saleOrderBack");
    s.caption = QStringLiteral("退货单列表");
    // Names come from subqueries, so a return whose customer or person row is gone still appears,
    // with an empty name. Voided returns are not filtered out here, since the list shows them too.
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"单据编号\", madeDate AS \"退货日期\", "
        "(SELECT name FROM customer WHERE customer.id = orderBack.cstID) AS \"客户全称\", "
        "(SELECT simpleName FROM customer WHERE customer.id = orderBack.cstID) AS \"客户简称\", "
        "totalWeight AS \"退货重量\", shouldPay AS \"退货金额\", "
        "(SELECT name FROM person WHERE person.id = orderBack.saleID) AS \"销售负责人\" "
        "FROM orderBack WHERE valid = 1");
    // The first string of an entry must equal an alias in baseQuery, the second is a differing
    // title: "退货重量" is shown as "退货重量(t)".
    s.columns = {{QStringLiteral("单据编号"), {}, 1500},
                 saleslists::customerColumn(),
                 {QStringLiteral("退货重量"), QStringLiteral("退货重量(t)"), 1200},
                 {QStringLiteral("退货金额"), {}, 1000},
                 {QStringLiteral("退货日期"), {}, 1500},
                 {QStringLiteral("销售负责人"), {}, 1200}};
    s.queryCaption = QStringLiteral("查询退货单");
    return s;
}

frmSaleOrderBackList::frmSaleOrderBackList(QWidget* parent) : ListForm(listSetup(), parent) {}

void frmSaleOrderBackList::openAdd() {
    // When instance() gives no window, the command does nothing.
    if (frmSaleOrderBackAdd* add = SharedForm<frmSaleOrderBackAdd>::instance()) {
        FormFactory::showChild(add);
        add->setFocus();
    }
}

RecordWindow* frmSaleOrderBackList::editWindow() {
    return SharedForm<frmSaleOrderBackEdit>::instance();
}

RecordWindow* frmSaleOrderBackList::detailWindow(bool another) {
    return another ? SharedForm<frmSaleOrderBackDetail>::another()
                   : SharedForm<frmSaleOrderBackDetail>::instance();
}

void frmSaleOrderBackList::printSelected(qint32 id) {
    // The printed return reads the return itself, live or voided, and says so when it is gone.
    rptSaleOrderBack& report = rptSaleOrderBack::instance();
    // The report is shared, so the id must be set before setPrintInfo(), which reads the return by
    // it.
    report.id = id;
    report.setPrintInfo();
}

}  // namespace orvo::client
