#pragma once
// The ingot issue statistics "铸锭出库情况统计": the live lines of live, saved ingot issues over a
// range of issue dates, grouped by any mix of eight attributes (date, destination, issuing
// department, issue type, position, size, alloy, batch), each with its filter, with the
// pieces and the weight in tonnes. Opened by "ingotOutStoreTotal"; "自定义分析" opens the ingot
// issue pivot window (frmIngotOutAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmIngotOutTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmIngotOutTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
