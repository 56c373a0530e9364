#include "client/ingots/frmIngotInAnaly.h"

#include "client/ingots/frmIngotInTotal.h"

namespace orvo::client {

PivotSetup frmIngotInAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmIngotInAnaly");
    s.caption = QStringLiteral("铸锭入库情况分析");
    s.stats = frmIngotInTotal::statsSetup();
    return s;
}

frmIngotInAnaly::frmIngotInAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
