#pragma once
// The department tree "部门设置": the departments as a tree (read by one query), the persons of
// the selected department and every department below it, and one person's details. Deleting a
// department moves its persons to "未指定...". Opened by the command "deptMng".
#include "client/forms/TreeForm.h"

namespace orvo::client {

class frmDeptList : public TreeForm {
    Q_OBJECT
public:
    explicit frmDeptList(QWidget* parent = nullptr);

protected:
    void openMember(qint32 memberId) override;
};

}  // namespace orvo::client
