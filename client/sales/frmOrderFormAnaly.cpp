/*
 * Builds the sales pivot on the sales statistics window's own setup, so a change to that setup's
 * tables or titles reaches both windows.
 */
#include "client/sales/frmOrderFormAnaly.h"

#include "client/sales/SalesStats.h"
#include "client/sales/frmOrderFormTotal.h"

namespace orvo::client {

PivotSetup frmOrderFormAnaly::pivotSetup() {
    return salesstats::pivot(QStringLiteral("frmOrderFormAnaly"), QStringLiteral("型材销售情况分析"),
                             frmOrderFormTotal::statsSetup());
}

frmOrderFormAnaly::frmOrderFormAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
