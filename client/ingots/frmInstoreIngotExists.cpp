#include "client/ingots/frmInstoreIngotExists.h"

#include "client/core/DE.h"
#include "client/forms/ProductLine.h"
#include "client/ingots/IngotLine.h"
#include "database/StockSql.h"

namespace orvo::client {

BalanceSetup frmInstoreIngotExists::balanceSetup() {
    BalanceSetup b;
    StatsSetup& s = b.stats;
    s.formName = QStringLiteral("frmInstoreIngotExists");
    s.caption = QStringLiteral("铸锭结存报表");
    s.dimensions = ingotline::stockDimensions(QStringLiteral("ingotSum"), QStringLiteral("sto_Pos.pos"));
    // The panel lists the dimensions in their query order here.
    for (StatsDimension& d : s.dimensions)
        d.panelRow = -1;
    // The keys shown and grouped from the source's trimmed spellings (stock::ingotBalance).
    for (int i = 1; i <= 3; ++i)
        s.dimensions[i] = productline::overTrimmed(
            s.dimensions.at(i), QStringLiteral("ingotSum.%1Text").arg(s.dimensions.at(i).key));
    s.dimensions[0].filterName = QStringLiteral("fPos");
    s.dimensions[3].filterName = QStringLiteral("fMetal");
    // A key whose movements cancel out before the end still shows, with 0 pieces and tonnes.
    s.measures = {{QStringLiteral("sum(ingotSum.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(ingotSum.weight)"), QStringLiteral("重量(t)")}};
    // The movements up to the end, summed per stored key before they are grouped (view_IngotInfo's
    // columns); a removed position's stock stays, under an empty position. The keys shown as the
    // stock table spells them, as the view does.
    s.source = QStringLiteral("FROM (%1) ingotSum LEFT JOIN sto_Pos ON sto_Pos.id = ingotSum.posID")
                   .arg(database::stock::ingotBalance(DE::cn().engine()));
    s.condition = QStringLiteral("1 = 1");
    b.endInSource = true;
    b.stock = &database::stock::ingotShape();
    for (const char* key : {"token", "agreeNum", "metal"})
        b.stockSpelled.insert(QLatin1String(key), QLatin1String(key));
    b.dayTitle = QStringLiteral("铸锭库存日结存报表");
    b.monthTitle = QStringLiteral("铸锭库存月结存报表");
    b.yearTitle = QStringLiteral("铸锭库存年结存报表");
    b.groupHeading = QStringLiteral("分组方式");
    b.runCaption = QStringLiteral("执  行");
    return b;
}

frmInstoreIngotExists::frmInstoreIngotExists(QWidget* parent) : BalanceForm(balanceSetup(), parent) {}

}  // namespace orvo::client
