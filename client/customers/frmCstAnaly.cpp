/*
 * Builds the pivot window on frmCstTotal::statsSetup(), so a dimension, measure or join changed
 * there changes here as well.
 */
#include "client/customers/frmCstAnaly.h"

#include "client/customers/frmCstTotal.h"

namespace orvo::client {

PivotSetup frmCstAnaly::pivotSetup() {
    return {.formName = QStringLiteral("frmCstAnaly"),
            .caption = QStringLiteral("客户资料分析"),
            .stats = frmCstTotal::statsSetup(),
            .orderByMeasures = false};
}

frmCstAnaly::frmCstAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
