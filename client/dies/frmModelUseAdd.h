#pragma once
// The die use entry window "模具使用登记": one new use of a die; "保存并新增" saves and starts the next.
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelUseAdd : public DieEventAdd {
    Q_OBJECT
public:
    explicit frmModelUseAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
