/*
 * Ties the general edit form to one live die: its row is loaded into the field list, checked
 * there, turned into column values and printed from there. The field work is left to the dierecord
 * functions, which all operate on the same SuperList1.
 */
#include "client/dies/frmModelCurEdit.h"

#include "client/core/DE.h"
#include "client/dies/DieRecord.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"

namespace orvo::client {

frmModelCurEdit::frmModelCurEdit(QWidget* parent)
    : EditForm(dierecord::recordSetup(QStringLiteral("frmModelCurEdit"), QStringLiteral("修改模具"), 600),
               QStringLiteral("修改模具-记录已被删除!"), false, parent) {}

void frmModelCurEdit::buildFields() {
    dierecord::setDateStru(SuperList1, dierecord::Fields::Record);
}

bool frmModelCurEdit::loadRecord(qint32 recordId, QString* captionText) {
    const db::Recordset row =
        DE::cn().query(QStringLiteral("SELECT * FROM modelIn WHERE visible = 1 AND id = ?"), {recordId});
    if (row.recordCount() == 0)
        return false;
    dierecord::loadFields(SuperList1, row);
    *captionText = formkit::cellText(row.value(QStringLiteral("token")));
    // Undoes the lock showMissing leaves behind; without it a live die reached after a deleted one
    // could not be edited.
    SuperList1->setLocked(false);
    return true;
}

void frmModelCurEdit::showMissing() {
    dierecord::clearFields(SuperList1);
    SuperList1->setLocked(true);
}

bool frmModelCurEdit::checkData() {
    return dierecord::checkData(SuperList1, shownId());
}

ColumnValues frmModelCurEdit::headerValues() {
    return dierecord::recordValues(SuperList1);
}

void frmModelCurEdit::printRecord() {
    // Takes the items from the field list without reading the record again, so edits not yet saved
    // are printed too.
    dierecord::printSheet(dierecord::sheetItems(SuperList1));
}

}  // namespace orvo::client
