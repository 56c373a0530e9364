/*
 * Shows and saves a single company row, with kFields driving both directions: setDefaultValue
 * appends a field per entry, and writeRecord reads the same keys back as columns. checkData guards
 * the save by asking for a company name. Loading and saving both find their row through firstRow,
 * which keeps them on the same record.
 */
#include "client/organisation/frmCompanySet.h"

#include "client/core/DE.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

namespace orvo::client {

namespace {

// Caption and column of each field, in the window's order.
const char* const kFields[][2] = {{"公司名称", "name"},    {"公司简称", "simpleName"}, {"英文名称", "eName"},
                                  {"通讯地址", "address"}, {"邮    编", "postCode"},   {"法    人", "chief"},
                                  {"电    话", "phone"},   {"传    真", "fax"},        {"网    址", "http"},
                                  {"开 户 行", "bank"},    {"银行帐号", "bankCode"},   {"Eamil", "email"}};

// The row the window shows and writes: the first one, whatever its live flag.
db::Recordset firstRow() {
    // The order by id is what makes "first" repeatable. Without it the database may return a
    // different row at the save than the one shown.
    return DE::cn().query(QStringLiteral("SELECT * FROM company ORDER BY id") + db::Sql::limit(1));
}

}  // namespace

frmCompanySet::frmCompanySet(QWidget* parent)
    : OneRecordForm(OneRecordSetup{QStringLiteral("frmCompanySet"), QStringLiteral("本公司信息设置"),
                                   QStringLiteral("本公司信息设置"), 600, true},
                    parent) {}

void frmCompanySet::setDefaultValue() {
    const db::Recordset row = firstRow();
    const bool found = row.recordCount() > 0;
    // The fields are appended even when the table is empty, just without values, because the first
    // save reads every one of these keys.
    for (const auto& field : kFields) {
        const QString key = QString::fromLatin1(field[1]);
        const int size = DE::cn().definedSize(QStringLiteral("company"), key);
        SuperList1->append(QString::fromUtf8(field[0]), key, controls::SuperList::kelText,
                           found ? formkit::cellText(row.value(key)) : QString(),
                           size > 0 && size < 32768 ? qint16(size) : qint16(0));
    }
}

bool frmCompanySet::checkData() {
    // A name of blanks is refused, but the trimmed text is used for this test alone.
    if (!SuperList1->getValueByKey(QStringLiteral("name")).trimmed().isEmpty())
        return true;
    ui::Messages::show(QStringLiteral("公司名称不能为空,请修改后再作保存!"), ui::Buttons::OK,
                       ui::Icon::Information, QString(), 0, this);
    SuperList1->setFocusByKey(QStringLiteral("name"));
    return false;
}

bool frmCompanySet::writeRecord() {
    QStringList columns;
    QVariantList values;
    for (const auto& field : kFields) {
        columns << QString::fromLatin1(field[1]);
        // As shown: no trimming, and an empty field is an empty text, never Null.
        values << QVariant(SuperList1->getValueByKey(columns.last()));
    }
    // No field stands for visible, so it is added to both lists here to keep them in step. That
    // makes 13 columns with 13 values, and each save marks the row as live.
    columns << QStringLiteral("visible");
    values << 1;
    // The row is looked up again at the save and not remembered from the load. A row added in the
    // meantime is therefore updated, and no second one is inserted.
    const db::Recordset row = firstRow();
    if (row.recordCount() == 0) {
        DE::cn().insert(QStringLiteral("INSERT INTO company (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")), formkit::placeholders(columns.size())),
                        values);
        return true;
    }
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // The id follows the 13 column values, as the 14th placeholder is the one in the WHERE clause.
    values << row.value(QStringLiteral("id"));
    DE::cn().execute(
        QStringLiteral("UPDATE company SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values);
    return true;
}

}  // namespace orvo::client
