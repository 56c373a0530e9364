#pragma once
// The return statistics "型材退货情况统计": the live lines of live, saved sales returns over a range of
// return dates, grouped by any mix of twelve attributes (date, customer, receiving department,
// salesperson, position, series, product code, cut length, colour, alloy, batch, unit price), each
// with its filter, with the pieces, the weight and the amount returned. Opened by "orderBackTotal";
// "自定义分析" opens the return pivot window (frmOrderBackAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmOrderBackTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmOrderBackTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
