/*
 * Sets DieEventAdd up with dieRejectKind, a form name and a caption; the behaviour is inherited.
 */
#include "client/dies/frmModelRejectAdd.h"

#include "client/dies/DieRejectKind.h"

namespace orvo::client {

frmModelRejectAdd::frmModelRejectAdd(QWidget* parent)
    : DieEventAdd(dieRejectKind(), QStringLiteral("frmModelRejectAdd"), QStringLiteral("模具报废登记"),
                  parent) {}

}  // namespace orvo::client
