/*
 * Describes the die use list as data: listSetup() fills in the query, columns, sort order and
 * delete statement, and the constructor hands them unchanged to DocListForm.
 */
#include "client/dies/frmModelUseList.h"

namespace orvo::client {

ListSetup frmModelUseList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelUseList");
    s.windowKey = QStringLiteral("modelUse");
    s.caption = QStringLiteral("模具使用列表");
    // The team and the die by joins, not a subquery per row: searches and sorts read every row.
    s.baseQuery = QStringLiteral(
        "SELECT modelUse.id, modelUse.formNo AS \"单据编号\", team.name AS \"使用班组\", "
        "modelIn.token AS \"模具编号\", modelUse.useDate AS \"使用日期\", modelUse.usePsn AS \"领用人\", "
        "modelUse.pinchWeight AS \"通过量\", modelUse.thick AS \"壁厚\", modelUse.madeBy AS \"记录人\" "
        "FROM modelUse LEFT JOIN team ON team.id = modelUse.useTeam "
        "LEFT JOIN modelIn ON modelIn.id = modelUse.modelID WHERE modelUse.visible = 1");
    // The first name repeats an alias of the query; the second, where given, is a caption with the
    // unit, as in 通过量(t). The order here is independent of the order in the SELECT.
    s.columns = {{QStringLiteral("单据编号"), {}, 1000},
                 {QStringLiteral("模具编号"), {}, 1600},
                 {QStringLiteral("使用日期"), {}, 1200},
                 {QStringLiteral("通过量"), QStringLiteral("通过量(t)"), 1000},
                 {QStringLiteral("壁厚"), QStringLiteral("壁厚(mm)"), 1000},
                 {QStringLiteral("使用班组"), {}, 1800},
                 {QStringLiteral("领用人"), {}, 1000},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("\"使用日期\" DESC, \"模具编号\"");
    s.orderDir = QStringLiteral(" ASC");
    s.queryCaption = QStringLiteral("查询模具使用记录");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Clears the flag that baseQuery filters on: the record leaves the list but its row stays in
    // the table.
    s.voidStatement = QStringLiteral("UPDATE modelUse SET visible = 0 WHERE id = ?");
    return s;
}

frmModelUseList::frmModelUseList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
