/*
 * Describes the stock statistics as data: the dimensions to group by, the measure, the joined
 * tables, the condition and the date column. The constructor hands this setup to the ledger
 * statistics base together with the ledger's title, and pivotKey names the pivot window that goes
 * with it.
 */
#include "client/dies/frmModelCurTotal.h"

#include "client/core/filterDataList.h"
#include "client/dies/DieStats.h"

namespace orvo::client {

StatsSetup frmModelCurTotal::statsSetup() {
    using D = StatsDimension;
    using diestats::column;
    StatsSetup s;
    s.formName = QStringLiteral("frmModelCurTotal");
    s.caption = QStringLiteral("库存模具情况统计");
    s.printTitle = QStringLiteral("库存模具情况统计");
    s.dimensions = {
        column("inDate", "按进模日期", "finDate", {}, "", "modelIn.inDate", "进模日期", D::Kind::Date),
        diestats::series("系列"),
        diestats::number(),
        column("madeCorp", "按生产单位", "fmadeCorp", &filterDataList::getModelMadeCorp, "madeCorp",
               "modelIn.madeCorp", "生产单位"),
        column("metal", "按合金牌", "fmetal", &filterDataList::getModelMetal, "metal", "modelIn.metal",
               "合金牌"),
        column("pos", "按货位", "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        column("holeNum", "按模孔数", "fholeNum", {}, "", "modelIn.holeNum", "模孔数", D::Kind::Number),
        column("gauge", "按规格", "fgauge", &filterDataList::getModelGauge, "gauge", "modelIn.gauge", "规格"),
    };
    s.measures = {diestats::throughput()};
    // The left join keeps dies without a stock position in the figures; an inner join would drop
    // them.
    s.source = QStringLiteral("FROM modelIn LEFT JOIN sto_Pos ON modelIn.posID = sto_Pos.id");
    // A die leaves the stock as soon as one live scrap record exists. With two scrap records, both
    // voided, it still counts; with one of them live it does not. NOT EXISTS also keeps a die to
    // one row however many scrap records it has, where a join would repeat it and its throughput.
    s.condition = QStringLiteral(
        "modelIn.visible = 1 AND NOT EXISTS (SELECT 1 FROM modelReject WHERE modelReject.modelID = "
        "modelIn.id "
        "AND modelReject.visible = 1)");
    s.orderByMeasures = false;
    s.dateColumn = QStringLiteral("modelIn.inDate");
    s.dateCaption = QStringLiteral("进模日期");
    s.datesStartEmpty = true;
    s.pivotKey = QStringLiteral("frmModelCurAnaly");
    s.extraTools = {bar::button(QStringLiteral("printTotal"), QStringLiteral("打印台帐"))};
    return s;
}

frmModelCurTotal::frmModelCurTotal(QWidget* parent)
    : DieLedgerStats(statsSetup(), QStringLiteral("库存模具台帐"), parent) {}

}  // namespace orvo::client
