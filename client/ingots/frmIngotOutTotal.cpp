/*
 * Describes the issue statistics as data: four dimensions of the issue itself, then the stock keys
 * of its lines, with the sums and joins behind them. StatsForm takes the setup as it is;
 * frmIngotOutAnaly takes it too but replaces the measures.
 */
#include "client/ingots/frmIngotOutTotal.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"
#include "client/ingots/IngotLine.h"

namespace orvo::client {

StatsSetup frmIngotOutTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmIngotOutTotal");
    s.caption = QStringLiteral("铸锭出库情况统计");
    s.dimensions = {
        dimension("madeDate", "按出库日期", false, "fMadeDate", {}, "", "ingotOut.madeDate", "出库日期",
                  D::Kind::Date),
        dimension("useDept", "按货品去向", false, "fuseDept", &filterDataList::getUseDept, "useDept",
                  "ingotOut.useDept", "货品去向"),
        dimension("outDept", "按出库单位", true, "foutDept", &filterDataList::getDept, "deptName",
                  "department.deptName", "出库单位"),
        dimension("outType", "按出库类型", true, "foutType", &filterDataList::getOutType, "outType",
                  "sto_OutType.outType", "出库类型"),
    };
    // The stock keys of the line, the alloy before the batch.
    QList<D> keys =
        ingotline::stockDimensions(QStringLiteral("ingotOutDetail"), QStringLiteral("sto_Pos.pos"));
    // stockDimensions gives position, size, batch, alloy; swapping indexes 2 and 3 gives position,
    // size, alloy, batch. A change of order there would make this swap the wrong pair.
    keys.swapItemsAt(2, 3);
    for (D& d : keys) {
        // -1 drops the preset panel row, so the panel follows the order of this list.
        d.panelRow = -1;
        s.dimensions << d;
    }
    // COALESCE turns the null sum of no rows, or of nulls alone, into 0.
    s.measures = {{QStringLiteral("COALESCE(sum(ingotOutDetail.branchNum), 0)"), QStringLiteral("支数")},
                  {QStringLiteral("COALESCE(sum(ingotOutDetail.weight), 0)"), QStringLiteral("重量(t)")}};
    // The left joins keep lines whose department, type or position row is missing. The live tests
    // in the inner join are repeated in condition below, so a change to one belongs in both.
    s.source = QStringLiteral(
        "FROM ingotOutDetail "
        "INNER JOIN ingotOut ON ingotOut.id = ingotOutDetail.mainID AND ingotOut.visible = 1 "
        "AND ingotOut.valid = 1 AND ingotOutDetail.visible = 1 "
        "LEFT JOIN department ON department.id = ingotOut.outDept "
        "LEFT JOIN sto_OutType ON sto_OutType.id = ingotOut.outType "
        "LEFT JOIN sto_Pos ON sto_Pos.id = ingotOutDetail.posID");
    s.condition =
        QStringLiteral("ingotOut.visible = 1 AND ingotOut.valid = 1 AND ingotOutDetail.visible = 1");
    s.dateColumn = QStringLiteral("ingotOut.madeDate");
    s.dateCaption = QStringLiteral("出库日期");
    // The same text as the formName in frmIngotOutAnaly::pivotSetup.
    s.pivotKey = QStringLiteral("frmIngotOutAnaly");
    return s;
}

frmIngotOutTotal::frmIngotOutTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
