/*
 * Runs the generic detail window on orderKind() and names the shared order edit window as its
 * target.
 */
#include "client/sales/frmSaleOrderFormDetail.h"

#include "client/sales/OrderKind.h"
#include "client/sales/frmSaleOrderFormEdit.h"

namespace orvo::client {

frmSaleOrderFormDetail::frmSaleOrderFormDetail(QWidget* parent) : DocDetailForm(orderKind(), parent) {}

RecordWindow* frmSaleOrderFormDetail::editWindow() {
    return SharedForm<frmSaleOrderFormEdit>::instance();
}

}  // namespace orvo::client
