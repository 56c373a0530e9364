/*
 * Describes the die repair record as data for the shared die event windows. eventKind gives the
 * common part for table modelFix; the lambda then sets print order, review order, window options
 * and fields. The result is one constant object that callers share.
 */
#include "client/dies/DieFixKind.h"

namespace orvo::client {

// The static kind is built on the first call and lives until the program ends, which lets
// DieEventAdd keep a mere reference to it.
const DieEventKind& dieFixKind() {
    using K = DieEventField::Kind;
    static const DieEventKind kind = [] {
        // Yields only the text of a SELECT DISTINCT over modelFix; no query runs while the kind is
        // built.
        auto earlier = [](const char* column) { return dierecord::earlierValues("modelFix", column); };
        DieEventKind k = dieevent::eventKind(QStringLiteral("modelFix"), QStringLiteral("修模记录单"));
        // The repair sheet starts with the date and keeps the default caption width.
        k.sheetOrder = {QStringLiteral("madeDate"), QStringLiteral("modelID"), QStringLiteral("bug"),
                        QStringLiteral("fixPsn"),   QStringLiteral("fixWay"),  QStringLiteral("sendPsn")};
        k.sheetKeyWidth = 1200;
        k.editAsksBeforePrint = true;
        k.detailMissing = DieEventKind::Missing::Proposed;
        k.editCaptionBare = true;
        k.reviewOrder = {QStringLiteral("madeDate"), QStringLiteral("modelID"), QStringLiteral("bug"),
                         QStringLiteral("fixPsn"),   QStringLiteral("fixWay"),  QStringLiteral("sendPsn"),
                         QStringLiteral("madeBy"),   QStringLiteral("remark")};
        // With All, dieList adds no scrap condition, so scrapped dies are offered too.
        k.entryPick = dierecord::DiePick::All;
        k.captionKey = QStringLiteral("modelID");  // a repair has no form number: its die names it
        k.fields = {
            dieevent::dieField(),
            {QStringLiteral("修模日期"), QStringLiteral("madeDate"), K::Date},
            dieevent::earlierField(QStringLiteral("缺陷情况"), QStringLiteral("bug"), earlier("bug")),
            dieevent::earlierField(QStringLiteral("修 模 人"), QStringLiteral("fixPsn"), earlier("fixPsn")),
            dieevent::earlierField(QStringLiteral("处理方法"), QStringLiteral("fixWay"), earlier("fixWay")),
            dieevent::earlierField(QStringLiteral("送 修 人"), QStringLiteral("sendPsn"), earlier("sendPsn")),
            dieevent::recorderField(),
            dieevent::remarkField(),
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
