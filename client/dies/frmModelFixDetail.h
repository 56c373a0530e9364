#pragma once
// The die repair read-only detail window "修模详情".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelFixDetail : public DieEventDetail {
    Q_OBJECT
public:
    explicit frmModelFixDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
