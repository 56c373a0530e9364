#pragma once
// The relocation edit window "修改型材调拨单": a saved product relocation handed over by the
// relocation list or its detail window, changed against freshly rebuilt stock (each load waits for
// the server's stock rebuild first; giving up closes the window), saved in place, stepped through
// the list's order and printed (the relocation's kind: RelocationKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmInstoreProChangePosEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmInstoreProChangePosEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
