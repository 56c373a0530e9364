#pragma once
// The person detail window "人员详情": one live person read-only (the department by its name,
// neither role nor password), stepping through the list's order, handing the person to the edit
// window, printing the person card "人员信息".
#include "client/forms/DetailForm.h"

namespace orvo::client {

class frmPsnDetail : public DetailForm {
    Q_OBJECT
public:
    explicit frmPsnDetail(QWidget* parent = nullptr);

    bool doPrint() override;

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
