#pragma once
// The ingot receipt statistics "铸锭入库情况统计": the live lines of live, saved ingot receipts over a
// range of receipt dates, grouped by any mix of eight attributes (date, source, receiving
// department, receipt type, position, size, alloy, batch), each with its filter, with the
// pieces and the weight in tonnes. Opened by "ingotInStoreTotal"; "自定义分析" opens the receipt
// pivot window (frmIngotInAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmIngotInTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmIngotInTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
