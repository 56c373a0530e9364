#pragma once
// The issue pivot "型材出库情况分析": the live lines of live, saved product issues within the issue
// statistics window's range of dates, grouped by all ten attributes of the statistics window, with
// the pieces, the weight and the theoretical weight in tonnes, handed to the pivot analyser. Opened
// by the issue statistics window's "自定义分析"; closing a changed design asks whether to save it.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmInstoreOutAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmInstoreOutAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
