#pragma once
// The order detail window "销售单详情": one sales order, live or voided (red, its number followed by
// "(作废)", `edit` off), read-only, stepped through the order list's order, printed as rptOrderForm,
// and handed to the order edit window (FormInit). Opened by the order list and by the customer
// detail's list of orders (the order's kind: OrderKind.h).
#include "client/forms/DocDetailForm.h"

namespace orvo::client {

class frmSaleOrderFormDetail : public DocDetailForm {
    Q_OBJECT
public:
    explicit frmSaleOrderFormDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
