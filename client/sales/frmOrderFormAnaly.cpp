#include "client/sales/frmOrderFormAnaly.h"

#include "client/sales/frmOrderFormTotal.h"

namespace orvo::client {

PivotSetup frmOrderFormAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmOrderFormAnaly");
    s.caption = QStringLiteral("型材销售情况分析");
    s.stats = frmOrderFormTotal::statsSetup();
    // The customer under its full name; the statistics show its short name.
    for (StatsDimension& d : s.stats.dimensions) {
        if (d.key == QLatin1String("cstID"))
            d.select = d.group = d.filterExpr = QStringLiteral("customer.name");
    }
    s.orderByMeasures = false;
    s.askBeforeClose = true;
    return s;
}

frmOrderFormAnaly::frmOrderFormAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
