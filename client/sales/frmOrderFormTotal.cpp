/*
 * Fills the shared sales statistics setup with the tables and titles of orders.
 */
#include "client/sales/frmOrderFormTotal.h"

#include "client/sales/SalesStats.h"

namespace orvo::client {

StatsSetup frmOrderFormTotal::statsSetup() {
    // Names is filled by position from nine strings of one type, so their order must follow the
    // struct.
    return salesstats::statistics(
        {QStringLiteral("frmOrderFormTotal"), QStringLiteral("型材销售情况统计"), QStringLiteral("orderForm"),
         QStringLiteral("orderDetail"), QStringLiteral("销售日期"), QStringLiteral("outDept"),
         QStringLiteral("出库单位"), QStringLiteral("salePsn"), QStringLiteral("frmOrderFormAnaly")});
}

frmOrderFormTotal::frmOrderFormTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
