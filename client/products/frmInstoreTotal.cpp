/*
 * Builds the setup of the stock statistics over sto_proStoreInfo, whose rows already carry every
 * grouped attribute, so no joins are needed. Before the window opens, beforeOpen waits for the
 * server to rebuild that stock.
 */
#include "client/products/frmInstoreTotal.h"

#include "client/core/MainClassServer.h"
#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client {

StatsSetup frmInstoreTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    using productline::keyDimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmInstoreTotal");
    s.caption = QStringLiteral("型材库存情况统计");
    // The last expression reads a missing cut length as 0, so null and 0 give the same value.
    D cut = dimension("fixSize", "按定尺", true, "fFixSize", {}, "", "fixSize", "定尺", D::Kind::Number,
                      "COALESCE(fixSize, 0)");
    s.dimensions = {
        dimension("pos", "按货位", false, "fPos", &filterDataList::getPos, "pos", "posName", "货位"),
        dimension("catlog", "按系列", true, "fCatLog", &filterDataList::getCatlog, "catlog", "catLog",
                  "系列"),
        keyDimension("token", "按型号", true, "fToken", &filterDataList::getToken, "token",
                     QStringLiteral("token"), "产品编号"),
        cut,
        keyDimension("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor",
                     QStringLiteral("oxColor"), "颜色"),
        keyDimension("metal", "按合金牌", true, "fMetal", &filterDataList::getMetal, "metal",
                     QStringLiteral("metal"), "合金牌"),
        keyDimension("agreeNum", "按批号", false, "fAgreeNum", {}, "", QStringLiteral("agreeNum"), "批号"),
    };
    // A sum over no rows, or over nulls only, is null in SQL; COALESCE turns it into 0. Pieces of
    // 120, null and 30 still give 150.
    s.measures = {{QStringLiteral("COALESCE(sum(branchNum), 0)"), QStringLiteral("支数")},
                  {QStringLiteral("COALESCE(sum(calWeight), 0)"), QStringLiteral("理论重量(t)")}};
    s.source = QStringLiteral("FROM sto_proStoreInfo");
    // True for every row, so the setup itself excludes no stock.
    s.condition = QStringLiteral("1 = 1");
    s.pivotKey = QStringLiteral("frmInstoreAnly");
    // The second view brings its own complete query instead of one put together from the
    // dimensions and measures above.
    s.secondView = StatsSecondView{QStringLiteral("库存详情"), QStringLiteral("库存实际重量"),
                                   QStringLiteral("SELECT * FROM view_getProTotalWeight")};
    return s;
}

frmInstoreTotal::frmInstoreTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

// The wait's result is passed on unchanged and decides whether the window opens. Without the wait,
// the figures would be those of an earlier rebuild.
bool frmInstoreTotal::beforeOpen() {
    return mainClass::updateProStoreInfoAtOnce();
}

}  // namespace orvo::client
