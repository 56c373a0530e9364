/*
 * Runs the generic entry window on orderBackKind(), as the return's edit window does.
 */
#include "client/sales/frmSaleOrderBackAdd.h"

#include "client/sales/OrderBackKind.h"

namespace orvo::client {

frmSaleOrderBackAdd::frmSaleOrderBackAdd(QWidget* parent) : DocEntryForm(orderBackKind(), parent) {}

}  // namespace orvo::client
