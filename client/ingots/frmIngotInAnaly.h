#pragma once
// The ingot receipt pivot "铸锭入库情况分析": the live lines of live, saved ingot receipts within the
// receipt statistics window's range of dates, grouped by all eight attributes of the statistics
// window, with the pieces and the weight, handed to the pivot analyser. Opened by the statistics
// window's "自定义分析"; closing a changed design asks whether to save it.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmIngotInAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmIngotInAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
