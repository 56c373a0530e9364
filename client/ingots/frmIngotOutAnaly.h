#pragma once
// The ingot issue pivot "铸锭出库情况分析": the live lines of live, saved ingot issues within the
// issue statistics window's range of dates (as it stood when the pivot opened), grouped by all
// eight attributes of the statistics window, with the pieces and the weight, handed to the pivot
// analyser. Opened by the issue statistics window's "自定义分析"; closing a changed design asks
// whether to save it.
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmIngotOutAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmIngotOutAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
