#include "client/reports/AutoReport.h"

#include "client/reports/rptAutoReport.h"

namespace orvo::client {
namespace {

// A preview of an earlier job goes, with its items, before anything of this job is stored.
void endShowingReport() {
    if (rptAutoReport* r = rptAutoReport::current(); r && r->isShowing())
        rptAutoReport::end();
}

}  // namespace

void AutoReport::AddHeadItem(const QString& vbKey, const QString& vbValue) {
    endShowingReport();
    rptAutoReport::instance().AddHeadItem(vbKey, vbValue);
}

void AutoReport::printGrid(grid::DataGrid* grid, const QString& title) {
    AutoReport job;
    job.DBGrid = grid;
    job.title = title;
    job.formCaption = QStringLiteral("打印预览");
    job.ShowReport();
}

void AutoReport::ShowReport() {
    endShowingReport();
    rptAutoReport& r = rptAutoReport::instance();
    r.ColCount = ColCount;
    r.title = title;
    if (sKeyWidth == 0)
        sKeyWidth = 1200;
    r.sKeyWidth = sKeyWidth;
    r.DBGrid = DBGrid;
    r.noPinyinColumns = noPinyinColumns;
    r.formCaption = formCaption;
    r.ShowReport();
}

}  // namespace orvo::client
