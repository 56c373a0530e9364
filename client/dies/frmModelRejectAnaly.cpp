#include "client/dies/frmModelRejectAnaly.h"

#include "client/dies/frmModelRejectTotal.h"

namespace orvo::client {

PivotSetup frmModelRejectAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmModelRejectAnaly");
    s.caption = QStringLiteral("报废模具分析");
    s.stats = frmModelRejectTotal::statsSetup();
    return s;
}

frmModelRejectAnaly::frmModelRejectAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
