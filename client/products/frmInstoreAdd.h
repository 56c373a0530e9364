#pragma once
// The receipt entry window "新增型材入库单": a new product receipt with its reserved number, its
// lines of finished products, save, save-and-new and print (the receipt's kind: ReceiptKind.h).
// Opened by the receipt list's `add`.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmInstoreAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmInstoreAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
