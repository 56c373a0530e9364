#pragma once
// The die register pivot "库存模具情况分析": one row per die in stock with its eight register
// columns and its throughput, over the arrival dates of the statistics window at opening.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmModelCurAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmModelCurAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
