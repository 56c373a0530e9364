#pragma once
// The die use edit window "修改模具使用单": one use record handed over by the use list or detail window.
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelUseEdit : public DieEventEdit {
    Q_OBJECT
public:
    explicit frmModelUseEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
