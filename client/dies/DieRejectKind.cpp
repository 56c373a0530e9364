#include "client/dies/DieRejectKind.h"

namespace orvo::client {

const DieEventKind& dieRejectKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        DieEventKind k;
        k.table = QStringLiteral("modelReject");
        k.listKey = QStringLiteral("modelReject");
        k.dieMessage = QStringLiteral("请选择模具!");
        k.sheetTitle = QStringLiteral("模具报废单");
        // The entry window offers no die that has a live scrap record, whatever its date.
        k.entryPick = dierecord::DiePick::NoScrap;
        k.oneLivePerDie = QStringLiteral("该模具已经报废!");
        k.editKeepsDie = true;
        k.editMissing = DieEventKind::Missing::Empty;
        k.fields = {
            {QStringLiteral("单据编号"), QStringLiteral("formNo"), K::Text},
            {QStringLiteral("模具编号"), QStringLiteral("modelID"), K::Die},
            {QStringLiteral("报废日期"), QStringLiteral("rejectDate"), K::Date},
            {QStringLiteral("报 废 人"),
             QStringLiteral("rejectPsn"),
             K::Earlier,
             C::None,
             {},
             {},
             dierecord::personNames()},
            {QStringLiteral("报废原因"),
             QStringLiteral("rejectReason"),
             K::Earlier,
             C::None,
             {},
             {},
             dierecord::earlierValues("modelReject", "rejectReason")},
            {QStringLiteral("备    注"), QStringLiteral("remark"), K::Rich, C::None, {}, {}, {}, false},
            {QStringLiteral("记 录 人"), QStringLiteral("madeBy"), K::Recorder},
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
