/*
 * Runs the generic edit window on orderKind(), as the order's entry window does.
 */
#include "client/sales/frmSaleOrderFormEdit.h"

#include "client/sales/OrderKind.h"

namespace orvo::client {

frmSaleOrderFormEdit::frmSaleOrderFormEdit(QWidget* parent) : DocEditForm(orderKind(), parent) {}

}  // namespace orvo::client
