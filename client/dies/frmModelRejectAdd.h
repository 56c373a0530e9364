#pragma once
// The die scrap entry window "模具报废登记".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelRejectAdd : public DieEventAdd {
    Q_OBJECT
public:
    explicit frmModelRejectAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
