#pragma once
// The die scrap pivot "报废模具分析": the scrap statistics with all six dimensions, no filter, over
// the scrap dates of the statistics window at opening.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmModelRejectAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmModelRejectAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
