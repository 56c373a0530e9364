/*
 * Builds the pivot's setup around the statistics window's own statsSetup, so a dimension, measure
 * or condition changed there changes here too.
 */
#include "client/dies/frmModelRejectAnaly.h"

#include "client/dies/frmModelRejectTotal.h"

namespace orvo::client {

PivotSetup frmModelRejectAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmModelRejectAnaly"),
            .caption = QStringLiteral("报废模具分析"),
            .stats = frmModelRejectTotal::statsSetup()};
}

frmModelRejectAnaly::frmModelRejectAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
