#pragma once
// The die record edit window "修改模具": one registered die, handed over by the die register list
// or the die detail window with the list's ids for previous/next; prints the record sheet of what
// it shows.
#include "client/forms/EditForm.h"

namespace orvo::client {

class frmModelCurEdit : public EditForm {
    Q_OBJECT
public:
    explicit frmModelCurEdit(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void printRecord() override;
};

}  // namespace orvo::client
