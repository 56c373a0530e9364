#include "client/customers/frmCstAnaly.h"

#include "client/customers/frmCstTotal.h"

namespace orvo::client {

PivotSpec frmCstAnaly::pivotSpec() {
    PivotSpec s;
    s.formName = QStringLiteral("frmCstAnaly");
    s.caption = QStringLiteral("客户资料分析");
    s.pieces = frmCstTotal::statsSpec();
    s.orderByMeasures = false;
    return s;
}

frmCstAnaly::frmCstAnaly(QWidget* parent) : PivotForm(pivotSpec(), parent) {}

}  // namespace orvo::client
