/*
 * Ties the shared edit form to the receipt kind and adds no behaviour.
 */
#include "client/products/frmInstoreEdit.h"

#include "client/products/ReceiptKind.h"

namespace orvo::client {

frmInstoreEdit::frmInstoreEdit(QWidget* parent) : DocEditForm(receiptKind(), parent) {}

}  // namespace orvo::client
