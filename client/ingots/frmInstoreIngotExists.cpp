#include "client/ingots/frmInstoreIngotExists.h"

#include "client/ingots/IngotLine.h"

namespace orvo::client {

BalanceSetup frmInstoreIngotExists::balanceSetup() {
    BalanceSetup b;
    StatsSetup& s = b.stats;
    s.formName = QStringLiteral("frmInstoreIngotExists");
    s.caption = QStringLiteral("铸锭结存报表");
    s.dimensions =
        ingotline::stockDimensions(QStringLiteral("view_IngotInfo"), QStringLiteral("sto_Pos.pos"));
    // The panel lists the dimensions in their query order here.
    for (StatsDimension& d : s.dimensions)
        d.panelRow = -1;
    s.dimensions[0].filterName = QStringLiteral("fPos");
    s.dimensions[3].filterName = QStringLiteral("fMetal");
    s.measures = {{QStringLiteral("sum(view_IngotInfo.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(view_IngotInfo.weight)"), QStringLiteral("重量(t)")}};
    s.source = QStringLiteral("FROM view_IngotInfo LEFT JOIN sto_Pos ON sto_Pos.id = view_IngotInfo.posID");
    s.condition = QStringLiteral("(view_IngotInfo.weight <> 0 OR view_IngotInfo.branchNum <> 0)");
    s.orderByMeasures = true;
    b.dateColumn = QStringLiteral("view_IngotInfo.madeDate");
    b.dayTitle = QStringLiteral("铸锭库存日结存报表");
    b.monthTitle = QStringLiteral("铸锭库存月结存报表");
    b.yearTitle = QStringLiteral("铸锭库存年结存报表");
    b.groupHeading = QStringLiteral("分组方式");
    b.runCaption = QStringLiteral("执  行");
    return b;
}

frmInstoreIngotExists::frmInstoreIngotExists(QWidget* parent) : BalanceForm(balanceSetup(), parent) {}

}  // namespace orvo::client
