/*
 * The constructor binds the shared edit form to the issue kind, as the entry window does.
 */
#include "client/ingots/frmIngotOutEdit.h"

#include "client/ingots/IngotIssueKind.h"

namespace orvo::client {

frmIngotOutEdit::frmIngotOutEdit(QWidget* parent) : DocEditForm(ingotIssueKind(), parent) {}

}  // namespace orvo::client
