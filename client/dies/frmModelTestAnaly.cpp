#include "client/dies/frmModelTestAnaly.h"

#include "client/dies/frmModelTestTotal.h"

namespace orvo::client {

PivotSetup frmModelTestAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmModelTestAnaly");
    s.caption = QStringLiteral("试模情况分析");
    s.stats = frmModelTestTotal::statsSetup();
    return s;
}

frmModelTestAnaly::frmModelTestAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
