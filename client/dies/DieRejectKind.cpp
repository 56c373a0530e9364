/*
 * Describes the scrap record as data: its table, title, die pick list, messages and the fields in
 * the order given here. The first call builds the description from the shared dieevent and
 * dierecord helpers, and later calls return the same object.
 */
#include "client/dies/DieRejectKind.h"

namespace orvo::client {

const DieEventKind& dieRejectKind() {
    using K = DieEventField::Kind;
    // A function static is initialised once, even with several threads calling, and lives until
    // the program ends, so callers may keep the reference.
    static const DieEventKind kind = [] {
        DieEventKind k = dieevent::eventKind(QStringLiteral("modelReject"), QStringLiteral("模具报废单"));
        // The entry window offers no die that has a live scrap record, whatever its date.
        k.entryPick = dierecord::DiePick::NoScrap;
        // The trial and use kinds leave this text unset.
        k.oneLivePerDie = QStringLiteral("该模具已经报废!");
        k.editKeepsDie = true;
        k.editMissing = DieEventKind::Missing::Empty;
        k.fields = {
            dieevent::numberField(),
            dieevent::dieField(),
            {QStringLiteral("报废日期"), QStringLiteral("rejectDate"), K::Date},
            dieevent::earlierField(QStringLiteral("报 废 人"), QStringLiteral("rejectPsn"),
                                   dierecord::personNames()),
            dieevent::earlierField(QStringLiteral("报废原因"), QStringLiteral("rejectReason"),
                                   dierecord::earlierValues("modelReject", "rejectReason")),
            dieevent::remarkField(),
            dieevent::recorderField(),
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
