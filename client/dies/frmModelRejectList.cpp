/*
 * Describes the scrap list as data, its query, columns, order and void statement, and leaves the
 * work to DocListForm.
 */
#include "client/dies/frmModelRejectList.h"

namespace orvo::client {

ListSetup frmModelRejectList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelRejectList");
    s.windowKey = QStringLiteral("modelReject");
    s.caption = QStringLiteral("报废模具列表");
    // The die number comes from a subquery rather than a join, so a record whose die is not found
    // still lists, with a Null number.
    s.baseQuery = QStringLiteral(
        "SELECT id, (SELECT token FROM modelIn WHERE modelIn.id = modelReject.modelID) AS \"模具编号\", "
        "rejectDate AS \"报废日期\", rejectReason AS \"报废原因\", rejectPsn AS \"报废人\", madeBy AS "
        "\"记录人\" "
        "FROM modelReject WHERE visible = 1");
    // These names must match the aliases in baseQuery.
    s.columns = {{QStringLiteral("模具编号"), {}, 1600},
                 {QStringLiteral("报废日期"), {}, 1200},
                 {QStringLiteral("报废原因"), {}, 2000},
                 {QStringLiteral("报废人"), {}, 1000},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("报废日期 DESC, 模具编号");
    s.orderDir = QStringLiteral(" ASC");
    s.queryCaption = QStringLiteral("查询报废模具");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Voiding keeps the row and sets visible to 0, which baseQuery then filters out.
    s.voidStatement = QStringLiteral("UPDATE modelReject SET visible = 0 WHERE id = ?");
    return s;
}

frmModelRejectList::frmModelRejectList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
