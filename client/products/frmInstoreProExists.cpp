#include "client/products/frmInstoreProExists.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client {

BalanceSetup frmInstoreProExists::balanceSetup() {
    using D = StatsDimension;
    using productline::dimension;
    BalanceSetup b;
    StatsSetup& s = b.stats;
    s.formName = QStringLiteral("frmInstoreProExists");
    s.caption = QStringLiteral("型材结存报表");
    // A cut length filters only by a number, exact or not.
    D cut = dimension("fixSize", "按定尺", true, "fFixSize", {}, "", "view_stoInfo.fixSize", "定尺",
                      D::Kind::Number, "COALESCE(view_stoInfo.fixSize, 0)");
    cut.containsNeedsNumber = true;
    s.dimensions = {
        dimension("posName", "按货位", false, "fPosName", &filterDataList::getPos, "pos", "sto_Pos.pos",
                  "货位"),
        dimension("catlog", "按系列", false, "fCatlog", &filterDataList::getCatlog, "catlog",
                  "view_stoInfo.catLog", "系列"),
        dimension("token", "按产品编号", true, "fToken", &filterDataList::getToken, "token",
                  "view_stoInfo.token", "产品编号"),
        cut,
        dimension("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor",
                  "view_stoInfo.oxColor", "颜色"),
        dimension("metal", "按合金牌", true, "fMetal", &filterDataList::getMetal, "metal",
                  "view_stoInfo.metal", "合金牌"),
        dimension("agreeNum", "按批号", false, "fAgreeNum", {}, "", "view_stoInfo.agreeNum", "批号"),
    };
    // A key whose movements cancel out before the end still shows, with 0 pieces.
    s.measures = {{QStringLiteral("sum(view_stoInfo.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(view_stoInfo.calWeight)"), QStringLiteral("理论重量(t)")}};
    s.source = QStringLiteral("FROM view_stoInfo INNER JOIN sto_Pos ON view_stoInfo.posID = sto_Pos.id");
    s.condition = QStringLiteral("1 = 1");
    s.orderByMeasures = true;
    b.dateColumn = QStringLiteral("view_stoInfo.madeDate");
    b.book = {{QStringLiteral("sto_In"), QStringLiteral("入库总重(t)"), 1},
              {QStringLiteral("sto_Out"), QStringLiteral("出库总重(t)"), -1},
              {QStringLiteral("orderForm"), QStringLiteral("销售总重(t)"), -1},
              {QStringLiteral("orderBack"), QStringLiteral("退货总重(t)"), 1}};
    b.bookTotalAlias = QStringLiteral("合计重量(t)");
    b.dayTitle = QStringLiteral("型材库存日结存报表");
    b.monthTitle = QStringLiteral("型材库存月结存报表");
    b.yearTitle = QStringLiteral("型材库存年结存报表");
    return b;
}

frmInstoreProExists::frmInstoreProExists(QWidget* parent) : BalanceForm(balanceSetup(), parent) {}

}  // namespace orvo::client
