#include "client/sales/frmOrderFormTotal.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client {

StatsSetup frmOrderFormTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmOrderFormTotal");
    s.caption = QStringLiteral("型材销售情况统计");
    s.printTitle = QStringLiteral("型材销售情况统计");
    s.dimensions = {
        dimension("madeDate", "按销售日期", false, "fMadeDate", {}, "", "orderForm.madeDate", "销售日期",
                  D::Kind::Date),
        dimension("cstID", "按客户名称", true, "fcstID", &filterDataList::getCstSimpleName, "simpleName",
                  "customer.simpleName", "客户名称"),
        dimension("outDept", "按出库单位", false, "foutDept", &filterDataList::getDept, "deptName",
                  "department.deptName", "出库单位"),
        dimension("salePsn", "按销售负责人", false, "fSaleName", &filterDataList::getPsn, "name",
                  "person.name", "销售负责人"),
    };
    // An exact cut length or unit price that is no number adds no test.
    s.dimensions << productline::lineDimensions(QStringLiteral("orderDetail"), false);
    s.dimensions << dimension("agreeNum", "按批号", false, "fAgreeNum", {}, "", "orderDetail.agreeNum",
                              "批号")
                 << dimension("unitPrice", "按单价", false, "fUnitPrice", {}, "", "orderDetail.unitPrice",
                              "单价", D::Kind::Number, "COALESCE(orderDetail.unitPrice, 0)");
    // The amount is the sum of the lines' amounts, not of their unit prices.
    s.measures = {{QStringLiteral("sum(orderDetail.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(orderDetail.weight)"), QStringLiteral("重量(t)")},
                  {QStringLiteral("sum(orderDetail.price)"), QStringLiteral("金额")}};
    s.source = QStringLiteral(
                   "FROM orderDetail "
                   "LEFT JOIN orderForm ON orderForm.id = orderDetail.mainID AND orderDetail.visible = 1 "
                   "LEFT JOIN department ON department.id = orderForm.outDept "
                   "LEFT JOIN customer ON customer.id = orderForm.cstID "
                   "LEFT JOIN person ON person.id = orderForm.saleID ") +
               productline::lineJoins(QStringLiteral("orderDetail"));
    s.condition = QStringLiteral("orderForm.visible = 1 AND orderForm.valid = 1 AND orderDetail.visible = 1");
    s.orderByMeasures = true;
    s.dateColumn = QStringLiteral("orderForm.madeDate");
    s.dateCaption = QStringLiteral("销售日期");
    s.pivotKey = QStringLiteral("frmOrderFormAnaly");
    return s;
}

frmOrderFormTotal::frmOrderFormTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
