/*
 * Shows the logged-in user's own person row and writes the contact columns back. setDefaultValue
 * appends each field together with its value, locked ones from kShown and changeable ones from
 * kEditable. writeRecord walks kEditable again, so an entry added there is both shown and saved.
 * Both methods find the person through var::userID and branch off early for the administrator.
 */
#include "client/organisation/frmAccountSet.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"

namespace orvo::client {

namespace {

using controls::SuperList;

// The locked fields: caption and column (the department shows its name).
const char* const kShown[][2] = {{"姓    名", "name"}, {"性    别", "gender"}, {"部    门", "deptName"},
                                 {"职    务", "job"},  {"职    称", "title"},  {"出生日期", "birthday"},
                                 {"籍    贯", "born"}};
// The fields the user changes; the last is rich text.
const char* const kEditable[][2] = {{"Email", "email"},
                                    {"联系电话", "phone"},
                                    {"移动电话", "mobile"},
                                    {"住    址", "address"},
                                    {"自我介绍", "remark"}};

}  // namespace

frmAccountSet::frmAccountSet(QWidget* parent)
    : OneRecordForm(OneRecordSetup{QStringLiteral("frmAccountSet"), QStringLiteral("个人信息设置"),
                                   QStringLiteral("个人信息设置"), 2000, false},
                    parent) {}

void frmAccountSet::setDefaultValue() {
    // The inner query asks for a live department, so a deleted one gives Null and an empty field,
    // whereas the edit window still shows its name.
    const db::Recordset row = DE::cn().query(
        QStringLiteral(
            "SELECT person.*, (SELECT deptName FROM department WHERE visible = 1 AND "
            "department.id = person.deptID) AS deptName FROM person WHERE visible = 1 AND id = ?") +
            db::Sql::limit(1),
        {var::userID});
    // Without a row no field is appended and the window stays empty. This holds for the
    // administrator too, although the name shown below is a fixed text.
    if (row.recordCount() == 0)
        return;
    if (administrator::isUser()) {
        SuperList1->append(QStringLiteral("姓    名"), QStringLiteral("name"), SuperList::kelText,
                           QStringLiteral("系统管理员"), 0, true);
        return;
    }
    for (const auto& field : kShown) {
        const QString column = QString::fromLatin1(field[1]);
        // The department element keeps the key of the column it stands for.
        const QString key = column == QLatin1String("deptName") ? QStringLiteral("deptID") : column;
        // The last argument locks the field; writeRecord does not read these keys.
        SuperList1->append(QString::fromUtf8(field[0]), key, SuperList::kelText,
                           formkit::cellText(row.value(column)), 0, true);
    }
    for (const auto& field : kEditable) {
        const QString key = QString::fromLatin1(field[1]);
        // The self-introduction is rich text and gets no length limit, since its markup counts
        // towards the stored length but is not what the user types.
        if (key == QLatin1String("remark")) {
            SuperList1->append(QString::fromUtf8(field[0]), key, SuperList::kelRtf,
                               formkit::cellText(row.value(key)));
            continue;
        }
        // A column size that does not fit a positive 16-bit number is passed as 0, as for the
        // fields without a limit.
        const int size = DE::cn().definedSize(QStringLiteral("person"), key);
        SuperList1->append(QString::fromUtf8(field[0]), key, SuperList::kelText,
                           formkit::cellText(row.value(key)),
                           size > 0 && size < 32768 ? qint16(size) : qint16(0));
    }
}

bool frmAccountSet::writeRecord() {
    const qint32 userId = var::userID;
    // The administrator's window has none of the editable fields, so there is nothing to read.
    // True lets the save end as a success without a write.
    if (administrator::isUser())
        return true;
    QStringList sets;
    QVariantList values;
    // One loop builds both lists, so the placeholders and values stay in the same order: five
    // columns from email to remark, then the user id as the sixth value for the WHERE clause.
    for (const auto& field : kEditable) {
        const QString key = QString::fromLatin1(field[1]);
        sets << key + QStringLiteral(" = ?");
        values << QVariant(SuperList1->getValueByKey(key));
    }
    values << userId;
    const int written = DE::cn().execute(QStringLiteral("UPDATE person SET %1 WHERE visible = 1 AND id = ?")
                                             .arg(sets.join(QStringLiteral(", "))),
                                         values);
    // The user was deleted while logged in: nothing is written, and the window says so.
    return written > 0;
}

}  // namespace orvo::client
