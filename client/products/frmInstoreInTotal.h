#pragma once
// The receipt statistics "型材入库情况统计": the live lines of live, saved product receipts over a
// range of receipt dates, grouped by any mix of eleven attributes (date, delivering unit,
// receiving department, receipt type, position, series, product code, cut length, colour, alloy,
// batch), each with its filter, with the pieces, the weight and the theoretical weight in tonnes.
// Opened by "proInStoreTotal"; "自定义分析" opens the receipt pivot window (frmInstoreInAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmInstoreInTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmInstoreInTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
