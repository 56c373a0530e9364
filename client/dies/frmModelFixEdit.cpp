/*
 * Gives the shared die event edit window the repair kind, a form name and a caption.
 */
#include "client/dies/frmModelFixEdit.h"

#include "client/dies/DieFixKind.h"

namespace orvo::client {

frmModelFixEdit::frmModelFixEdit(QWidget* parent)
    : DieEventEdit(dieFixKind(), QStringLiteral("frmModelFixEdit"), QStringLiteral("修改修模单"), parent) {}

}  // namespace orvo::client
