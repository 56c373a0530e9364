#pragma once
// The customer edit window "修改客户": one stored customer with its contacts, handed over by the
// customer list or the customer detail window with the list's ids for previous/next.
#include "client/forms/EditForm.h"

namespace orvo::client {

class frmCstEdit : public EditForm {
    Q_OBJECT
public:
    explicit frmCstEdit(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    void loadLines(qint32 recordId) override;
    bool checkData() override;
    ColumnValues headerValues() override;
    ColumnValues lineValues(const db::Recordset& line) override;
    void printRecord() override;
    void afterCommit() override;
};

}  // namespace orvo::client
