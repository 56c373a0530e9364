#pragma once
// The receipt pivot "型材入库情况分析": the live lines of live, saved product receipts within the
// receipt statistics window's range of dates, grouped by receipt date, receiving department,
// receipt type, series, product code, cut length, colour and alloy, with the pieces and the
// theoretical weight in tonnes, handed to the pivot analyser. Opened by the receipt statistics
// window's "自定义分析"; closing it discards a changed design without a question.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmInstoreInAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmInstoreInAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
