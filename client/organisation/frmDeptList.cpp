/*
 * Describes the department tree to TreeForm as data and adds a single reaction of its own.
 * deptSetup gathers the tables, columns, queries, messages and pane sizes, and the constructor
 * hands them over once. The two member queries leave out deleted persons and the administrator.
 * Opening a person goes through openMember to the shared detail window.
 */
#include "client/organisation/frmDeptList.h"

#include "client/core/Administrator.h"
#include "client/organisation/frmPsnDetail.h"
#include "controls/SuperList.h"

namespace orvo::client {

using controls::SuperList;

namespace {

// A free function, because its result is needed by the base class constructor, before any member
// of the window exists.
TreeSetup deptSetup() {
    TreeSetup s;
    s.formName = QStringLiteral("frmDeptList");
    s.caption = QStringLiteral("部门设置");
    s.toolbarCaption = QStringLiteral("部门设置");
    s.nameTools(QStringLiteral("部门"), QStringLiteral("修改(&M)"), QStringLiteral("删除(&D)"));
    s.nodeTable = QStringLiteral("department");
    s.nameColumn = QStringLiteral("deptName");
    s.memberTable = QStringLiteral("person");
    s.memberNodeColumn = QStringLiteral("deptID");
    s.newNamePrefix = QStringLiteral("新部门");
    s.unassignedRefusal = QStringLiteral(" 是所有不能对应部门的人员集合，所以不能进行相应操作！");
    // The 50 is message text and sets no limit, so it has to be changed together with the allowed
    // length of deptName.
    s.tooLongMessage = QStringLiteral("部门名称长度不应超过50！");
    s.duplicateQuestion = QStringLiteral("该部门已存在,确实要修改吗?");
    s.emptyMessage = QStringLiteral("部门名称不能为空!");
    s.hasChildrenMessage =
        QStringLiteral("该部门有下属部门,不能直接删除\r请删除所有下属部门后,再执行此操作!");
    // The keys are the names the query below gives its columns, the alias department included. The
    // orders differ, with gender fourth here and last in the query, so renaming a column or alias
    // means changing both places.
    s.memberColumns = {{QStringLiteral("name"), QStringLiteral("姓名"), 1000},
                       {QStringLiteral("account"), QStringLiteral("帐号"), 1000},
                       {QStringLiteral("department"), QStringLiteral("部门"), 1000},
                       {QStringLiteral("gender"), QStringLiteral("性别"), 600},
                       {QStringLiteral("job"), QStringLiteral("职务"), 1000},
                       {QStringLiteral("title"), QStringLiteral("职称"), 1000}};
    // The %1 stays open here for the ids of the departments to show: with departments 3 and 7 the
    // condition reads deptID IN (3,7). The text must therefore contain no other %1.
    s.memberQuery =
        QStringLiteral(
            "SELECT id, name, account, "
            "(SELECT deptName FROM department WHERE department.id = person.deptID) AS department, "
            "job, title, gender FROM person WHERE visible = 1 AND ") +
        administrator::notAdministrator() + QStringLiteral(" AND deptID IN (%1)");
    s.refillAfterDelete = true;
    s.paneWidths = {2000, 3500, 2500};
    s.detailProcName = QStringLiteral("ShowPsnDetail");
    s.addTextFields({{"姓    名", "name"},
                     {"帐    号", "account"},
                     {"部    门", "department"},
                     {"性    别", "gender"},
                     {"职    务", "job"},
                     {"职    称", "title"},
                     {"出生日期", "birthday"},
                     {"籍    贯", "born"}});
    // Added apart from the plain text fields because the résumé is rich text and needs its own
    // element type.
    s.memberFields.append({QStringLiteral("简    历"), QStringLiteral("resume"), SuperList::kelRtf, {}});
    // Takes all columns of one person, since birthday, born and resume are not part of the member
    // list's query. The alias must stay department, the key of the field above.
    s.memberDetailQuery =
        QStringLiteral(
            "SELECT person.*, (SELECT deptName FROM department WHERE department.id = person.deptID) AS "
            "department "
            "FROM person WHERE visible = 1 AND ") +
        administrator::notAdministrator() + QStringLiteral(" AND id = ?");
    return s;
}

}  // namespace

frmDeptList::frmDeptList(QWidget* parent) : TreeForm(deptSetup(), parent) {}

// memberId is the person's id, the first column of the member query, and it is passed on as the
// record to open.
void frmDeptList::openMember(qint32 memberId) {
    openInShared<frmPsnDetail>(memberId);
}

}  // namespace orvo::client
