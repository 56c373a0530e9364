#pragma once
// The die use pivot "模具使用情况分析": the use statistics with all five dimensions, no filter,
// over the use dates of the statistics window at opening.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmModelUseAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmModelUseAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
