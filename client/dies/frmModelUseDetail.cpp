/*
 * Binds the die event detail window to dieUseKind() and answers the base's request for an edit
 * window with the shared frmModelUseEdit instance.
 */
#include "client/dies/frmModelUseDetail.h"

#include "client/dies/DieUseKind.h"
#include "client/dies/frmModelUseEdit.h"

namespace orvo::client {

frmModelUseDetail::frmModelUseDetail(QWidget* parent)
    : DieEventDetail(dieUseKind(), QStringLiteral("frmModelUseDetail"), QStringLiteral("模具使用详情"),
                     parent) {}

RecordWindow* frmModelUseDetail::editWindow() {
    return SharedForm<frmModelUseEdit>::instance();
}

}  // namespace orvo::client
