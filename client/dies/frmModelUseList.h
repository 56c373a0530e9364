#pragma once
// The die use list "模具使用列表": the live use records by page, latest use date first; deletes a
// record, opens the use entry, edit and detail windows and prints a record's sheet. Opened by the
// main window's command "modelUse".
#include "client/dies/frmModelUseAdd.h"
#include "client/dies/frmModelUseDetail.h"
#include "client/dies/frmModelUseEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmModelUseList : public DocListForm<frmModelUseAdd, frmModelUseEdit, frmModelUseDetail> {
    Q_OBJECT
public:
    explicit frmModelUseList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
