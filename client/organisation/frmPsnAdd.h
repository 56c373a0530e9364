#pragma once
// The person entry window "新增人员": a new person with the login account and the password
// (stored as its digest); "保存并新增" saves and starts the next one; prints the person card.
#include "client/forms/EntryForm.h"

#include <QHash>

namespace orvo::client {

class frmPsnAdd : public EntryForm {
    Q_OBJECT
public:
    explicit frmPsnAdd(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void clearData() override;
    void printRecord() override;

private:
    QHash<qint32, QString> m_deptNames;
};

}  // namespace orvo::client
