/*
 * Describes the trial record for the die event windows: its table, title, messages and fields in
 * order. The description is built on the first call and shared by later ones. Its pick lists come
 * from the live persons and from values entered in earlier trials.
 */
#include "client/dies/DieTestKind.h"

namespace orvo::client {

const DieEventKind& dieTestKind() {
    using K = DieEventField::Kind;
    using C = DieEventField::Check;
    static const DieEventKind kind = [] {
        // One list serves the three person fields: operator, checkPsn and fixPsn.
        const QString persons = dierecord::personNames();
        auto earlier = [](const char* column) { return dierecord::earlierValues("modelTest", column); };
        // The third argument is this kind's own prompt to choose a die; the scrap and use kinds
        // pass none.
        DieEventKind k = dieevent::eventKind(QStringLiteral("modelTest"), QStringLiteral("试模登记单"),
                                             QStringLiteral("请选择试模模具!"));
        k.editMissing = DieEventKind::Missing::Empty;
        // Fields written out in full carry what earlierField's three arguments do not, such as the
        // required check on the result with its message. The failure reason also stands in full
        // and, unlike the other Earlier fields, gets no pick list.
        k.fields = {
            dieevent::numberField(),
            dieevent::dieField(),
            {QStringLiteral("上机时间"), QStringLiteral("testTime"), K::DayOrNone},
            dieevent::earlierField(QStringLiteral("操 作 员"), QStringLiteral("operator"), persons),
            dieevent::earlierField(QStringLiteral("质 检 员"), QStringLiteral("checkPsn"), persons),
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
            dieevent::earlierField(QStringLiteral("处理办法"), QStringLiteral("approach"),
                                   earlier("approach")),
            dieevent::earlierField(QStringLiteral("修 模 人"), QStringLiteral("fixPsn"), persons),
            dieevent::earlierField(QStringLiteral("试模机台"), QStringLiteral("machine"), earlier("machine")),
            {QStringLiteral("失败原因"),
             QStringLiteral("lostReason"),
             K::Earlier,
             C::None,
             {},
             {},
             {},
             true,
             true},
            dieevent::remarkField(),
            dieevent::recorderField(),
        };
        return k;
    }();
    return kind;
}

}  // namespace orvo::client
