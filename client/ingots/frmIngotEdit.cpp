/*
 * The constructor binds the shared edit form to the receipt kind, as the entry window does.
 */
#include "client/ingots/frmIngotEdit.h"

#include "client/ingots/IngotInKind.h"

namespace orvo::client {

frmIngotEdit::frmIngotEdit(QWidget* parent) : DocEditForm(ingotInKind(), parent) {}

}  // namespace orvo::client
