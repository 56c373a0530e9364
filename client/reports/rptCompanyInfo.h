#pragma once
// The company letterhead: the plant's name, address with postal code, telephone and fax and,
// when there is one, its web address, from the first row of table company. It fills itself when
// it is created; show() opens its preview ("打印预览", the standard toolbar).
#include "client/reports/ReportHost.h"

namespace orvo::client {

class rptCompanyInfo : public ReportHost {
public:
    rptCompanyInfo();  // reads the company row; a failing read goes to the error dialog
    void show();
    const report::ReportLayout& layout() const { return m_layout; }

protected:
    void pageSetupConfirmed() override;

private:
    report::ReportLayout m_layout;
};

}  // namespace orvo::client
