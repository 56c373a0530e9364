#pragma once
// The customer pivot "客户资料分析": the customer statistics' query with all seven dimensions and no
// filter (a customer once per live contact, once when it has none), counted by 记录数, handed to
// the pivot analyser. Opened by the customer statistics window's "自定义分析".
#include "client/forms/PivotForm.h"

namespace orvo::client {

class frmCstAnaly : public PivotForm {
    Q_OBJECT
public:
    explicit frmCstAnaly(QWidget* parent = nullptr);
    static PivotSetup pivotSetup();
};

}  // namespace orvo::client
