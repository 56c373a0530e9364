/*
 * Ties the shared entry form to the issue kind and adds no behaviour.
 */
#include "client/products/frmProOutStoreAdd.h"

#include "client/products/IssueKind.h"

namespace orvo::client {

frmProOutStoreAdd::frmProOutStoreAdd(QWidget* parent) : DocEntryForm(issueKind(), parent) {}

}  // namespace orvo::client
