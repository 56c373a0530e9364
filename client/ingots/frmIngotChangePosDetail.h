#pragma once
// The ingot relocation detail window "铸锭调拨单详情": one saved ingot relocation, read-only,
// stepped through its list's order, printed as "铸锭调拨单", and handed to the edit window. The
// deleted state turns `print` off (the relocation's kind: IngotRelocationKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmIngotChangePosDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmIngotChangePosDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
