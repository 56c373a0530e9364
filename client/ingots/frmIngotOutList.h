#pragma once
// The ingot issue list "铸锭出库列表": the live, saved ingot issues by page, newest number first,
// with quick search and query panel; voids an issue (and then asks for the ingot stock rebuild),
// opens the entry, edit and detail windows, and prints the selected issue through a detail window
// of its own. Opened by the main window's command "ingotOutStore".
#include "client/forms/DocListForm.h"
#include "client/ingots/frmIngotOutAdd.h"
#include "client/ingots/frmIngotOutDetail.h"
#include "client/ingots/frmIngotOutEdit.h"

namespace orvo::client {

class frmIngotOutList : public DocListForm<frmIngotOutAdd, frmIngotOutEdit, frmIngotOutDetail> {
    Q_OBJECT
public:
    explicit frmIngotOutList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
