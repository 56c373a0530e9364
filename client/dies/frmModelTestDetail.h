#pragma once
// The die trial detail window "试模详情": one trial record, read-only, printed as "试模登记单".
#include "client/dies/DieEvent.h"

namespace orvo::client {

class frmModelTestDetail : public DieEventDetail {
    Q_OBJECT
public:
    explicit frmModelTestDetail(QWidget* parent = nullptr);

protected:
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
