/*
 * Builds the die trial pivot on frmModelTestTotal::statsSetup(), so a dimension, measure or
 * condition changed there changes this window as well.
 */
#include "client/dies/frmModelTestAnaly.h"

#include "client/dies/frmModelTestTotal.h"

namespace orvo::client {

PivotSetup frmModelTestAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmModelTestAnaly"),
            .caption = QStringLiteral("试模情况分析"),
            .stats = frmModelTestTotal::statsSetup()};
}

frmModelTestAnaly::frmModelTestAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
