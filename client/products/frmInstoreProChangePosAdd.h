#pragma once
// The relocation entry window "新增库存调拨单": a new product relocation with its reserved number,
// its lines picked from current product stock at their source position and sent to a target
// position (the shortage question before a save), save, save-and-new and print (the relocation's
// kind: RelocationKind.h). Opening reserves the number and then waits for the server's stock
// rebuild; giving the wait up closes the window and removes the reservation.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmInstoreProChangePosAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmInstoreProChangePosAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
