#include "client/dies/frmModelFixAnaly.h"

#include "client/dies/frmModelFixTotal.h"

namespace orvo::client {

PivotSetup frmModelFixAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmModelFixAnaly");
    s.caption = QStringLiteral("修模情况分析");
    s.stats = frmModelFixTotal::statsSetup();
    s.plainRows = true;
    return s;
}

frmModelFixAnaly::frmModelFixAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
