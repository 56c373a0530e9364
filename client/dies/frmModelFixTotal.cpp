/*
 * Describes the repair statistics as data: seven dimensions, a record count as the only measure,
 * the joined tables, the condition and the date column. The constructor passes the setup to the
 * statistics form, and pivotKey names the pivot window that belongs to it.
 */
#include "client/dies/frmModelFixTotal.h"

#include "client/core/filterDataList.h"
#include "client/dies/DieStats.h"

namespace orvo::client {

StatsSetup frmModelFixTotal::statsSetup() {
    using diestats::column;
    StatsSetup s;
    s.formName = QStringLiteral("frmModelFixTotal");
    s.caption = QStringLiteral("修模情况统计");
    s.dimensions = {
        column("madeDate", "按修模日期", "fMadeDate", {}, "", "modelFix.madeDate", "修模日期",
               StatsDimension::Kind::Date),
        diestats::series("模具系列"),
        diestats::number(),
        column("fixPsn", "按修模人", "ffixPsn", &filterDataList::getModelFixPsn, "fixPsn", "modelFix.fixPsn",
               "修模人"),
        column("sendPsn", "按送修人", "fsendPsn", &filterDataList::getModelFixSendPsn, "sendPsn",
               "modelFix.sendPsn", "送修人"),
        column("bug", "按缺陷类型", "fbug", &filterDataList::getModelBug, "bug", "modelFix.bug", "缺陷类型"),
        column("fixWay", "按处理方法", "ffixWay", &filterDataList::getModelFixWay, "fixWay",
               "modelFix.fixWay", "处理方法"),
    };
    // Counts repairs, not dies: a die repaired three times adds 3 to its group.
    s.measures = {{QStringLiteral("count(*)"), QStringLiteral("记录数")}};
    // A repair of a die voided or missing from the register still counts.
    s.source = QStringLiteral("FROM modelFix LEFT JOIN modelIn ON modelIn.id = modelFix.modelID");
    // Tests the repair's own flag only. A test of modelIn.visible here would drop repairs of
    // voided dies and, because Null fails the comparison, those of missing dies too, undoing the
    // left join.
    s.condition = QStringLiteral("modelFix.visible = 1");
    s.orderByMeasures = false;
    s.dateColumn = QStringLiteral("modelFix.madeDate");
    s.dateCaption = QStringLiteral("修模日期");
    s.pivotKey = QStringLiteral("frmModelFixAnaly");
    return s;
}

frmModelFixTotal::frmModelFixTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
