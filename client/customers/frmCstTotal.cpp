/*
 * Describes the customer statistics as data: seven dimensions to group and filter by, one count,
 * and the joined tables they are read from. StatsForm receives the whole setup from the
 * constructor and does the work. statsSetup() is static because the pivot window takes its query
 * from it without creating this window, so changes here reach both.
 */
#include "client/customers/frmCstTotal.h"

#include "client/core/filterDataList.h"

namespace orvo::client {

StatsSetup frmCstTotal::statsSetup() {
    using D = StatsDimension;
    // Puts the status into words within SQL, so that the database can group on the wording. Null
    // and 0 both give 非活动 and therefore fall into one group.
    const QString status = QStringLiteral(
        "(CASE WHEN customer.active = 0 THEN '非活动' WHEN customer.active = 1 THEN '活动' "
        "WHEN customer.active IS NULL THEN '非活动' END)");
    StatsSetup s;
    s.formName = QStringLiteral("frmCstTotal");
    s.caption = QStringLiteral("客户资料统计");
    // The values are positional, so their order must follow the declaration of StatsDimension.
    // Columns such as name and address exist in both customer and conactor and need the table's
    // name in front, or the joined query would be ambiguous. The short name must stay first,
    // because the index flag below is set through dimensions[0].
    s.dimensions = {
        D{QStringLiteral("simpleName"), QStringLiteral("按客户简称"), true, QStringLiteral("fsimpleName"),
          &filterDataList::getCstSimpleName, QStringLiteral("simpleName"), QStringLiteral("simpleName"),
          QStringLiteral("客户简称"), QStringLiteral("simpleName"), QStringLiteral("simpleName"),
          D::Kind::Text, D::Exact::Pattern, D::Trim::Never, false, -1},
        D{QStringLiteral("cstName"), QStringLiteral("按客户全称"), false, QStringLiteral("fCstname"),
          &filterDataList::getCstName, QStringLiteral("name"), QStringLiteral("customer.name"),
          QStringLiteral("客户全称"), QStringLiteral("customer.name"), QStringLiteral("customer.name"),
          D::Kind::Text, D::Exact::Equals, D::Trim::SubstringOnly, false, -1},
        D{QStringLiteral("area"), QStringLiteral("按客户区域"), true, QStringLiteral("farea"),
          &filterDataList::getArea, QStringLiteral("area"), QStringLiteral("area.area"),
          QStringLiteral("客户区域"), QStringLiteral("area.area"), QStringLiteral("area.area"), D::Kind::Text,
          D::Exact::Equals, D::Trim::Never, false, -1},
        D{QStringLiteral("chief"), QStringLiteral("按负责人"), true, QStringLiteral("fchief"),
          &filterDataList::getChief, QStringLiteral("chief"), QStringLiteral("customer.chief"),
          QStringLiteral("负责人"), QStringLiteral("customer.chief"), QStringLiteral("customer.chief"),
          D::Kind::Text, D::Exact::Equals, D::Trim::Never, false, -1},
        D{QStringLiteral("address"), QStringLiteral("按地址"), true, QStringLiteral("faddress"),
          &filterDataList::getCstAddress, QStringLiteral("address"), QStringLiteral("customer.address"),
          QStringLiteral("地址"), QStringLiteral("customer.address"), QStringLiteral("customer.address"),
          D::Kind::Text, D::Exact::Equals, D::Trim::Never, false, -1},
        D{QStringLiteral("active"), QStringLiteral("按当前状态"), false, QStringLiteral("factive"),
          &filterDataList::getActive, QStringLiteral("active"), status, QStringLiteral("当前状态"),
          QStringLiteral("customer.active"), status, D::Kind::Text, D::Exact::Equals, D::Trim::Always, false,
          -1},
        D{QStringLiteral("conactorName"), QStringLiteral("按联系人姓名"), false,
          QStringLiteral("fconactorName"), &filterDataList::getConactorName, QStringLiteral("name"),
          QStringLiteral("conactor.name"), QStringLiteral("联系人"), QStringLiteral("conactor.name"),
          QStringLiteral("conactor.name"), D::Kind::Text, D::Exact::TrimmedEquals, D::Trim::Always, false,
          -1},
    };
    // The customers' index by live flag and short name gives the groups in their order.
    s.dimensions[0].indexed = true;
    // Counts joined rows, not customers: one with three live contacts adds 3, one without contacts
    // adds 1.
    s.measures = {{QStringLiteral("count(*)"), QStringLiteral("记录数")}};
    // The test on conactor.visible belongs in the ON clause. There, a customer whose contacts are
    // all voided keeps one row with Null contact columns; in the WHERE clause that customer would
    // vanish from the statistics. The area is joined without a test on visible, so a retired area
    // still gives its name.
    s.source = QStringLiteral(
        "FROM customer "
        "LEFT JOIN conactor ON conactor.mainID = customer.id AND customer.visible = 1 AND conactor.visible = "
        "1 "
        "LEFT JOIN area ON customer.area = area.id");
    // This is what leaves voided customers out. The same test in the join above merely keeps
    // contacts from matching them, since a LEFT JOIN keeps the customer's row either way.
    s.condition = QStringLiteral("customer.visible = 1");
    s.pivotKey = QStringLiteral("frmCstAnaly");
    return s;
}

frmCstTotal::frmCstTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
