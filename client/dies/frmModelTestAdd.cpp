/*
 * Sets DieEventAdd up with dieTestKind, a form name and a caption; the behaviour is inherited.
 */
#include "client/dies/frmModelTestAdd.h"

#include "client/dies/DieTestKind.h"

namespace orvo::client {

frmModelTestAdd::frmModelTestAdd(QWidget* parent)
    : DieEventAdd(dieTestKind(), QStringLiteral("frmModelTestAdd"), QStringLiteral("试模登记"), parent) {}

}  // namespace orvo::client
