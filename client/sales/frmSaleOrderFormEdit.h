#pragma once
// The order edit window "修改销售单": a saved sales order handed over by the order list or the
// order detail window (id, arrID, then FormInit), changed against freshly rebuilt stock and saved
// in place (the customer step inside the save), stepped through the list's order (each load waits
// for the server's stock rebuild first; giving up closes the window), and printed once saved (the
// order's kind: OrderKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmSaleOrderFormEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmSaleOrderFormEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
