#pragma once
// The die scrap list "报废模具列表": the live scrap records by page, latest scrap date first; voids a
// record, opens the scrap entry, edit and detail windows and prints a record's sheet. Opened by
// the main window's command "modelReject".
#include "client/dies/frmModelRejectAdd.h"
#include "client/dies/frmModelRejectDetail.h"
#include "client/dies/frmModelRejectEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmModelRejectList : public DocListForm<frmModelRejectAdd, frmModelRejectEdit, frmModelRejectDetail> {
    Q_OBJECT
public:
    explicit frmModelRejectList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
