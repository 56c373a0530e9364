#include "client/dies/frmModelCurAnaly.h"

#include "client/dies/frmModelCurTotal.h"

namespace orvo::client {

PivotSetup frmModelCurAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmModelCurAnaly");
    s.caption = QStringLiteral("库存模具情况分析");
    s.stats = frmModelCurTotal::statsSetup();
    s.orderByMeasures = false;
    return s;
}

frmModelCurAnaly::frmModelCurAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
