/*
 * Describes the die trial list as data: listSetup() fills in the query, columns, sort order and
 * delete statement, and the constructor hands them unchanged to DocListForm.
 */
#include "client/dies/frmModelTestList.h"

namespace orvo::client {

ListSetup frmModelTestList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelTestList");
    s.windowKey = QStringLiteral("modelTest");
    s.caption = QStringLiteral("试模列表");
    // A trial whose die row is gone stays listed with an empty number, because the subquery then
    // yields NULL.
    s.baseQuery = QStringLiteral(
        "SELECT id, (SELECT token FROM modelIn WHERE modelIn.id = modelTest.modelID) AS \"模具编号\", "
        "testTime AS \"上机时间\", operator AS \"操作员\", checkPsn AS \"质检员\", result AS \"试模结果\", "
        "approach AS \"处理办法\", fixPsn AS \"修模人\", machine AS \"试模机台\", madeBy AS \"记录人\" "
        "FROM modelTest WHERE visible = 1");
    // The names repeat the query's aliases, so an alias changed above must change here and in
    // orderBy too.
    s.columns = {{QStringLiteral("模具编号"), {}, 1600}, dayColumn(QStringLiteral("上机时间"), 1200),
                 {QStringLiteral("操作员"), {}, 1000},   {QStringLiteral("质检员"), {}, 1000},
                 {QStringLiteral("试模结果"), {}, 1200}, {QStringLiteral("处理办法"), {}, 2000},
                 {QStringLiteral("修模人"), {}, 1000},   {QStringLiteral("试模机台"), {}, 1500},
                 {QStringLiteral("记录人"), {}, 1000}};
    // Latest trial first on both engines: a trial without a time comes last.
    s.orderBy = QStringLiteral("上机时间 DESC NULLS LAST, 模具编号");
    s.orderDir = QStringLiteral(" DESC");
    s.queryCaption = QStringLiteral("查询试模记录");
    s.listTool = ListSetup::ListTool::ReadAgain;
    // Clears the flag that baseQuery filters on: the record leaves the list but its row stays in
    // the table.
    s.voidStatement = QStringLiteral("UPDATE modelTest SET visible = 0 WHERE id = ?");
    return s;
}

frmModelTestList::frmModelTestList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
