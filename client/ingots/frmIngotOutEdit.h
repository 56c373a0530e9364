#pragma once
// The ingot issue edit window "修改铸锭出库单": a saved ingot issue handed over by its list or detail
// window, changed against freshly rebuilt ingot stock (each load waits first; giving up closes the
// window), saved in place, stepped through the list's order and printed (the kind:
// IngotIssueKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmIngotOutEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmIngotOutEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
