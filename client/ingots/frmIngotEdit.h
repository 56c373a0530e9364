#pragma once
// The ingot receipt edit window "修改铸锭入库单": a saved ingot receipt handed over by the receipt
// list or the receipt detail window, changed and saved in place, stepped through the list's order,
// and printed (asking first to save changes) (the receipt's kind: IngotInKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmIngotEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmIngotEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
