#include "client/dies/DieTestKind.h"

namespace orvo::client {

const DieEventKind& dieTestKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        const QString persons = dierecord::personNames();
        auto earlier = [](const char* column) { return dierecord::earlierValues("modelTest", column); };
        DieEventKind k;
        k.table = QStringLiteral("modelTest");
        k.listKey = QStringLiteral("modelTest");
        k.dieMessage = QStringLiteral("请选择试模模具!");
        k.sheetTitle = QStringLiteral("试模登记单");
        k.editMissing = DieEventKind::Missing::Empty;
        k.fields = {
            {QStringLiteral("单据编号"), QStringLiteral("formNo"), K::Text},
            {QStringLiteral("模具编号"), QStringLiteral("modelID"), K::Die},
            {QStringLiteral("上机时间"), QStringLiteral("testTime"), K::DayOrNone},
            {QStringLiteral("操 作 员"), QStringLiteral("operator"), K::Earlier, C::None, {}, {}, persons},
            {QStringLiteral("质 检 员"), QStringLiteral("checkPsn"), K::Earlier, C::None, {}, {}, persons},
            {QStringLiteral("试模结果"),
             QStringLiteral("result"),
             K::Earlier,
             C::Required,
             QStringLiteral("请选择试模结果!"),
             {},
             earlier("result"),
             true,
             false,
             true},
            {QStringLiteral("处理办法"),
             QStringLiteral("approach"),
             K::Earlier,
             C::None,
             {},
             {},
             earlier("approach")},
            {QStringLiteral("修 模 人"), QStringLiteral("fixPsn"), K::Earlier, C::None, {}, {}, persons},
            {QStringLiteral("试模机台"),
             QStringLiteral("machine"),
             K::Earlier,
             C::None,
             {},
             {},
             earlier("machine")},
            {QStringLiteral("失败原因"),
             QStringLiteral("lostReason"),
             K::Earlier,
             C::None,
             {},
             {},
             {},
             true,
             true},
            {QStringLiteral("备    注"), QStringLiteral("remark"), K::Rich, C::None, {}, {}, {}, false},
            {QStringLiteral("记 录 人"), QStringLiteral("madeBy"), K::Recorder},
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
