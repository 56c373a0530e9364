#pragma once
// The stock pivot "型材库存情况分析": every row of the product stock as the server last rebuilt it
// (position, series, product code, cut length, colour, alloy, batch and pieces), handed to the
// pivot analyser. Opened by the stock statistics window's "自定义分析"; it does not wait for a
// stock rebuild.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmInstoreAnly : public PivotForm {
    Q_OBJECT
public:
    explicit frmInstoreAnly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
