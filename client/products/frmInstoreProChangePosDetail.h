#pragma once
// The relocation detail window "型材调拨单详情": one saved product relocation, read-only, stepped
// through the relocation list's order, printed as "型材调拨单", and handed to the relocation edit
// window. The deleted state turns `print` off (the relocation's kind: RelocationKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmInstoreProChangePosDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmInstoreProChangePosDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
