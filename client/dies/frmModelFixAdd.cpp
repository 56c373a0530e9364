/*
 * Gives the shared die event entry window the repair kind, a form name and a caption.
 */
#include "client/dies/frmModelFixAdd.h"

#include "client/dies/DieFixKind.h"

namespace orvo::client {

frmModelFixAdd::frmModelFixAdd(QWidget* parent)
    : DieEventAdd(dieFixKind(), QStringLiteral("frmModelFixAdd"), QStringLiteral("修模登记"), parent) {}

}  // namespace orvo::client
