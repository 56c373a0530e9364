/*
 * Fills the shared sales statistics setup with the tables and titles of returns.
 */
#include "client/sales/frmOrderBackTotal.h"

#include "client/sales/SalesStats.h"

namespace orvo::client {

StatsSetup frmOrderBackTotal::statsSetup() {
    // The nine strings fill Names by position; all are QString, so two swapped ones would still
    // compile.
    return salesstats::statistics(
        {QStringLiteral("frmOrderBackTotal"), QStringLiteral("型材退货情况统计"), QStringLiteral("orderBack"),
         QStringLiteral("orderBackDetail"), QStringLiteral("退货日期"), QStringLiteral("inDept"),
         QStringLiteral("入库单位"), QStringLiteral("saleName"), QStringLiteral("frmOrderBackAnaly")});
}

frmOrderBackTotal::frmOrderBackTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
