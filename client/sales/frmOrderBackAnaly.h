#pragma once
// The return pivot "型材退货情况分析": the live lines of live, saved sales returns within the return
// statistics window's range of dates, grouped by all twelve attributes of the statistics window (the
// customer by its full name), with the pieces, the weight and the amount, handed to the pivot
// analyser. Opened by the statistics window's "自定义分析"; closing a changed design asks whether to
// save it.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmOrderBackAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmOrderBackAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
