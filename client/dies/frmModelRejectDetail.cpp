/*
 * Sets DieEventDetail up for scrap records and answers its request for an edit window with the
 * instance that SharedForm hands out.
 */
#include "client/dies/frmModelRejectDetail.h"

#include "client/dies/DieRejectKind.h"
#include "client/dies/frmModelRejectEdit.h"

namespace orvo::client {

frmModelRejectDetail::frmModelRejectDetail(QWidget* parent)
    : DieEventDetail(dieRejectKind(), QStringLiteral("frmModelRejectDetail"), QStringLiteral("报废模具详情"),
                     parent) {}

RecordWindow* frmModelRejectDetail::editWindow() {
    return SharedForm<frmModelRejectEdit>::instance();
}

}  // namespace orvo::client
