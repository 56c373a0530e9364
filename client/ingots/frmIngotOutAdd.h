#pragma once
// The ingot issue entry window "新增铸锭出库单": a new ingot issue with its reserved number, its lines
// picked from current ingot stock by position (the shortage questions before a save), the totals of
// pieces and weight, save, save-and-new and print (the kind: IngotIssueKind.h). Opening
// reserves the number and then waits for the server's ingot stock rebuild; giving the wait up
// closes the window and removes the reservation.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmIngotOutAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmIngotOutAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
