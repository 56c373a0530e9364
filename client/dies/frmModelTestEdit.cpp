/*
 * Sets up DieEventEdit for die trials; the window adds no behaviour of its own.
 */
#include "client/dies/frmModelTestEdit.h"

#include "client/dies/DieTestKind.h"

namespace orvo::client {

frmModelTestEdit::frmModelTestEdit(QWidget* parent)
    : DieEventEdit(dieTestKind(), QStringLiteral("frmModelTestEdit"), QStringLiteral("修改试模登记单"),
                   parent) {}

}  // namespace orvo::client
