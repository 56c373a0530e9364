/*
 * Ties the shared entry form to the relocation kind and adds no behaviour.
 */
#include "client/products/frmInstoreProChangePosAdd.h"

#include "client/products/RelocationKind.h"

namespace orvo::client {

frmInstoreProChangePosAdd::frmInstoreProChangePosAdd(QWidget* parent)
    : DocEntryForm(relocationKind(), parent) {}

}  // namespace orvo::client
