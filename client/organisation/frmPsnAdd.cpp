/*
 * Connects the hooks of EntryForm to the shared person functions with Window::Entry, adding the
 * password column and the card print. buildFields has to run first: it appends the fields the
 * other methods read and fills m_deptNames for printRecord.
 */
#include "client/organisation/frmPsnAdd.h"

#include "client/organisation/PersonFields.h"
#include "controls/SuperList.h"
#include "platform/core/Password.h"

namespace orvo::client {

namespace {

RecordSetup entrySetup() {
    RecordSetup setup = psnfields::recordSetup(QStringLiteral("frmPsnAdd"), QStringLiteral("新增人员"));
    setup.menuPrint = true;
    return setup;
}

}  // namespace

frmPsnAdd::frmPsnAdd(QWidget* parent) : EntryForm(entrySetup(), parent) {}

void frmPsnAdd::buildFields() {
    m_deptNames = psnfields::setDateStru(SuperList1, psnfields::Window::Entry);
}

bool frmPsnAdd::checkData() {
    return psnfields::checkData(SuperList1, id, psnfields::Window::Entry);
}

ColumnValues frmPsnAdd::headerValues() {
    ColumnValues values = psnfields::headerValues(SuperList1);
    // The digest is made from account and password together. The account must be taken exactly as
    // headerValues stores it; trimming one of the two would give a digest that does not belong to
    // the stored account.
    values << qMakePair(
        QStringLiteral("password"),
        QVariant(core::passwordDigest(SuperList1->getValueByKey(QStringLiteral("account")),
                                      SuperList1->getValueByKey(QStringLiteral("password")))));
    return values;
}

void frmPsnAdd::clearData() {
    psnfields::clearFields(SuperList1, psnfields::Window::Entry);
}

void frmPsnAdd::printRecord() {
    // With no department chosen the key converts to 0, the lookup gives an empty name, and
    // printCard falls back to the text in the field.
    const qint32 dept = SuperList1->getComboKeyByKey(QStringLiteral("deptID")).toString().toInt();
    psnfields::printCard(SuperList1, m_deptNames.value(dept));
}

}  // namespace orvo::client
