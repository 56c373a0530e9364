/*
 * Joins the shared detail form to the receipt kind and names the edit window it hands over to.
 */
#include "client/ingots/frmIngotDetail.h"

#include "client/ingots/IngotInKind.h"
#include "client/ingots/frmIngotEdit.h"

namespace orvo::client {

frmIngotDetail::frmIngotDetail(QWidget* parent) : DocDetailForm(ingotInKind(), parent) {}

// Uses SharedForm's instance, so no window is created here.
RecordWindow* frmIngotDetail::editWindow() {
    return SharedForm<frmIngotEdit>::instance();
}

}  // namespace orvo::client
