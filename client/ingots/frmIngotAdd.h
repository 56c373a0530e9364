#pragma once
// The ingot receipt entry window "新增铸锭入库单": a new ingot receipt with its reserved number, its
// lines typed or picked from the ingot lists and the positions, save, save-and-new (the type kept,
// the next number taken) and the printout of what it shows (the receipt's kind: IngotInKind.h).
// Opened by the ingot receipt list's `add`.
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

class frmIngotAdd : public DocEntryForm {
    Q_OBJECT
public:
    explicit frmIngotAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
