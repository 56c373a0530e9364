#pragma once
// The printed sales return: its header block, framed in ruled rows, at the top of every page (the
// number, followed by "(作废)" for a voided return, the customer's full name or else its short name,
// the salesperson, the reason, the date, the person returning the goods, the recorder, the totals
// and the remark), the column titles, one line per live return line with its position's name, and
// "n/m" at the foot of every page. Laid out 10245 twips wide on A4 portrait, with side margins
// narrowed as far as that width needs. One report for the whole client: the callers set id and
// call setPrintInfo; a return that no longer exists gives "未找到相关记录，请确认是否已保存记录。".
#include "client/reports/FixedPrintout.h"

namespace orvo::client {

class rptSaleOrderBack : public SharedPrintout<rptSaleOrderBack> {
public:
    // The fixed layout, empty fields (tests read the geometry).
    static report::ReportLayout design();

private:
    rptSaleOrderBack();
    friend class SharedReport<rptSaleOrderBack>;
    friend struct std::default_delete<rptSaleOrderBack>;
    ~rptSaleOrderBack() override = default;
};

}  // namespace orvo::client
