/*
 * Ties the shared detail form to the receipt kind and names the single shared receipt edit window
 * as its edit target.
 */
#include "client/products/frmInstoreDetail.h"

#include "client/products/ReceiptKind.h"
#include "client/products/frmInstoreEdit.h"

namespace orvo::client {

frmInstoreDetail::frmInstoreDetail(QWidget* parent) : DocDetailForm(receiptKind(), parent) {}

RecordWindow* frmInstoreDetail::editWindow() {
    return SharedForm<frmInstoreEdit>::instance();
}

}  // namespace orvo::client
