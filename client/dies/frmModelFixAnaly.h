#pragma once
// The die repair pivot "修模情况分析": one row per live repair record in the repair dates of the
// statistics window at opening, with the seven dimensions as columns; the analyser counts them.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmModelFixAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmModelFixAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
