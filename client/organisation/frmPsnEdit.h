#pragma once
// The person edit window "修改人员": one live person other than the administrator, handed over by
// the person list or the person detail window with the list's ids for previous/next. The stored
// password is kept ("保留") or replaced ("清除"): choosing "清除", and changing the account, each
// ask for a new password typed twice, since the digest covers the account.
#include "client/forms/EditForm.h"

#include <QHash>

namespace orvo::client {

class frmPsnEdit : public EditForm {
    Q_OBJECT
public:
    explicit frmPsnEdit(QWidget* parent = nullptr);

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void printRecord() override;
    void afterCommit() override;

private:
    QHash<qint32, QString> m_deptNames;
    QString m_storedAccount;
    QString m_newPassword;  // asked for by the checks of the save under way; empty: keep
};

}  // namespace orvo::client
