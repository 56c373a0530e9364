#include "client/dies/frmModelUseList.h"

namespace orvo::client {

ListSetup frmModelUseList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelUseList");
    s.windowKey = QStringLiteral("modelUse");
    s.caption = QStringLiteral("模具使用列表");
    s.baseQuery = QStringLiteral(
        "SELECT id, formNo AS \"单据编号\", (SELECT name FROM team WHERE team.id = modelUse.useTeam) AS "
        "\"使用班组\", "
        "(SELECT token FROM modelIn WHERE modelIn.id = modelUse.modelID) AS \"模具编号\", useDate AS "
        "\"使用日期\", "
        "usePsn AS \"领用人\", pinchWeight AS \"通过量\", thick AS \"壁厚\", madeBy AS \"记录人\" "
        "FROM modelUse WHERE visible = 1");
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
    s.voidStatement = QStringLiteral("UPDATE modelUse SET visible = 0 WHERE id = ?");
    return s;
}

frmModelUseList::frmModelUseList(QWidget* parent) : DieEventList(listSetup(), parent) {}

}  // namespace orvo::client
