/*
 * Shows one live person read-only, with kFieldsPsnDetail driving the building, filling and
 * emptying of the fields. buildFields appends them without values, loadRecord fills them for each
 * person shown, and showMissing empties them when there is no such person. Printing reads the
 * fields again, so it needs a loaded record to put anything on the card.
 */
#include "client/organisation/frmPsnDetail.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/forms/FormKit.h"
#include "client/organisation/PersonFields.h"
#include "client/organisation/frmPsnEdit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"

namespace orvo::client {

namespace {

// Caption and column of each field; the department shows its name.
const char* const kFieldsPsnDetail[][2] = {
    {"姓    名", "name"},   {"帐    号", "account"}, {"性    别", "gender"},   {"部    门", "deptID"},
    {"职    务", "job"},    {"职    称", "title"},   {"出生日期", "birthday"}, {"籍    贯", "born"},
    {"Email", "email"},     {"联系电话", "phone"},   {"移动电话", "mobile"},   {"住    址", "address"},
    {"简    历", "resume"}, {"自我介绍", "remark"}};

// These two columns hold rich text; in a plain text field their markup would be shown as
// characters.
bool isRichText(const QString& key) {
    return key == QLatin1String("resume") || key == QLatin1String("remark");
}

}  // namespace

frmPsnDetail::frmPsnDetail(QWidget* parent)
    : DetailForm(psnfields::recordSetup(QStringLiteral("frmPsnDetail"), QStringLiteral("人员详情")),
                 QStringLiteral("人员详情-记录已被删除!"), parent) {}

void frmPsnDetail::buildFields() {
    for (const auto& field : kFieldsPsnDetail) {
        const QString key = QString::fromLatin1(field[1]);
        SuperList1->append(QString::fromUtf8(field[0]), key,
                           isRichText(key) ? controls::SuperList::kelRtf : controls::SuperList::kelText);
    }
}

// False leaves the fields and captionText as they were, so the values of the person before stay
// until showMissing empties them.
bool frmPsnDetail::loadRecord(qint32 recordId, QString* captionText) {
    // The department name is looked up among live departments, so a person whose department was
    // deleted shows an empty one.
    const db::Recordset row = DE::cn().query(
        QStringLiteral("SELECT person.*, (SELECT deptName FROM department WHERE visible = 1 AND "
                       "department.id = person.deptID) AS deptName FROM person "
                       "WHERE visible = 1 AND ") +
            administrator::notAdministrator() + QStringLiteral(" AND id = ?") + db::Sql::limit(1),
        {recordId});
    if (row.recordCount() == 0)
        return false;
    for (const auto& field : kFieldsPsnDetail) {
        const QString key = QString::fromLatin1(field[1]);
        // The field keeps the key deptID but holds the name. printCard looks the department up
        // under deptID, so renaming the key here would lose it on the card.
        const QString column = key == QLatin1String("deptID") ? QStringLiteral("deptName") : key;
        SuperList1->setValueByKey(key, formkit::cellText(row.value(column)));
    }
    *captionText = formkit::cellText(row.value(QStringLiteral("name")));
    return true;
}

void frmPsnDetail::showMissing() {
    for (const auto& field : kFieldsPsnDetail)
        SuperList1->setValueByKey(QString::fromLatin1(field[1]), QString());
}

bool frmPsnDetail::doPrint() {
    // The field already holds the plain name without a prefix, so it can serve as deptName
    // directly. If it is empty, printCard falls back to the same empty text.
    psnfields::printCard(SuperList1, SuperList1->getValueByKey(QStringLiteral("deptID")));
    return true;
}

RecordWindow* frmPsnDetail::editWindow() {
    return SharedForm<frmPsnEdit>::instance();
}

}  // namespace orvo::client
