#pragma once
// The statistics of the sales documents (orders and returns), one setup for both: the live lines of
// live, saved documents over a range of dates, grouped by any mix of twelve attributes (date,
// customer by its short name, department, salesperson, position, series, product code, cut length,
// colour, alloy, batch, unit price), each with its filter, with the pieces, the weight and the
// amount (the sum of the lines' amounts); and their pivot, which shows the customer's full name.
#include "client/forms/PivotForm.h"
#include "client/forms/StatsForm.h"

namespace orvo::client::salesstats {

struct Names {
    QString formName;     // "frmOrderFormTotal"
    QString caption;      // "型材销售情况统计"
    QString headerTable;  // "orderForm"
    QString lineTable;    // "orderDetail"
    QString dateTitle;    // "销售日期"
    QString deptColumn;   // "outDept"
    QString deptTitle;    // "出库单位"
    QString salePsnKey;   // "salePsn": the salesperson's check box
    QString pivotKey;     // "frmOrderFormAnaly"
};

StatsSetup statistics(const Names& names);
// The pivot over `stats`, captioned `caption`, the customer by its full name.
PivotSetup pivot(const QString& formName, const QString& caption, StatsSetup stats);

}  // namespace orvo::client::salesstats
