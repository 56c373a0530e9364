/*
 * Runs the generic edit window on orderBackKind(), as the return's entry window does.
 */
#include "client/sales/frmSaleOrderBackEdit.h"

#include "client/sales/OrderBackKind.h"

namespace orvo::client {

frmSaleOrderBackEdit::frmSaleOrderBackEdit(QWidget* parent) : DocEditForm(orderBackKind(), parent) {}

}  // namespace orvo::client
