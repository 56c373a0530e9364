#include "client/ingots/frmIngotStoreTotal.h"

#include "client/core/MainClassServer.h"
#include "client/ingots/IngotLine.h"

namespace orvo::client {

StatsSetup frmIngotStoreTotal::statsSetup() {
    StatsSetup s;
    s.formName = QStringLiteral("frmIngotStoreTotal");
    s.caption = QStringLiteral("铸锭库存情况统计");
    s.dimensions = ingotline::stockDimensions(QString(), QStringLiteral("posName"));
    // The batch is ticked at opening here.
    s.dimensions[2].ticked = true;
    // Plain sums: an empty stock gives one row of two empty cells.
    s.measures = {{QStringLiteral("sum(branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(weight)"), QStringLiteral("重量(t)")}};
    s.source = QStringLiteral("FROM sto_IngotStoreInfo");
    s.condition = QStringLiteral("1 = 1");
    s.panelCaption = QStringLiteral("分组方式");
    s.pivotKey = QStringLiteral("frmIngotStoreAnaly");
    return s;
}

frmIngotStoreTotal::frmIngotStoreTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

bool frmIngotStoreTotal::beforeOpen() {
    return mainClass::updateIngotStoreInfoAtOnce();
}

}  // namespace orvo::client
