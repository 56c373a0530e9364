/*
 * Describes the person list as data: listSetup fills in the query, the columns, the order and the
 * delete statement, and the constructor hands them to the DocListForm base together with the three
 * person windows as template arguments.
 */
#include "client/organisation/frmPsnList.h"

#include "client/core/Administrator.h"
#include "client/core/FormFactory.h"

namespace orvo::client {

ListSetup frmPsnList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmPsnList");
    s.windowKey = QStringLiteral("psnMng");
    s.caption = QStringLiteral("人员列表");
    // The text ends in an open AND, so notAdministrator() must supply a bare condition. A person
    // without a matching department still appears, with an empty cell.
    s.baseQuery = QStringLiteral(
                      "SELECT id, name AS \"姓名\", account AS \"帐号\", job AS \"职务\", title AS \"职称\", "
                      "email AS \"电子邮件\", gender AS \"性别\", mobile AS \"移动电话\", "
                      "(SELECT deptName FROM department WHERE department.id = person.deptID) AS \"部门\" "
                      "FROM person WHERE visible = 1 AND ") +
                  administrator::notAdministrator();
    s.columns = {{QStringLiteral("姓名"), {}, 1000}, {QStringLiteral("帐号"), {}, 1000},
                 {QStringLiteral("性别"), {}, 1000}, {QStringLiteral("职务"), {}, 1000},
                 {QStringLiteral("职称"), {}, 1000}, {QStringLiteral("移动电话"), {}, 1500},
                 {QStringLiteral("部门"), {}, 1500}, {QStringLiteral("电子邮件"), {}, 1500}};
    s.orderBy = QStringLiteral("name");
    s.orderDir = QStringLiteral(" ASC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询人员");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // The row stays in the table and drops out through the query's visible = 1.
    s.voidStatement = QStringLiteral("UPDATE person SET visible = 0 WHERE id = ?");
    return s;
}

frmPsnList::frmPsnList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
