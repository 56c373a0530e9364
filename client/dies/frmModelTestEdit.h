#pragma once
// The die trial edit window "修改试模登记单": one trial record handed over by the trial list or detail
// window.
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelTestEdit : public DieEventEdit {
    Q_OBJECT
public:
    explicit frmModelTestEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
