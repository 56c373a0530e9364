#pragma once
// The ingot relocation list "铸锭调拨列表": the live, saved ingot relocations by page, newest number
// first, with quick search and query panel; voids a relocation (and then asks for the ingot stock
// rebuild), opens the entry, edit and detail windows, and prints the selected relocation through
// a detail window of its own. Opened by the main window's command "ingotInStoreChange".
#include "client/forms/DocListForm.h"
#include "client/ingots/frmIngotChangePosAdd.h"
#include "client/ingots/frmIngotChangePosDetail.h"
#include "client/ingots/frmIngotChangePosEdit.h"

namespace orvo::client {

class frmIngotChangePosList
    : public DocListForm<frmIngotChangePosAdd, frmIngotChangePosEdit, frmIngotChangePosDetail> {
    Q_OBJECT
public:
    explicit frmIngotChangePosList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
