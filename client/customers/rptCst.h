#pragma once
// The printed customer sheet: a ruled block of the customer's fields with its rich-text remark,
// and under it one line per live contact; "n/m" page numbers in the footer. One sheet for the
// whole client: the callers set id and call setPrintInfo, which reads the live customer and its
// live contacts again and brings its preview to the front; a customer that is missing or voided
// gives "该客户已被其它用户删除!" and nothing else.
#include "client/reports/FixedPrintout.h"

namespace orvo::client {

class rptCst : public SharedPrintout<rptCst> {
public:
    // The fixed layout, empty fields (tests read the geometry).
    static report::ReportLayout design();

private:
    rptCst();
    friend class SharedReport<rptCst>;
    friend struct std::default_delete<rptCst>;
    ~rptCst() override = default;
};

}  // namespace orvo::client
