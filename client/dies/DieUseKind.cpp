/*
 * Describes the use record for the die event windows: its table, title and fields, with the number
 * checks on what was pressed. The description is built once, on the first call, and returned by
 * reference after that. Ingot sizes are offered from the ingot receipts, persons from the person
 * list.
 */
#include "client/dies/DieUseKind.h"

namespace orvo::client {

const DieEventKind& dieUseKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        DieEventKind k = dieevent::eventKind(QStringLiteral("modelUse"), QStringLiteral("模具使用单"));
        k.detailMissing = DieEventKind::Missing::Proposed;
        const QString persons = dierecord::personNames();
        // The join to ingotIn leaves out lines whose receipt is not live or not valid, even when
        // the line itself is live. DISTINCT offers a size once however many lines carry it, and
        // the trim test drops blank sizes and NULL ones, since a comparison with NULL is not true.
        const QString ingots = QStringLiteral(
            "SELECT DISTINCT ingotInDetail.token FROM ingotInDetail INNER JOIN ingotIn ON "
            "ingotInDetail.mainID = "
            "ingotIn.id WHERE ingotIn.visible = 1 AND ingotIn.valid = 1 AND ingotInDetail.visible = 1 AND "
            "trim(ingotInDetail.token) <> '' ORDER BY ingotInDetail.token");
        // The wall thickness may stay blank, while length, count and tonnes must be numbers. The
        // pinchWeight here holds the tonnes of this one use; the column of the same name in
        // modelIn holds the die's earlier throughput.
        k.fields = {
            dieevent::numberField(),
            dieevent::dieField(),
            {QStringLiteral("使用日期"), QStringLiteral("useDate"), K::Date},
            dieevent::earlierField(QStringLiteral("铸锭规格"), QStringLiteral("ingotType"), ingots),
            {QStringLiteral("铸锭长度"), QStringLiteral("ingotLength"), K::Text, C::Number,
             QStringLiteral("铸锭长度应为数字!"), QStringLiteral("0")},
            {QStringLiteral("铸锭根数"), QStringLiteral("ingotBranch"), K::Text, C::Number,
             QStringLiteral("铸锭根数应为数字!"), QStringLiteral("0")},
            {QStringLiteral("通过量(t)"), QStringLiteral("pinchWeight"), K::Text, C::Number,
             QStringLiteral("通过量应为数字!"), QStringLiteral("0")},
            {QStringLiteral("壁厚(mm)"), QStringLiteral("thick"), K::Text, C::NumberOrBlank,
             QStringLiteral("壁厚应为数字!"), QStringLiteral("0")},
            {QStringLiteral("使用班组"), QStringLiteral("useTeam"), K::Team},
            dieevent::earlierField(QStringLiteral("领 用 人"), QStringLiteral("usePsn"), persons),
            dieevent::remarkField(),
            dieevent::recorderField(),
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
