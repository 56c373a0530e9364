/*
 * The constructor binds the shared entry form to the issue kind and adds no behaviour.
 */
#include "client/ingots/frmIngotOutAdd.h"

#include "client/ingots/IngotIssueKind.h"

namespace orvo::client {

frmIngotOutAdd::frmIngotOutAdd(QWidget* parent) : DocEntryForm(ingotIssueKind(), parent) {}

}  // namespace orvo::client
