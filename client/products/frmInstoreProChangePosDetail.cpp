/*
 * Ties the shared detail form to the relocation kind and names the single shared relocation edit
 * window as the target for changes.
 */
#include "client/products/frmInstoreProChangePosDetail.h"

#include "client/products/RelocationKind.h"
#include "client/products/frmInstoreProChangePosEdit.h"

namespace orvo::client {

frmInstoreProChangePosDetail::frmInstoreProChangePosDetail(QWidget* parent)
    : DocDetailForm(relocationKind(), parent) {}

RecordWindow* frmInstoreProChangePosDetail::editWindow() {
    return SharedForm<frmInstoreProChangePosEdit>::instance();
}

}  // namespace orvo::client
