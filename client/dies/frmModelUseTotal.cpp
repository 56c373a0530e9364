/*
 * Describes the die use statistics as data and hands them to StatsForm. statsSetup() is static, so
 * the pivot frmModelUseAnaly can build on the same dimensions, sums and joins.
 */
#include "client/dies/frmModelUseTotal.h"

#include "client/core/filterDataList.h"
#include "client/dies/DieStats.h"

namespace orvo::client {

StatsSetup frmModelUseTotal::statsSetup() {
    using diestats::column;
    StatsSetup s;
    s.formName = QStringLiteral("frmModelUseTotal");
    s.caption = QStringLiteral("模具使用情况统计");
    // The first key is "madeDate", yet the dimension groups by modelUse.useDate, the same column
    // the date range tests.
    s.dimensions = {
        column("madeDate", "按使用日期", "fMadeDate", {}, "", "modelUse.useDate", "使用日期",
               StatsDimension::Kind::Date),
        diestats::series("模具系列"),
        diestats::number(),
        column("team", "按使用班组", "fteam", &filterDataList::getTeam, "name", "team.name", "使用班组"),
        column("ingotType", "按铸锭规格", "fIngotType", &filterDataList::getIngotToken, "token",
               "modelUse.ingotType", "铸锭规格"),
    };
    // sum() skips a use without a value, and a group with no value at all gives NULL, not 0. Both
    // joins go by id, so a use is not summed twice.
    s.measures = {{QStringLiteral("sum(modelUse.ingotBranch)"), QStringLiteral("铸锭支数")},
                  {QStringLiteral("sum(modelUse.pinchWeight)"), QStringLiteral("挤压重量(t)")}};
    // A use whose die or team row is gone still counts, with empty cells.
    s.source = QStringLiteral(
        "FROM modelUse LEFT JOIN modelIn ON modelIn.id = modelUse.modelID "
        "LEFT JOIN team ON team.id = modelUse.useTeam");
    s.condition = QStringLiteral("modelUse.visible = 1");
    s.orderByMeasures = true;
    s.dateColumn = QStringLiteral("modelUse.useDate");
    s.dateCaption = QStringLiteral("使用日期");
    s.pivotKey = QStringLiteral("frmModelUseAnaly");
    return s;
}

frmModelUseTotal::frmModelUseTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
