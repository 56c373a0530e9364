/*
 * Ties the shared edit form to the relocation kind and adds no behaviour of its own.
 */
#include "client/products/frmInstoreProChangePosEdit.h"

#include "client/products/RelocationKind.h"

namespace orvo::client {

frmInstoreProChangePosEdit::frmInstoreProChangePosEdit(QWidget* parent)
    : DocEditForm(relocationKind(), parent) {}

}  // namespace orvo::client
