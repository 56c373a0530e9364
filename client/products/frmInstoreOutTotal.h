#pragma once
// The issue statistics "型材出库情况统计": the live lines of live, saved product issues over a range
// of issue dates, grouped by any mix of ten attributes (date, destination, issuing department,
// issue type, position, series, product code, cut length, colour, alloy), each with its filter,
// with the pieces, the weight and the theoretical weight in tonnes. Opened by "proOutStoreTotal";
// "自定义分析" opens the issue pivot window (frmInstoreOutAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmInstoreOutTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmInstoreOutTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
