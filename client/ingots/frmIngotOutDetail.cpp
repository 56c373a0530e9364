/*
 * Joins the shared detail form to the issue kind and names its edit window.
 */
#include "client/ingots/frmIngotOutDetail.h"

#include "client/ingots/IngotIssueKind.h"
#include "client/ingots/frmIngotOutEdit.h"

namespace orvo::client {

frmIngotOutDetail::frmIngotOutDetail(QWidget* parent) : DocDetailForm(ingotIssueKind(), parent) {}

// Uses SharedForm's instance, so no window is created here.
RecordWindow* frmIngotOutDetail::editWindow() {
    return SharedForm<frmIngotOutEdit>::instance();
}

}  // namespace orvo::client
