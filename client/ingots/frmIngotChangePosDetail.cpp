/*
 * Joins the shared detail form to the relocation kind and tells it which edit window takes over.
 */
#include "client/ingots/frmIngotChangePosDetail.h"

#include "client/ingots/IngotRelocationKind.h"
#include "client/ingots/frmIngotChangePosEdit.h"

namespace orvo::client {

frmIngotChangePosDetail::frmIngotChangePosDetail(QWidget* parent)
    : DocDetailForm(ingotRelocationKind(), parent) {}

// Hands back SharedForm's instance rather than creating a window here.
RecordWindow* frmIngotChangePosDetail::editWindow() {
    return SharedForm<frmIngotChangePosEdit>::instance();
}

}  // namespace orvo::client
