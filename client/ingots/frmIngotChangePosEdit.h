#pragma once
// The ingot relocation edit window "修改铸锭调拨单": a saved ingot relocation handed over by its
// list or detail window, changed against freshly rebuilt ingot stock (each load waits first;
// giving up closes the window), saved in place, stepped through the list's order and printed (the
// relocation's kind: IngotRelocationKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmIngotChangePosEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmIngotChangePosEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
