/*
 * Builds the SQL pieces from which the sales statistics and pivots are made. statistics() turns
 * the table, column and title names of a document into dimensions, measures, joins and a
 * condition, and pivot() takes such a setup and adapts it for the pivot window. The names are
 * pasted into the SQL as they are, so they must be identifiers from code.
 */
#include "client/sales/SalesStats.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client::salesstats {

StatsSetup statistics(const Names& n) {
    using D = StatsDimension;
    using productline::dimension;
    // Kept as named locals because dimension() receives their constData() pointers, which would
    // dangle if the buffers were gone before the call. For a header table orderForm, date becomes
    // orderForm.madeDate.
    const QByteArray header = n.headerTable.toUtf8(), lines = n.lineTable.toUtf8();
    const QByteArray date = header + ".madeDate", dateCaption = "按" + n.dateTitle.toUtf8(),
                     dateTitle = n.dateTitle.toUtf8(), deptKey = n.deptColumn.toUtf8(),
                     deptFilter = "f" + deptKey, deptCaption = "按" + n.deptTitle.toUtf8(),
                     deptTitle = n.deptTitle.toUtf8(), salePsn = n.salePsnKey.toUtf8(),
                     batch = lines + ".agreeNum", price = lines + ".unitPrice",
                     priceFilter = "COALESCE(" + lines + ".unitPrice, 0)";
    StatsSetup s;
    s.formName = n.formName;
    s.caption = n.caption;
    s.dimensions = {
        dimension("madeDate", dateCaption.constData(), false, "fMadeDate", {}, "", date.constData(),
                  dateTitle.constData(), D::Kind::Date),
        dimension("cstID", "按客户名称", true, "fcstID", &filterDataList::getCstSimpleName, "simpleName",
                  "customer.simpleName", "客户名称"),
        dimension(deptKey.constData(), deptCaption.constData(), false, deptFilter.constData(),
                  &filterDataList::getDept, "deptName", "department.deptName", deptTitle.constData()),
        dimension(salePsn.constData(), "按销售负责人", false, "fSaleName", &filterDataList::getPsn, "name",
                  "person.name", "销售负责人"),
    };
    // An exact cut length or unit price that is no number adds no test.
    s.dimensions << productline::lineDimensions(n.lineTable, false);
    // The price is filtered through COALESCE, so a filter for 0 also finds lines whose price is
    // NULL; the plain column would never match them.
    s.dimensions << productline::keyDimension("agreeNum", "按批号", false, "fAgreeNum", {}, "",
                                              QString::fromUtf8(batch), "批号")
                 << dimension("unitPrice", "按单价", false, "fUnitPrice", {}, "", price.constData(), "单价",
                              D::Kind::Number, priceFilter.constData());
    // Sums run over the lines, not the header totals, since a header's total would be counted once
    // for every line it joins to.
    s.measures = {{QStringLiteral("sum(%1.branchNum)").arg(n.lineTable), QStringLiteral("支数")},
                  {QStringLiteral("sum(%1.weight)").arg(n.lineTable), QStringLiteral("重量(t)")},
                  {QStringLiteral("sum(%1.price)").arg(n.lineTable), QStringLiteral("金额")}};
    // Starts from the lines, with %1 the header, %2 the lines and %3 the department column. The
    // left joins keep a line in the sums when its department, customer or person is not found.
    s.source = QStringLiteral(
                   "FROM %2 "
                   "LEFT JOIN %1 ON %1.id = %2.mainID AND %2.visible = 1 "
                   "LEFT JOIN department ON department.id = %1.%3 "
                   "LEFT JOIN customer ON customer.id = %1.cstID "
                   "LEFT JOIN person ON person.id = %1.saleID ")
                   .arg(n.headerTable, n.lineTable, n.deptColumn) +
               productline::lineJoins(n.lineTable);
    // A line without a matching header has NULL in the header's flags and fails here, so the left
    // join to the header acts as an inner one. Voided documents and removed lines drop out too.
    s.condition =
        QStringLiteral("%1.visible = 1 AND %1.valid = 1 AND %2.visible = 1").arg(n.headerTable, n.lineTable);
    s.dateColumn = QString::fromUtf8(date);
    s.dateCaption = n.dateTitle;
    s.pivotKey = n.pivotKey;
    return s;
}

// Takes the setup by value and moves it in, so the caller's statistics keep the short name while
// this copy is changed.
PivotSetup pivot(const QString& formName, const QString& caption, StatsSetup stats) {
    PivotSetup s;
    s.formName = formName;
    s.caption = caption;
    s.stats = std::move(stats);
    // The customer under its full name; the statistics show its short name.
    for (StatsDimension& d : s.stats.dimensions) {
        // The selected and the grouped expression change together, because SQL does not in general
        // allow selecting a column that is not grouped.
        if (d.key == QLatin1String("cstID"))
            d.select = d.group = d.filterExpr = QStringLiteral("customer.name");
    }
    s.orderByMeasures = false;
    s.askBeforeClose = true;
    return s;
}

}  // namespace orvo::client::salesstats
