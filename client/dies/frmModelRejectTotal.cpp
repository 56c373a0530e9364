/*
 * Describes the scrap statistics as data: dimensions, one measure, the joined source and its
 * condition. The base class gets it through the constructor, and the pivot window takes it through
 * statsSetup.
 */
#include "client/dies/frmModelRejectTotal.h"

#include "client/core/filterDataList.h"

namespace orvo::client {

StatsSetup frmModelRejectTotal::statsSetup() {
    using diestats::column;
    StatsSetup s;
    s.formName = QStringLiteral("frmModelRejectTotal");
    s.caption = QStringLiteral("模具报废情况统计");
    // The maker is read from modelIn, while date, reason and person come from modelReject, so the
    // source needs both tables.
    s.dimensions = {
        column("rejectDate", "按报废日期", "frejectDate", {}, "", "modelReject.rejectDate", "报废日期",
               StatsDimension::Kind::Date),
        diestats::series("系列"),
        diestats::number(),
        column("rejectReason", "按报废原因", "frejectReason", &filterDataList::getModelRejectReason,
               "rejectReason", "modelReject.rejectReason", "报废原因"),
        column("madeCorp", "按生产单位", "fmadeCorp", &filterDataList::getModelMadeCorp, "madeCorp",
               "modelIn.madeCorp", "生产单位"),
        column("rejectPsn", "按报废人", "frejectPsn", &filterDataList::getModelRejectPsn, "rejectPsn",
               "modelReject.rejectPsn", "报废人"),
    };
    s.measures = {diestats::throughput()};
    // The join gives a row per scrap record, and the condition cuts that to one per die, so no
    // throughput is added twice. With live records of 3 and 9 March, the die counts under 3 March.
    s.source = QStringLiteral("FROM modelReject INNER JOIN modelIn ON modelIn.id = modelReject.modelID");
    // One scrap record stands for its die: the first live one by date (a dated one before an undated
    // one), then by id.
    s.condition = QStringLiteral(
        "modelReject.visible = 1 AND modelIn.visible = 1 AND modelReject.id = "
        "(SELECT earliest.id FROM modelReject earliest WHERE earliest.modelID = modelReject.modelID "
        "AND earliest.visible = 1 ORDER BY earliest.rejectDate NULLS LAST, earliest.id LIMIT 1)");
    s.orderByMeasures = false;
    s.dateColumn = QStringLiteral("modelReject.rejectDate");
    s.dateCaption = QStringLiteral("报废日期");
    s.datesStartEmpty = true;
    // The same name as the formName in frmModelRejectAnaly's setup.
    s.pivotKey = QStringLiteral("frmModelRejectAnaly");
    s.extraTools = {bar::button(QStringLiteral("printTotal"), QStringLiteral("打印台帐"))};
    return s;
}

frmModelRejectTotal::frmModelRejectTotal(QWidget* parent)
    : DieLedgerStats(statsSetup(), QStringLiteral("报废模具台帐"), parent) {}

}  // namespace orvo::client
