#include "client/dies/frmModelUseAnaly.h"

#include "client/dies/frmModelUseTotal.h"

namespace orvo::client {

PivotSetup frmModelUseAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmModelUseAnaly");
    s.caption = QStringLiteral("模具使用情况分析");
    s.stats = frmModelUseTotal::statsSetup();
    s.orderByMeasures = true;
    return s;
}

frmModelUseAnaly::frmModelUseAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
