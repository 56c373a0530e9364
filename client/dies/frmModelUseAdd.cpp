/*
 * Sets up DieEventAdd for die uses; the window adds no behaviour of its own.
 */
#include "client/dies/frmModelUseAdd.h"

#include "client/dies/DieUseKind.h"

namespace orvo::client {

frmModelUseAdd::frmModelUseAdd(QWidget* parent)
    : DieEventAdd(dieUseKind(), QStringLiteral("frmModelUseAdd"), QStringLiteral("模具使用登记"), parent) {}

}  // namespace orvo::client
