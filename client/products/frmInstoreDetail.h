#pragma once
// The receipt detail window "型材入库单详情": one saved product receipt, read-only, stepped through
// the receipt list's order, printed as "型材入库单", and handed to the receipt edit window (the
// receipt's kind: ReceiptKind.h). Deny-list entries spell it "frmInStoreDetail".
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmInstoreDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmInstoreDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
