#pragma once
// The die repair edit window "修改修模单".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelFixEdit : public DieEventEdit {
    Q_OBJECT
public:
    explicit frmModelFixEdit(QWidget* parent = nullptr);
};

}  // namespace orvo::client
