/*
 * Runs the generic entry window on orderKind(), as the order's edit window does.
 */
#include "client/sales/frmSaleOrderFormAdd.h"

#include "client/sales/OrderKind.h"

namespace orvo::client {

frmSaleOrderFormAdd::frmSaleOrderFormAdd(QWidget* parent) : DocEntryForm(orderKind(), parent) {}

}  // namespace orvo::client
