/*
 * Builds the return pivot on the return statistics window's own setup, so a change to that setup's
 * tables or titles reaches both windows.
 */
#include "client/sales/frmOrderBackAnaly.h"

#include "client/sales/SalesStats.h"
#include "client/sales/frmOrderBackTotal.h"

namespace orvo::client {

PivotSetup frmOrderBackAnaly::pivotSetup() {
    return salesstats::pivot(QStringLiteral("frmOrderBackAnaly"), QStringLiteral("型材退货情况分析"),
                             frmOrderBackTotal::statsSetup());
}

frmOrderBackAnaly::frmOrderBackAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
