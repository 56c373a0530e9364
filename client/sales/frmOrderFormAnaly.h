#pragma once
// The sales pivot "型材销售情况分析": the live lines of live, saved sales orders within the sales
// statistics window's range of dates, grouped by all twelve attributes of the statistics window
// (the customer by its full name), with the pieces, the weight and the amount, handed to the pivot
// analyser. Opened by the statistics window's "自定义分析"; closing a changed design asks whether to
// save it.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmOrderFormAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmOrderFormAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
