#pragma once
// The sales statistics "型材销售情况统计": the live lines of live, saved sales orders over a range of
// sales dates, grouped by any mix of twelve attributes (date, customer, issuing department,
// salesperson, position, series, product code, cut length, colour, alloy, batch, unit price), each
// with its filter, with the pieces, the weight and the amount sold. Opened by "orderFormTotal";
// "自定义分析" opens the sales pivot window (frmOrderFormAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmOrderFormTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmOrderFormTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
