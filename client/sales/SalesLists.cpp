/*
 * Supplies the settings and the customer column shared by the lists of orders and returns.
 */
#include "client/sales/SalesLists.h"

#include "client/forms/FormKit.h"

namespace orvo::client::saleslists {

ListSetup documentList(const QString& headerTable) {
    ListSetup s;
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {{QStringLiteral("有效单据"), QStringLiteral(" AND visible = 1")},
                  {QStringLiteral("作废单据"), QStringLiteral(" AND visible = 0"), true, true}};
    s.statusCaption = QStringLiteral("单据类型");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // The table name is put in as text because SQL cannot bind one, so it must come from code; the
    // id is bound at the question mark. The row is kept and only leaves the first status for the
    // second.
    s.voidStatement = QStringLiteral("UPDATE %1 SET visible = 0 WHERE id = ?").arg(headerTable);
    s.stockRequest = ListSetup::StockRequest::Product;
    s.requestBeforeReread = true;
    return s;
}

ListColumn customerColumn() {
    // Sorted by the full name.
    return {QStringLiteral("客户名称"),
            {},
            3000,
            [](const db::Recordset& row) {
                // Trimming serves the test alone, and a full name is shown as stored. The list's
                // query has to deliver both captions.
                const QString full = formkit::cellText(row.value(QStringLiteral("客户全称")));
                return full.trimmed().isEmpty() ? formkit::cellText(row.value(QStringLiteral("客户简称")))
                                                : full;
            },
            QStringLiteral("客户全称")};
}

}  // namespace orvo::client::saleslists
