#pragma once
// The return edit window "修改退货单": a saved sales return handed over by the return list or the
// return detail window, changed and saved in place (the customer, persons and department it holds
// kept while the fields show them), stepped through the list's order, and printed once saved (the
// return's kind: OrderBackKind.h).
#include "client/forms/DocEditForm.h"

namespace orvo::client {

class frmSaleOrderBackEdit : public DocEditForm {
    Q_OBJECT
public:
    explicit frmSaleOrderBackEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
