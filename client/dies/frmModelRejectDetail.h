#pragma once
// The die scrap read-only detail window "报废模具详情".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelRejectDetail : public DieEventDetail {
    Q_OBJECT
public:
    explicit frmModelRejectDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
