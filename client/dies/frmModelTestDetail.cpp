/*
 * Binds the die event detail window to dieTestKind() and answers the base's request for an edit
 * window with the shared frmModelTestEdit instance.
 */
#include "client/dies/frmModelTestDetail.h"

#include "client/dies/DieTestKind.h"
#include "client/dies/frmModelTestEdit.h"

namespace orvo::client {

frmModelTestDetail::frmModelTestDetail(QWidget* parent)
    : DieEventDetail(dieTestKind(), QStringLiteral("frmModelTestDetail"), QStringLiteral("试模详情"),
                     parent) {}

RecordWindow* frmModelTestDetail::editWindow() {
    return SharedForm<frmModelTestEdit>::instance();
}

}  // namespace orvo::client
