#pragma once
// The customer entry window "新增客户": a new customer with its contacts, stored in one
// transaction; "保存并新增" saves and starts the next one; the stored customer prints as its sheet.
#include "client/forms/EntryForm.h"

namespace orvo::client {

class frmCstAdd : public EntryForm {
    Q_OBJECT
public:
    explicit frmCstAdd(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    ColumnValues lineValues(const db::Recordset& line) override;
    void clearData() override;
    void printRecord() override;
    void afterCommit() override;
};

}  // namespace orvo::client
