/*
 * Builds the setup of the receipt statistics: dimensions from the receipt head, the shared line
 * dimensions and the batch, then the measures and the joined source. The constructor hands it to
 * the base form, and the receipt pivot starts from the same static method.
 */
#include "client/products/frmInstoreInTotal.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client {

StatsSetup frmInstoreInTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmInstoreInTotal");
    s.caption = QStringLiteral("型材入库情况统计");
    // The receipt pivot picks its dimensions by these keys, so a renamed key would silently drop
    // out of it. Each column must be reachable through the joins below: department.deptName comes
    // by stoInCop, sto_InType.inType by typeID.
    s.dimensions = {
        dimension("madeDate", "按入库日期", false, "fMadeDate", {}, "", "sto_In.madeDate", "入库日期",
                  D::Kind::Date),
        dimension("submitCop", "按交库单位", false, "fsubmitCop", &filterDataList::getWorkShop, "name",
                  "sto_In.submitCop", "交库单位"),
        dimension("deptName", "按入库单位", true, "fdeptName", &filterDataList::getDept, "deptName",
                  "department.deptName", "入库单位"),
        dimension("inType", "按入库类型", true, "fInType", &filterDataList::getInType, "inType",
                  "sto_InType.inType", "入库类型"),
    };
    // An exact cut length that is no number fails the run.
    s.dimensions << productline::lineDimensions(QStringLiteral("sto_InDetail"), true)
                 << productline::keyDimension("agreeNum", "按批号", false, "fAgreeNum", {}, "",
                                              QStringLiteral("sto_InDetail.agreeNum"), "批号");
    s.measures = productline::lineMeasures(QStringLiteral("sto_InDetail"));
    // The left joins keep a receipt whose department or type row is missing; its name is then
    // null.
    productline::documentLines(s, QStringLiteral("sto_In"), QStringLiteral("sto_InDetail"),
                               QStringLiteral("LEFT JOIN department ON department.id = sto_In.stoInCop "
                                              "LEFT JOIN sto_InType ON sto_InType.id = sto_In.typeID ") +
                                   productline::lineJoins(QStringLiteral("sto_InDetail")),
                               QStringLiteral("madeDate"), QStringLiteral("入库日期"));
    // Must equal the pivot window's form name.
    s.pivotKey = QStringLiteral("frmInstoreInAnaly");
    return s;
}

frmInstoreInTotal::frmInstoreInTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
