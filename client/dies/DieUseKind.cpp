#include "client/dies/DieUseKind.h"

namespace orvo::client {

const DieEventKind& dieUseKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        DieEventKind k;
        k.table = QStringLiteral("modelUse");
        k.listKey = QStringLiteral("modelUse");
        k.dieMessage = QStringLiteral("请选择模具!");
        k.sheetTitle = QStringLiteral("模具使用单");
        k.detailMissing = DieEventKind::Missing::Proposed;
        const QString persons = dierecord::personNames();
        const QString ingots = QStringLiteral(
            "SELECT DISTINCT ingotInDetail.token FROM ingotInDetail INNER JOIN ingotIn ON "
            "ingotInDetail.mainID = "
            "ingotIn.id WHERE ingotIn.visible = 1 AND ingotIn.valid = 1 AND ingotInDetail.visible = 1 AND "
            "trim(ingotInDetail.token) <> '' ORDER BY ingotInDetail.token");
        k.fields = {
            {QStringLiteral("单据编号"), QStringLiteral("formNo"), K::Text},
            {QStringLiteral("模具编号"), QStringLiteral("modelID"), K::Die},
            {QStringLiteral("使用日期"), QStringLiteral("useDate"), K::Date},
            {QStringLiteral("铸锭规格"), QStringLiteral("ingotType"), K::Earlier, C::None, {}, {}, ingots},
            {QStringLiteral("铸锭长度"), QStringLiteral("ingotLength"), K::Text, C::Number,
             QStringLiteral("铸锭长度应为数字!"), QStringLiteral("0")},
            {QStringLiteral("铸锭根数"), QStringLiteral("ingotBranch"), K::Text, C::Number,
             QStringLiteral("铸锭根数应为数字!"), QStringLiteral("0")},
            {QStringLiteral("通过量(t)"), QStringLiteral("pinchWeight"), K::Text, C::Number,
             QStringLiteral("通过量应为数字!"), QStringLiteral("0")},
            {QStringLiteral("壁厚(mm)"), QStringLiteral("thick"), K::Text, C::NumberOrBlank,
             QStringLiteral("壁厚应为数字!"), QStringLiteral("0")},
            {QStringLiteral("使用班组"), QStringLiteral("useTeam"), K::Team},
            {QStringLiteral("领 用 人"), QStringLiteral("usePsn"), K::Earlier, C::None, {}, {}, persons},
            {QStringLiteral("备    注"), QStringLiteral("remark"), K::Rich, C::None, {}, {}, {}, false},
            {QStringLiteral("记 录 人"), QStringLiteral("madeBy"), K::Recorder},
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
