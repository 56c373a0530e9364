#pragma once
// The order entry window "新增销售单": a new sales order with its reserved number, its customer
// picked or typed (a new customer added inside the save), its lines picked from current product
// stock (the pieces question before a save), save, save-and-new and the printed order (the order's
// kind: OrderKind.h). Opened only through FormInit, which the order list's `add` calls: the window
// is prepared and shown, then it waits once for the server's stock rebuild before it reads the
// stock pick list; giving up closes it (and removes its reservation). A further `add` brings the
// prepared window to the front.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmSaleOrderFormAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmSaleOrderFormAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
