#pragma once
// The printed sales order on A5 paper: its header block once (the number after "No.", followed by
// "(作废)" for a voided order, the customer's full name or else its short name, the delivery address,
// the pick-up date, the transport and the collector), the column titles on every page, one line per
// live order line (product code, length, colour, alloy, pieces, weight, unit price and amount), and
// the stored totals once after the last line. One report for the whole client: the callers set id
// and call setPrintInfo, which reads the order again and brings the preview to the front; an order
// that no longer exists gives "该订货单已被其它用户删除!" and no preview.
#include "client/reports/FixedPrintout.h"

namespace orvo::client {

class rptOrderForm : public SharedPrintout<rptOrderForm> {
public:
    // The fixed layout, empty fields (tests read the geometry).
    static report::ReportLayout design();

private:
    rptOrderForm();
    friend class SharedReport<rptOrderForm>;
    friend struct std::default_delete<rptOrderForm>;
    ~rptOrderForm() override = default;
};

}  // namespace orvo::client
