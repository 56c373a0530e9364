#include "client/products/frmInstoreOutAnaly.h"

#include "client/products/frmInstoreOutTotal.h"

namespace orvo::client {

PivotSetup frmInstoreOutAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmInstoreOutAnaly"),
            .caption = QStringLiteral("型材出库情况分析"),
            // The statistics' pieces whole: every dimension and the three measures, ordered by the
            // dimensions only.
            .stats = frmInstoreOutTotal::statsSetup(),
            .orderByMeasures = false,
            .askBeforeClose = true};
}

frmInstoreOutAnaly::frmInstoreOutAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
