/*
 * Configures the generic tree window with areas as the nodes and customers as the members.
 * areaSetup() gathers tables, captions, messages and queries into one value, which the constructor
 * passes to TreeForm. The member query fills the customers' list and the detail query reads one
 * customer; memberText() then turns the raw columns that need it into display text. Opening a
 * customer goes on to the shared detail window by id.
 */
#include "client/customers/frmAreaSet.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/customers/frmCstDetail.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"

namespace orvo::client {

using controls::SuperList;

namespace {

// A Null status converts to 0 and so reads as 非活动; a non-zero number reads as 活动.
QString activeText(const db::Recordset& rs) {
    return rs.value(QStringLiteral("active")).toInt() != 0 ? QStringLiteral("活动")
                                                           : QStringLiteral("非活动");
}

TreeSetup areaSetup() {
    TreeSetup s;
    s.formName = QStringLiteral("frmAreaSet");
    s.caption = QStringLiteral("客户区域管理");
    s.toolbarCaption = QStringLiteral("客户管理");
    s.nameTools(QStringLiteral("区域"), QStringLiteral("修改区域(&M)"), QStringLiteral("删除区域(&D)"));
    s.nodeTable = QStringLiteral("area");
    s.nameColumn = QStringLiteral("area");
    s.memberTable = QStringLiteral("customer");
    s.memberNodeColumn = QStringLiteral("area");
    s.newNamePrefix = QStringLiteral("新区域");
    s.unassignedRefusal = QStringLiteral(" 是所有不能对应区域的客户集合，所以不能进行相应操作！");
    s.tooLongMessage = QStringLiteral("区域名称长度不应超过50！");
    s.duplicateQuestion = QStringLiteral("该客户区域已存在,确实要修改吗?");
    s.emptyMessage = QStringLiteral("客户区域不能为空!");
    s.hasChildrenMessage =
        QStringLiteral("该客户区域有下级区域,不能直接删除\r请删除所有下级区域后,再执行此操作!");
    s.memberColumns = {{QStringLiteral("simpleName"), QStringLiteral("客户名称"), 1500},
                       {QStringLiteral("name"), QStringLiteral("客户全称"), 2000},
                       {QStringLiteral("areaName"), QStringLiteral("区域"), 800},
                       {QStringLiteral("chief"), QStringLiteral("负责人"), 800},
                       {QStringLiteral("phone"), QStringLiteral("电话"), 1500},
                       {QStringLiteral("active"), QStringLiteral("当前状态"), 1200, activeText}};
    // The %1 inside IN takes the area ids whose customers are wanted. The area's name is aliased
    // areaName because customer.area itself holds an id, and the alias must match the column key
    // above. A customer whose area id has no row still appears, with a Null name.
    s.memberQuery = QStringLiteral(
        "SELECT id, active, simpleName, name, chief, phone, fax, address, "
        "(SELECT area FROM area WHERE area.id = customer.area) AS areaName "
        "FROM customer WHERE visible = 1 AND area IN (%1)");
    s.paneWidths = {1740, 3090, 1965};
    // The second text of each pair is a column of the customer row that the detail query reads,
    // and it is also the key that memberText() receives.
    s.addTextFields({{"客户名称", "name"},
                     {"客户简称", "simpleName"},
                     {"英文名称", "eName"},
                     {"客户区域", "area"},
                     {"地    址", "address"},
                     {"邮    编", "postCode"},
                     {"负 责 人", "chief"},
                     {"电    话", "phone"},
                     {"传    真", "fax"},
                     {"网    址", "http"},
                     {"开户银行", "bank"},
                     {"银行帐号", "bankCode"},
                     {"Email", "email"}});
    s.memberFields.append({QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf, {}});
    // The combo pairs the stored values 1 and 0 with the same two words that activeText() gives.
    s.memberFields.append(
        {QStringLiteral("当前状态"),
         QStringLiteral("active"),
         SuperList::kelcombo,
         {{QStringLiteral("1"), QStringLiteral("活动")}, {QStringLiteral("0"), QStringLiteral("非活动")}}});
    s.memberDetailQuery = QStringLiteral("SELECT * FROM customer WHERE visible = 1 AND id = ?");
    return s;
}

}  // namespace

frmAreaSet::frmAreaSet(QWidget* parent) : TreeForm(areaSetup(), parent) {}

// The detail row comes from SELECT *, so "area" is a numeric id here and has to be looked up for
// its name, while "active" is a number to be put into words. Other keys keep the base class's
// text.
QString frmAreaSet::memberText(const QString& key, const db::Recordset& row) {
    if (key == QLatin1String("area"))
        return mainClass::getAreaByID(row.value(key));
    if (key == QLatin1String("active"))
        return activeText(row);
    return TreeForm::memberText(key, row);
}

void frmAreaSet::openMember(qint32 memberId) {
    openInShared<frmCstDetail>(memberId);
}

}  // namespace orvo::client
