#pragma once
// The customer statistics "客户资料统计": live customers counted by any mix of seven attributes
// (short and full name, area, person in charge, address, status, contact), each with its filter;
// a customer counts once per live contact, and once when it has none. Opened by "cstTotal";
// "自定义分析" opens the customer pivot window (frmCstAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmCstTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmCstTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
