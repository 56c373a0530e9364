#pragma once
// "本公司信息设置": the plant's own company record, the first row of table company, which the
// letterhead prints. The first save adds the row, later saves update it. Opened by the command
// "companySet".
#include "client/forms/OneRecordForm.h"

namespace orvo::client {

class frmCompanySet : public OneRecordForm {
    Q_OBJECT
public:
    explicit frmCompanySet(QWidget* parent = nullptr);

protected:
    void setDefaultValue() override;
    bool checkData() override;
    bool writeRecord() override;
};

}  // namespace orvo::client
