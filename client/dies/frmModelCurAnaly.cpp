/*
 * Opens a pivot on the setup of the register's statistics window, so a change to the dimensions or
 * measure there changes this window too.
 */
#include "client/dies/frmModelCurAnaly.h"

#include "client/dies/frmModelCurTotal.h"

namespace orvo::client {

PivotSetup frmModelCurAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmModelCurAnaly"),
            .caption = QStringLiteral("库存模具情况分析"),
            .stats = frmModelCurTotal::statsSetup(),
            .orderByMeasures = false};
}

frmModelCurAnaly::frmModelCurAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
