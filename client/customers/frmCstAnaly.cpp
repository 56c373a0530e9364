#include "client/customers/frmCstAnaly.h"

#include "client/customers/frmCstTotal.h"

namespace orvo::client {

PivotSetup frmCstAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmCstAnaly");
    s.caption = QStringLiteral("客户资料分析");
    s.stats = frmCstTotal::statsSetup();
    s.orderByMeasures = false;
    return s;
}

frmCstAnaly::frmCstAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
