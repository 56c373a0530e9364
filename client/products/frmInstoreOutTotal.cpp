/*
 * Builds the setup of the issue statistics from the issue head's dimensions, the shared line
 * dimensions and measures, and the joined source. The constructor hands it to the base form; the
 * issue pivot takes the same setup whole, so any dimension or measure added here appears there as
 * well.
 */
#include "client/products/frmInstoreOutTotal.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client {

StatsSetup frmInstoreOutTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmInstoreOutTotal");
    s.caption = QStringLiteral("型材出库情况统计");
    // useDept is read straight from the issue, while the department and type names need the joins
    // below.
    s.dimensions = {
        dimension("madeDate", "按出库日期", false, "fMadeDate", {}, "", "sto_Out.madeDate", "出库日期",
                  D::Kind::Date),
        dimension("useDept", "按货品去向", false, "fuseDept", &filterDataList::getProUseDept, "useDept",
                  "sto_Out.useDept", "货品去向"),
        dimension("outDept", "按出库单位", true, "foutDept", &filterDataList::getDept, "deptName",
                  "department.deptName", "出库单位"),
        dimension("outType", "按出库类型", true, "foutType", &filterDataList::getOutType, "outType",
                  "sto_OutType.outType", "出库类型"),
    };
    // An exact cut length that is no number adds no test.
    s.dimensions << productline::lineDimensions(QStringLiteral("sto_OutDetail"), false);
    s.measures = productline::lineMeasures(QStringLiteral("sto_OutDetail"));
    // sto_Out.outType holds the id of a type row and sto_OutType.outType its name, hence the join
    // between them. Left joins keep an issue whose department or type row is missing.
    productline::documentLines(s, QStringLiteral("sto_Out"), QStringLiteral("sto_OutDetail"),
                               QStringLiteral("LEFT JOIN department ON department.id = sto_Out.outDept "
                                              "LEFT JOIN sto_OutType ON sto_OutType.id = sto_Out.outType ") +
                                   productline::lineJoins(QStringLiteral("sto_OutDetail")),
                               QStringLiteral("madeDate"), QStringLiteral("出库日期"));
    // Must equal the pivot window's form name.
    s.pivotKey = QStringLiteral("frmInstoreOutAnaly");
    return s;
}

frmInstoreOutTotal::frmInstoreOutTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
