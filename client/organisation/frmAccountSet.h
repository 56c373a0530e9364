#pragma once
// "个人信息设置": the logged-in user sees the own person row and changes the contact details
// (e-mail, telephones, address, self-introduction); the rest is shown locked. The administrator
// sees only its name and saves nothing. Opened by the command "accountSet"; every user may.
#include "client/forms/OneRecordForm.h"

namespace orvo::client {

class frmAccountSet : public OneRecordForm {
    Q_OBJECT
public:
    explicit frmAccountSet(QWidget* parent = nullptr);

protected:
    void setDefaultValue() override;
    bool writeRecord() override;
};

}  // namespace orvo::client
