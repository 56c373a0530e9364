#pragma once
// The ingot stock pivot "铸锭库存情况分析": every row of the ingot stock (position, size,
// batch, alloy, pieces, weight), handed to the pivot analyser after the server's ingot stock
// rebuild (giving the wait up opens nothing). Opened by the ingot stock statistics' "自定义分析".
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmIngotStoreAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmIngotStoreAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();

protected:
    bool beforeOpen() override;
};

}  // namespace orvo::client
