#include "client/products/frmInstoreOutAnaly.h"

#include "client/products/frmInstoreOutTotal.h"

namespace orvo::client {

PivotSetup frmInstoreOutAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmInstoreOutAnaly");
    s.caption = QStringLiteral("型材出库情况分析");
    // The statistics' pieces whole: every dimension and the three measures, ordered by the
    // dimensions only.
    s.stats = frmInstoreOutTotal::statsSetup();
    s.orderByMeasures = false;
    s.askBeforeClose = true;
    return s;
}

frmInstoreOutAnaly::frmInstoreOutAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
