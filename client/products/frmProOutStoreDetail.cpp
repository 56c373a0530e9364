/*
 * Ties the shared detail form to the issue kind and names the single shared issue edit window as
 * its edit target.
 */
#include "client/products/frmProOutStoreDetail.h"

#include "client/products/IssueKind.h"
#include "client/products/frmProOutStoreEdit.h"

namespace orvo::client {

frmProOutStoreDetail::frmProOutStoreDetail(QWidget* parent) : DocDetailForm(issueKind(), parent) {}

RecordWindow* frmProOutStoreDetail::editWindow() {
    return SharedForm<frmProOutStoreEdit>::instance();
}

}  // namespace orvo::client
