/*
 * The constructor binds the shared edit form to the same relocation kind as the entry and detail
 * windows.
 */
#include "client/ingots/frmIngotChangePosEdit.h"

#include "client/ingots/IngotRelocationKind.h"

namespace orvo::client {

frmIngotChangePosEdit::frmIngotChangePosEdit(QWidget* parent) : DocEditForm(ingotRelocationKind(), parent) {}

}  // namespace orvo::client
