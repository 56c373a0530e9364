#pragma once
// The customers' sales areas "客户区域管理": the area tree, the customers of the selected area and
// every area below it, and the read-only details of one of them. Opened by the command "cstArea".
#include "client/forms/TreeForm.h"

namespace orvo::client {

class frmAreaSet : public TreeForm {
    Q_OBJECT
public:
    explicit frmAreaSet(QWidget* parent = nullptr);

protected:
    QString memberText(const QString& key, const db::Recordset& row) override;
    void openMember(qint32 memberId) override;
};

}  // namespace orvo::client
