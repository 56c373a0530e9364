/*
 * Describes the die trial statistics as data and hands them to DieLedgerStats together with the
 * title of the ledger. statsSetup() is static, so the pivot frmModelTestAnaly can take the same
 * dimensions, source and condition without a statistics window being open.
 */
#include "client/dies/frmModelTestTotal.h"

#include "client/core/filterDataList.h"

namespace orvo::client {

StatsSetup frmModelTestTotal::statsSetup() {
    using diestats::column;
    StatsSetup s;
    s.formName = QStringLiteral("frmModelTestTotal");
    s.caption = QStringLiteral("试模情况统计");
    // The trial date passes no filterDataList member and is marked Kind::Date; the text dimensions
    // written out here each pass a member and a column of modelTest.
    s.dimensions = {
        column("testTime", "按上机时间", "ftestTime", {}, "", "modelTest.testTime", "上机时间",
               StatsDimension::Kind::Date),
        diestats::series("系列"),
        diestats::number(),
        column("result", "按试模结果", "fresult", &filterDataList::getModelResult, "result",
               "modelTest.result", "试模结果"),
        column("operator", "按操作员", "foperator", &filterDataList::getModelOperator, "operator",
               "modelTest.operator", "操作员"),
        column("checkPsn", "按质检员", "fcheckPsn", &filterDataList::getModelCheckPsn, "checkPsn",
               "modelTest.checkPsn", "质检员"),
        column("approach", "按处理办法", "fapproach", &filterDataList::getModelApproach, "approach",
               "modelTest.approach", "处理办法"),
        column("machine", "按试模机台", "fmachine", &filterDataList::getModelMachine, "machine",
               "modelTest.machine", "试模机台"),
        column("lostReason", "按失败原因", "flostReason", &filterDataList::getModelLostReason, "lostReason",
               "modelTest.lostReason", "失败原因"),
    };
    s.measures = {{QStringLiteral("count(*)"), QStringLiteral("记录数")}};
    // The left join keeps a trial whose die row is gone, so count(*) still counts it; an inner
    // join would lower the totals silently.
    s.source = QStringLiteral("FROM modelTest LEFT JOIN modelIn ON modelIn.id = modelTest.modelID");
    s.condition = QStringLiteral("modelTest.visible = 1");
    s.orderByMeasures = false;
    s.dateColumn = QStringLiteral("modelTest.testTime");
    s.dateCaption = QStringLiteral("上机时间");
    s.datesStartEmpty = true;
    // Repeats the formName set in frmModelTestAnaly::pivotSetup(); the two strings have to stay
    // the same.
    s.pivotKey = QStringLiteral("frmModelTestAnaly");
    bar::ToolDef ledger = bar::button(QStringLiteral("printTotal"), QStringLiteral("打印台帐"));
    ledger.visible = false;  // reached by its key only
    s.extraTools = {ledger};
    return s;
}

frmModelTestTotal::frmModelTestTotal(QWidget* parent)
    : DieLedgerStats(statsSetup(), QStringLiteral("试模台帐"), parent) {}

}  // namespace orvo::client
