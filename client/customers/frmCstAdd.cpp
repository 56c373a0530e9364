/*
 * Answers the entry window's hooks by handing its field lists, contact lines and id to the
 * cstfields functions, which the edit window uses too. A change there therefore affects both new
 * and edited customers.
 */
#include "client/customers/frmCstAdd.h"

#include "client/core/MainClassServer.h"
#include "client/customers/CustomerFields.h"
#include "client/customers/rptCst.h"
#include "platform/ui/Messages.h"

namespace orvo::client {

frmCstAdd::frmCstAdd(QWidget* parent)
    : EntryForm(cstfields::recordSetup(QStringLiteral("frmCstAdd"), QStringLiteral("新增客户")), parent) {}

void frmCstAdd::buildFields() {
    cstfields::setDateStru(SuperList1, SuperList2);
}

bool frmCstAdd::checkData() {
    return cstfields::checkData(SuperList1, id);
}

ColumnValues frmCstAdd::headerValues() {
    return cstfields::headerValues(SuperList1, SuperList2);
}

ColumnValues frmCstAdd::lineValues(const db::Recordset& line) {
    return cstfields::contactValues(line);
}

void frmCstAdd::clearData() {
    cstfields::clearFields(SuperList1, SuperList2);
}

// The sheet is told which customer to print by id alone, so a customer without a stored id is
// turned away first. The id must be set before setPrintInfo().
void frmCstAdd::printRecord() {
    if (id <= 0) {
        ui::Messages::show(QStringLiteral("请将记录保存后再打印"), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    rptCst& sheet = rptCst::instance();
    sheet.id = id;
    sheet.setPrintInfo();
}

void frmCstAdd::afterCommit() {
    mainClass::updateProStoreInfo();
}

}  // namespace orvo::client
