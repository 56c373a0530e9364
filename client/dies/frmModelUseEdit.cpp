/*
 * Sets up DieEventEdit for die uses; the window adds no behaviour of its own.
 */
#include "client/dies/frmModelUseEdit.h"

#include "client/dies/DieUseKind.h"

namespace orvo::client {

frmModelUseEdit::frmModelUseEdit(QWidget* parent)
    : DieEventEdit(dieUseKind(), QStringLiteral("frmModelUseEdit"), QStringLiteral("修改模具使用单"),
                   parent) {}

}  // namespace orvo::client
