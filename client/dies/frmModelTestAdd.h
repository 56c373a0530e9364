#pragma once
// The die trial entry window "试模登记": one new trial of a die; "保存并新增" saves and starts the next.
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelTestAdd : public DieEventAdd {
    Q_OBJECT
public:
    explicit frmModelTestAdd(QWidget* parent = nullptr);
};

}  // namespace orvo::client
