#pragma once
// The ingot relocation entry window "新增铸锭调拨单": a new ingot relocation with its reserved
// number, its lines picked from current ingot stock at their source position and sent to a target
// position, save, save-and-new and print (the relocation's kind: IngotRelocationKind.h). Opening
// reserves the number and then waits for the server's ingot stock rebuild; giving the wait up
// closes the window and removes the reservation.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmIngotChangePosAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmIngotChangePosAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
