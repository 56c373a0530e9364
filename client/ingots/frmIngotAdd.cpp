/*
 * The constructor binds the shared entry form to the receipt kind and adds no behaviour.
 */
#include "client/ingots/frmIngotAdd.h"

#include "client/ingots/IngotInKind.h"

namespace orvo::client {

frmIngotAdd::frmIngotAdd(QWidget* parent) : DocEntryForm(ingotInKind(), parent) {}

}  // namespace orvo::client
