#pragma once
// The return entry window "新增退货单": a new sales return with its reserved number, its customer
// picked or typed (a new customer added inside the save), its lines typed or picked from the product
// dictionaries and the positions (the amount following weight x unit price), save, save-and-new and
// the printed return (the return's kind: OrderBackKind.h). Opened by the return list's `add`.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmSaleOrderBackAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmSaleOrderBackAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
