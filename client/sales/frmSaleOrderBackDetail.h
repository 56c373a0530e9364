#pragma once
// The return detail window "退货单详情": one sales return, live or voided (red, its number followed
// by "(作废)", `edit` off), read-only, stepped through the return list's order, printed as
// rptSaleOrderBack, and handed to the return edit window (the return's kind: OrderBackKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmSaleOrderBackDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmSaleOrderBackDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
