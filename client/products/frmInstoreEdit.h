#pragma once
// The receipt edit window "修改型材入库单": a saved product receipt handed over by the receipt list
// or the receipt detail window, changed and saved in place, stepped through the list's order, and
// printed (the receipt's kind: ReceiptKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmInstoreEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmInstoreEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
