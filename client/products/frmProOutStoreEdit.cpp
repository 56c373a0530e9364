/*
 * Ties the shared edit form to the issue kind and adds no behaviour.
 */
#include "client/products/frmProOutStoreEdit.h"

#include "client/products/IssueKind.h"

namespace orvo::client {

frmProOutStoreEdit::frmProOutStoreEdit(QWidget* parent) : DocEditForm(issueKind(), parent) {}

}  // namespace orvo::client
