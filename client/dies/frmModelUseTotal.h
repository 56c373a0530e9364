#pragma once
// The die use statistics "模具使用情况统计": the live use records grouped by any of five dimensions
// (use date, die series, die number, press team, ingot size) over a range of use dates
// (this month up to today at opening), each group with its ingot pieces and extruded tonnes.
// "自定义分析" opens frmModelUseAnaly. Opened by "modelUseTotal".
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmModelUseTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmModelUseTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
