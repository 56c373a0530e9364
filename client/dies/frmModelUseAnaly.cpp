/*
 * Builds the die use pivot on frmModelUseTotal::statsSetup(), so both share dimensions and sums,
 * and asks for ordering by the measures.
 */
#include "client/dies/frmModelUseAnaly.h"

#include "client/dies/frmModelUseTotal.h"

namespace orvo::client {

PivotSetup frmModelUseAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmModelUseAnaly"),
            .caption = QStringLiteral("模具使用情况分析"),
            .stats = frmModelUseTotal::statsSetup(),
            .orderByMeasures = true};
}

frmModelUseAnaly::frmModelUseAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
