#include "client/products/frmInstoreProExists.h"

#include "client/core/DE.h"
#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"
#include "database/StockSql.h"

namespace orvo::client {

BalanceSetup frmInstoreProExists::balanceSetup() {
    using D = StatsDimension;
    using productline::dimension;
    using productline::keyDimension;
    BalanceSetup b;
    StatsSetup& s = b.stats;
    s.formName = QStringLiteral("frmInstoreProExists");
    s.caption = QStringLiteral("型材结存报表");
    // A cut length filters only by a number, exact or not.
    D cut = dimension("fixSize", "按定尺", true, "fFixSize", {}, "", "stoSum.fixSize", "定尺",
                      D::Kind::Number, "COALESCE(stoSum.fixSize, 0)");
    cut.containsNeedsNumber = true;
    // The keys shown and grouped from the source's trimmed spellings (stock::productBalance).
    const auto key = [](const char* key, const char* caption, bool ticked, const char* filterName,
                        std::function<db::Recordset()> list, const char* listField, const char* alias) {
        const QString column = QStringLiteral("stoSum.") + QLatin1String(key);
        return productline::overTrimmed(
            keyDimension(key, caption, ticked, filterName, std::move(list), listField, column, alias),
            column + QStringLiteral("Text"));
    };
    s.dimensions = {
        dimension("posName", "按货位", false, "fPosName", &filterDataList::getPos, "pos", "sto_Pos.pos",
                  "货位"),
        dimension("catlog", "按系列", false, "fCatlog", &filterDataList::getCatlog, "catlog", "stoSum.catLog",
                  "系列"),
        key("token", "按产品编号", true, "fToken", &filterDataList::getToken, "token", "产品编号"),
        cut,
        key("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor", "颜色"),
        key("metal", "按合金牌", true, "fMetal", &filterDataList::getMetal, "metal", "合金牌"),
        key("agreeNum", "按批号", false, "fAgreeNum", {}, "", "批号"),
    };
    // A key whose movements cancel out before the end still shows, with 0 pieces.
    s.measures = {{QStringLiteral("sum(stoSum.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(stoSum.calWeight)"), QStringLiteral("理论重量(t)")}};
    // The movements up to the end, summed per stored key before they are grouped (view_stoInfo's
    // columns); the keys shown as the stock table spells them, as the view does.
    s.source = QStringLiteral("FROM (%1) stoSum INNER JOIN sto_Pos ON stoSum.posID = sto_Pos.id")
                   .arg(database::stock::productBalance(DE::cn().engine()));
    s.condition = QStringLiteral("1 = 1");
    b.endInSource = true;
    b.stock = &database::stock::productShape();
    for (const char* key : {"token", "oxColor", "metal", "agreeNum"})
        b.stockSpelled.insert(QLatin1String(key), QLatin1String(key));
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
