/*
 * Registers one new die by filling in the steps of EntryForm with the shared dierecord functions,
 * so field list, checks, written columns and printed sheet follow the rules kept there.
 */
#include "client/dies/frmModelCurAdd.h"

#include "client/dies/DieRecord.h"

namespace orvo::client {

namespace {

RecordSetup entrySetup() {
    RecordSetup setup =
        dierecord::recordSetup(QStringLiteral("frmModelCurAdd"), QStringLiteral("模具登记"), 900);
    setup.menuPrint = true;
    return setup;
}

}  // namespace

frmModelCurAdd::frmModelCurAdd(QWidget* parent) : EntryForm(entrySetup(), parent) {}

void frmModelCurAdd::buildFields() {
    // The fields must exist before resetFields can give them their starting values, so this order
    // matters.
    dierecord::setDateStru(SuperList1, dierecord::Fields::Record);
    dierecord::resetFields(SuperList1, dierecord::Fields::Record);
}

bool frmModelCurAdd::checkData() {
    return dierecord::checkData(SuperList1, id);
}

ColumnValues frmModelCurAdd::headerValues() {
    return dierecord::recordValues(SuperList1);
}

// Only the values are reset; the fields and their pick lists stay as built.
void frmModelCurAdd::clearData() {
    dierecord::resetFields(SuperList1, dierecord::Fields::Record);
}

void frmModelCurAdd::printRecord() {
    dierecord::printSheet(dierecord::sheetItems(SuperList1));
}

}  // namespace orvo::client
