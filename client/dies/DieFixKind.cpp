#include "client/dies/DieFixKind.h"

namespace orvo::client {

const DieEventKind& dieFixKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        auto earlier = [](const char* column) { return dierecord::earlierValues("modelFix", column); };
        DieEventKind k;
        k.table = QStringLiteral("modelFix");
        k.listKey = QStringLiteral("modelFix");
        k.dieMessage = QStringLiteral("请选择模具!");
        k.sheetTitle = QStringLiteral("修模记录单");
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
        k.entryPick = dierecord::DiePick::All;
        k.captionKey = QStringLiteral("modelID");  // a repair has no form number: its die names it
        k.fields = {
            {QStringLiteral("模具编号"), QStringLiteral("modelID"), K::Die},
            {QStringLiteral("修模日期"), QStringLiteral("madeDate"), K::Date},
            {QStringLiteral("缺陷情况"), QStringLiteral("bug"), K::Earlier, C::None, {}, {}, earlier("bug")},
            {QStringLiteral("修 模 人"),
             QStringLiteral("fixPsn"),
             K::Earlier,
             C::None,
             {},
             {},
             earlier("fixPsn")},
            {QStringLiteral("处理方法"),
             QStringLiteral("fixWay"),
             K::Earlier,
             C::None,
             {},
             {},
             earlier("fixWay")},
            {QStringLiteral("送 修 人"),
             QStringLiteral("sendPsn"),
             K::Earlier,
             C::None,
             {},
             {},
             earlier("sendPsn")},
            {QStringLiteral("记 录 人"), QStringLiteral("madeBy"), K::Recorder},
            {QStringLiteral("备    注"), QStringLiteral("remark"), K::Rich, C::None, {}, {}, {}, false},
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
