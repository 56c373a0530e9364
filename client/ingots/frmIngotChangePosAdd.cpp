/*
 * The constructor binds the shared entry form to the relocation kind; a change to that kind also
 * reaches the edit and detail windows.
 */
#include "client/ingots/frmIngotChangePosAdd.h"

#include "client/ingots/IngotRelocationKind.h"

namespace orvo::client {

frmIngotChangePosAdd::frmIngotChangePosAdd(QWidget* parent) : DocEntryForm(ingotRelocationKind(), parent) {}

}  // namespace orvo::client
