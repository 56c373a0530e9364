#pragma once
// The ingot issue detail window "铸锭出库单详情": one saved ingot issue, read-only (the alloy with its
// pinyin initial), stepped through its list's order, printed as "铸锭出库单", and handed to the edit
// window. The deleted state turns `print` and `edit` off (the kind: IngotIssueKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmIngotOutDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmIngotOutDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
