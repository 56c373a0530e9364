#pragma once
// The die registration window "模具登记": one new die of the register; "保存并新增" saves and
// starts the next; "打印" prints the record sheet of what the window shows.
#include "client/forms/EntryForm.h"

namespace orvo::client {

class frmModelCurAdd : public EntryForm {
    Q_OBJECT
public:
    explicit frmModelCurAdd(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void clearData() override;
    void printRecord() override;
};

}  // namespace orvo::client
