#pragma once
// The die repair statistics "修模情况统计": the live repair records counted by any of seven
// dimensions (repair date, die series and number, repairer, sender, defect, repair method) over a
// range of repair dates (this month up to today at opening). "自定义分析" opens frmModelFixAnaly.
// Opened by "modelFixTotal".
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmModelFixTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmModelFixTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
