/*
 * Builds the pivot on the statistics window's own setup.
 */
#include "client/ingots/frmIngotInAnaly.h"

#include "client/ingots/frmIngotInTotal.h"

namespace orvo::client {

PivotSetup frmIngotInAnaly::pivotSetup() {
    // The statistics setup is taken unchanged, so a dimension or measure altered there alters this
    // pivot too.
    return {.formName = QStringLiteral("frmIngotInAnaly"),
            .caption = QStringLiteral("铸锭入库情况分析"),
            .stats = frmIngotInTotal::statsSetup()};
}

frmIngotInAnaly::frmIngotInAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
