/*
 * Binds the shared die event detail window to the repair kind and names the shared repair edit
 * window as its editor.
 */
#include "client/dies/frmModelFixDetail.h"

#include "client/dies/DieFixKind.h"
#include "client/dies/frmModelFixEdit.h"

namespace orvo::client {

frmModelFixDetail::frmModelFixDetail(QWidget* parent)
    : DieEventDetail(dieFixKind(), QStringLiteral("frmModelFixDetail"), QStringLiteral("修模详情"), parent) {}

RecordWindow* frmModelFixDetail::editWindow() {
    return SharedForm<frmModelFixEdit>::instance();
}

}  // namespace orvo::client
