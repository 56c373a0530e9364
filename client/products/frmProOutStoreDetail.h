#pragma once
// The issue detail window "型材出库单详情": one saved product issue, read-only, stepped through the
// issue list's order, printed as "型材出库单", and handed to the issue edit window (FormInit). The
// deleted state turns `print` and `edit` off (the kind: IssueKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmProOutStoreDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmProOutStoreDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
