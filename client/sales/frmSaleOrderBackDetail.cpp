/*
 * Runs the generic detail window on orderBackKind() and names its edit window.
 */
#include "client/sales/frmSaleOrderBackDetail.h"

#include "client/sales/OrderBackKind.h"
#include "client/sales/frmSaleOrderBackEdit.h"

namespace orvo::client {

frmSaleOrderBackDetail::frmSaleOrderBackDetail(QWidget* parent) : DocDetailForm(orderBackKind(), parent) {}

RecordWindow* frmSaleOrderBackDetail::editWindow() {
    // The return list's editWindow() gives this same shared window.
    return SharedForm<frmSaleOrderBackEdit>::instance();
}

}  // namespace orvo::client
