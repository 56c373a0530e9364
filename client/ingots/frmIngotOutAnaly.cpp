#include "client/ingots/frmIngotOutAnaly.h"

#include "client/ingots/frmIngotOutTotal.h"

namespace orvo::client {

PivotSetup frmIngotOutAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmIngotOutAnaly");
    s.caption = QStringLiteral("铸锭出库情况分析");
    // Every dimension of the statistics, no filter, plain sums, ordered by the dimensions only.
    s.stats = frmIngotOutTotal::statsSetup();
    s.stats.measures = {{QStringLiteral("sum(ingotOutDetail.branchNum)"), QStringLiteral("支数")},
                        {QStringLiteral("sum(ingotOutDetail.weight)"), QStringLiteral("重量(t)")}};
    s.orderByMeasures = false;
    s.askBeforeClose = true;
    return s;
}

frmIngotOutAnaly::frmIngotOutAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
