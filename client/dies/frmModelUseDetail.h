#pragma once
// The die use detail window "模具使用详情": one use record, read-only, printed as "模具使用单".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelUseDetail : public DieEventDetail {
    Q_OBJECT
public:
    explicit frmModelUseDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
