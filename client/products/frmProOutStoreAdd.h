#pragma once
// The issue entry window "新增型材出库单": a new product issue with its reserved number, its lines
// picked from current product stock (the shortage questions before a save), save, save-and-new and
// print (the kind: IssueKind.h). Opened only through FormInit, which the issue list's `add`
// calls: it waits for the server's stock rebuild before the window is prepared and again before
// the stock pick list is read; giving up closes the window (and removes its reservation).
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmProOutStoreAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmProOutStoreAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
