/*
 * Loads one stored customer into editable fields and writes it back through the same cstfields
 * functions as the entry window. loadRecord() fills the two lists and loadLines() the contact
 * store; if the customer is gone, showMissing() blanks the lists and locks the first. Checking and
 * printing go by shownId(), the record on display.
 */
#include "client/customers/frmCstEdit.h"

#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/MainClassServer.h"
#include "client/customers/CustomerFields.h"
#include "client/customers/rptCst.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"

namespace orvo::client {

frmCstEdit::frmCstEdit(QWidget* parent)
    : EditForm(cstfields::recordSetup(QStringLiteral("frmCstEdit"), QStringLiteral("修改客户")),
               QStringLiteral("修改客户-记录已被删除!"), true, parent) {}

void frmCstEdit::buildFields() {
    cstfields::setDateStru(SuperList1, SuperList2);
}

// Returns false without touching the fields when the customer is voided or missing. Texts are set
// by value, but area and status are choices and are set by key.
bool frmCstEdit::loadRecord(qint32 recordId, QString* captionText) {
    const db::Recordset row =
        DE::cn().query(QStringLiteral("SELECT * FROM customer WHERE visible = 1 AND id = ?"), {recordId});
    if (row.recordCount() == 0)
        return false;
    for (const char* key :
         {"simpleName", "name", "eName", "chief", "address", "postCode", "phone", "fax", "http", "email"})
        SuperList1->setValueByKey(QString::fromLatin1(key),
                                  formkit::cellText(row.value(QString::fromLatin1(key))));
    // An area retired since is kept under its name; 0 is none.
    const qint32 area = row.value(QStringLiteral("area")).toInt();
    // The name is read without a test on visible, so a retired area is still found. With area 7
    // the key is "7" and the name comes from the query; with area 0 no query runs, and both key
    // and name stay Null. addPYPrefix() gives the name the same form as the items already in the
    // choice.
    QVariant areaName;
    if (area != 0)
        areaName = DE::cn().scalar(QStringLiteral("SELECT area FROM area WHERE id = ?"), {area});
    formkit::showStoredKey(SuperList2, QStringLiteral("area"),
                           area != 0 ? QVariant(QString::number(area)) : QVariant(),
                           GetPY::addPYPrefix(areaName));
    // The choice is keyed by the texts "1" and "0", so the stored number is mapped onto them; a
    // Null status selects "0".
    SuperList2->setComboKeyByKey(QStringLiteral("active"), row.value(QStringLiteral("active")).toInt() != 0
                                                               ? QStringLiteral("1")
                                                               : QStringLiteral("0"));
    SuperList2->setValueByKey(QStringLiteral("bank"), formkit::cellText(row.value(QStringLiteral("bank"))));
    SuperList2->setValueByKey(QStringLiteral("bankCode"),
                              formkit::cellText(row.value(QStringLiteral("bankCode"))));
    SuperList2->setValueByKey(QStringLiteral("remark"), row.value(QStringLiteral("remark")));
    *captionText = formkit::cellText(row.value(QStringLiteral("simpleName")));
    // Undoes the lock that showMissing() sets. Without this, moving from a missing customer to an
    // existing one would leave the first list locked.
    SuperList1->setLocked(false);
    return true;
}

// Area and status are emptied through their combo key, the other fields through their value. The
// lock lasts until loadRecord() next succeeds.
void frmCstEdit::showMissing() {
    for (const char* key :
         {"simpleName", "name", "eName", "chief", "address", "postCode", "phone", "fax", "http", "email"})
        SuperList1->setValueByKey(QString::fromLatin1(key), QString());
    SuperList2->setComboKeyByKey(QStringLiteral("area"), QString());
    SuperList2->setComboKeyByKey(QStringLiteral("active"), QString());
    for (const char* key : {"bank", "bankCode", "remark"})
        SuperList2->setValueByKey(QString::fromLatin1(key), QString());
    SuperList1->setLocked(true);
}

void frmCstEdit::loadLines(qint32 recordId) {
    cstfields::loadContacts(m_lines, recordId);
}

// The shown customer's own id goes along so that saving it under an unchanged name does not report
// it as its own duplicate.
bool frmCstEdit::checkData() {
    return cstfields::checkData(SuperList1, shownId());
}

ColumnValues frmCstEdit::headerValues() {
    return cstfields::headerValues(SuperList1, SuperList2);
}

ColumnValues frmCstEdit::lineValues(const db::Recordset& line) {
    return cstfields::contactValues(line);
}

// The sheet receives an id and nothing from the fields, so texts typed here are not handed to it.
void frmCstEdit::printRecord() {
    rptCst& sheet = rptCst::instance();
    sheet.id = shownId();
    sheet.setPrintInfo();
}

void frmCstEdit::afterCommit() {
    mainClass::updateProStoreInfo();
}

}  // namespace orvo::client
