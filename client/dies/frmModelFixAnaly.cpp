/*
 * Builds the repair pivot on the setup of the repair statistics, so a changed dimension, join or
 * condition there changes the pivot as well.
 */
#include "client/dies/frmModelFixAnaly.h"

#include "client/dies/frmModelFixTotal.h"

namespace orvo::client {

PivotSetup frmModelFixAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmModelFixAnaly"),
            .caption = QStringLiteral("修模情况分析"),
            .stats = frmModelFixTotal::statsSetup(),
            .plainRows = true};
}

frmModelFixAnaly::frmModelFixAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
