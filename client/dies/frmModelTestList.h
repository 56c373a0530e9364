#pragma once
// The die trial list "试模列表": the live trial records by page, latest trial first (trials without a
// time last, shown "--"); `list` reads again. Deletes a record, opens the trial entry, edit and
// detail windows and prints a record's sheet. Opened by the main window's command "modelTest".
#include "client/dies/frmModelTestAdd.h"
#include "client/dies/frmModelTestDetail.h"
#include "client/dies/frmModelTestEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmModelTestList : public DocListForm<frmModelTestAdd, frmModelTestEdit, frmModelTestDetail> {
    Q_OBJECT
public:
    explicit frmModelTestList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
