#pragma once
// The die detail window "模具详情": one registered die, read-only, with previous/next through the
// list's ids, `edit` into the die edit window, and the record sheet "进模记录单".
#include "client/forms/DetailForm.h"

namespace orvo::client {

class frmModelCurDetail : public DetailForm {
    Q_OBJECT
public:
    explicit frmModelCurDetail(QWidget* parent = nullptr);
    bool doPrint() override;

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    RecordWindow* editWindow() override;
};

}  // namespace orvo::client
