#pragma once
// The die repair entry window "修模登记".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelFixAdd : public DieEventAdd {
    Q_OBJECT
public:
    explicit frmModelFixAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
