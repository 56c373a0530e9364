#pragma once
// The die repair list "修模情况列表": the live repair records by page, latest repair first; voids a
// record, opens the repair entry, edit and detail windows and prints a record's sheet. Opened by
// the main window's command "modelFix".
#include "client/dies/frmModelFixAdd.h"
#include "client/dies/frmModelFixDetail.h"
#include "client/dies/frmModelFixEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmModelFixList : public DocListForm<frmModelFixAdd, frmModelFixEdit, frmModelFixDetail> {
    Q_OBJECT
public:
    explicit frmModelFixList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
