#pragma once
// The die scrap edit window "修改模具报废登记单".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelRejectEdit : public DieEventEdit {
    Q_OBJECT
public:
    explicit frmModelRejectEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
