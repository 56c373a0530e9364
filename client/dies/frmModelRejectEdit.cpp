/*
 * Sets DieEventEdit up with the same dieRejectKind as the entry and detail windows.
 */
#include "client/dies/frmModelRejectEdit.h"

#include "client/dies/DieRejectKind.h"

namespace orvo::client {

frmModelRejectEdit::frmModelRejectEdit(QWidget* parent)
    : DieEventEdit(dieRejectKind(), QStringLiteral("frmModelRejectEdit"),
                   QStringLiteral("修改模具报废登记单"), parent) {}

}  // namespace orvo::client
