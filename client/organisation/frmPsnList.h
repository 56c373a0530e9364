#pragma once
// The person list "人员列表": the live persons other than the administrator by page, with quick
// search and query panel; deletes a person (soft), opens the entry, edit and detail windows and
// prints the selected person's card. Opened by the main window's command "psnMng".
#include "client/forms/DocListForm.h"
#include "client/organisation/frmPsnAdd.h"
#include "client/organisation/frmPsnDetail.h"
#include "client/organisation/frmPsnEdit.h"

namespace orvo::client {

class frmPsnList : public DocListForm<frmPsnAdd, frmPsnEdit, frmPsnDetail> {
    Q_OBJECT
public:
    explicit frmPsnList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
