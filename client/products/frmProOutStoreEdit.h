#pragma once
// The issue edit window "修改型材出库单": a saved product issue handed over by the issue list or the
// issue detail window (id, arrID, then FormInit), changed against freshly rebuilt stock and saved
// in place, stepped through the list's order (each load waits for the server's stock rebuild
// first; giving up closes the window), and printed (the kind: IssueKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmProOutStoreEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmProOutStoreEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
