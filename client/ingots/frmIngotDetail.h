#pragma once
// The ingot receipt detail window "铸锭入库详情": one saved ingot receipt, read-only, stepped through
// the receipt list's order, printed as "铸锭入库单", and handed to the receipt edit window (the
// receipt's kind: IngotInKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmIngotDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmIngotDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
