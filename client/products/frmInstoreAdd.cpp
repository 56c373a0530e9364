/*
 * Hands the shared receipt kind to the generic entry form.
 */
#include "client/products/frmInstoreAdd.h"

#include "client/products/ReceiptKind.h"

namespace orvo::client {

frmInstoreAdd::frmInstoreAdd(QWidget* parent) : DocEntryForm(receiptKind(), parent) {}

}  // namespace orvo::client
