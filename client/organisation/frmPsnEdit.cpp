/*
 * Ties the shared person fields to the edit form. Loading a record fills SuperList1 and keeps the
 * stored account aside; the checks use that account to decide whether a new password must be asked
 * for, and the header values then carry its digest. The password passes from one step to the next
 * in m_newPassword, so checkData has to run before headerValues, and afterCommit makes the saved
 * account the new point of comparison.
 */
#include "client/organisation/frmPsnEdit.h"

#include "client/organisation/PersonFields.h"
#include "controls/SuperList.h"
#include "platform/core/Password.h"

namespace orvo::client {

frmPsnEdit::frmPsnEdit(QWidget* parent)
    : EditForm(psnfields::recordSetup(QStringLiteral("frmPsnEdit"), QStringLiteral("修改人员")),
               QStringLiteral("修改人员-记录已被删除!"), false, parent) {}

void frmPsnEdit::buildFields() {
    m_deptNames = psnfields::setDateStru(SuperList1, psnfields::Window::Edit);
}

bool frmPsnEdit::loadRecord(qint32 recordId, QString* captionText) {
    if (!psnfields::loadPerson(SuperList1, recordId, captionText, &m_storedAccount))
        return false;
    SuperList1->setLocked(false);
    return true;
}

void frmPsnEdit::showMissing() {
    psnfields::clearFields(SuperList1, psnfields::Window::Edit);
    m_storedAccount.clear();
    SuperList1->setLocked(true);
}

bool frmPsnEdit::checkData() {
    // A password left by an earlier save that did not commit would otherwise be written by this
    // one.
    m_newPassword.clear();
    if (!psnfields::checkData(SuperList1, shownId(), psnfields::Window::Edit))
        return false;
    const bool clear =
        SuperList1->getComboKeyByKey(QStringLiteral("password")).toString() == QLatin1String("0");
    // The digest covers the account: a new account with the old digest could never log in.
    const bool accountChanged =
        core::passwordText(SuperList1->getValueByKey(QStringLiteral("account")), QString()) !=
        core::passwordText(m_storedAccount, QString());
    if (!clear && !accountChanged)
        return true;
    m_newPassword = psnfields::askNewPassword(SuperList1);
    // An empty answer stops the save.
    return !m_newPassword.isEmpty();
}

ColumnValues frmPsnEdit::headerValues() {
    ColumnValues values = psnfields::headerValues(SuperList1);
    // With no new password the column is left out, so the stored digest stays.
    if (!m_newPassword.isEmpty())
        values << qMakePair(QStringLiteral("password"),
                            QVariant(core::passwordDigest(
                                SuperList1->getValueByKey(QStringLiteral("account")), m_newPassword)));
    return values;
}

void frmPsnEdit::afterCommit() {
    // Otherwise a second save in the same window would compare with the old account and ask again.
    m_storedAccount = SuperList1->getValueByKey(QStringLiteral("account"));
    m_newPassword.clear();
}

void frmPsnEdit::printRecord() {
    // A key that is no number becomes 0, and an id without a department gives an empty name.
    const qint32 dept = SuperList1->getComboKeyByKey(QStringLiteral("deptID")).toString().toInt();
    psnfields::printCard(SuperList1, m_deptNames.value(dept));
}

}  // namespace orvo::client
