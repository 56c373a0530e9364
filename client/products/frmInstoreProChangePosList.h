#pragma once
// The relocation list "型材调拨列表": the live, saved product relocations by page, newest number
// first, with quick search and query panel; voids a relocation (and then asks for the product
// stock rebuild), opens the entry, edit and detail windows, and prints the selected relocation
// through a detail window of its own. Opened by the main window's command "proStoreChange".
#include "client/forms/DocListForm.h"
#include "client/products/frmInstoreProChangePosAdd.h"
#include "client/products/frmInstoreProChangePosDetail.h"
#include "client/products/frmInstoreProChangePosEdit.h"

namespace orvo::client {

class frmInstoreProChangePosList : public DocListForm<frmInstoreProChangePosAdd, frmInstoreProChangePosEdit,
                                                      frmInstoreProChangePosDetail> {
    Q_OBJECT
public:
    explicit frmInstoreProChangePosList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
