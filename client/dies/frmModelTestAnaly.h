#pragma once
// The die trial pivot "试模情况分析": the trial statistics with all nine dimensions, no filter,
// over the trial dates of the statistics window at opening.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmModelTestAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmModelTestAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
