/*
 * Describes the repair list to the shared document list, which is built from this setup and does
 * the rest.
 */
#include "client/dies/frmModelFixList.h"

namespace orvo::client {

ListSetup frmModelFixList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelFixList");
    s.windowKey = QStringLiteral("modelFix");
    s.caption = QStringLiteral("修模情况列表");
    // The die number is looked up without regard to the die's visible flag, so repairs of a voided
    // die still show it; where the die is missing the cell is Null and the repair stays listed.
    s.baseQuery = QStringLiteral(
        "SELECT id, madeDate AS \"修模日期\", (SELECT token FROM modelIn WHERE modelIn.id = "
        "modelFix.modelID) AS "
        "\"模具编号\", bug AS \"缺陷情况\", sendPsn AS \"送修人\", fixPsn AS \"修模人\", fixWay AS "
        "\"处理方法\", "
        "madeBy AS \"记录人\" FROM modelFix WHERE visible = 1");
    // The cells follow the fields by name: who sent the die comes after who repaired it and how.
    s.columns = {{QStringLiteral("修模日期"), {}, 1200}, {QStringLiteral("模具编号"), {}, 1600},
                 {QStringLiteral("缺陷情况"), {}, 2000}, {QStringLiteral("修模人"), {}, 1200},
                 {QStringLiteral("处理方法"), {}, 2000}, {QStringLiteral("送修人"), {}, 1200},
                 {QStringLiteral("记录人"), {}, 1200}};
    s.orderBy = QStringLiteral("madeDate");
    s.orderDir = QStringLiteral(" DESC");
    s.queryCaption = QStringLiteral("查询修模记录");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Voiding clears the flag that the list's query tests; the row itself is kept.
    s.voidStatement = QStringLiteral("UPDATE modelFix SET visible = 0 WHERE id = ?");
    return s;
}

frmModelFixList::frmModelFixList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
